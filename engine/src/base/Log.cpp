// The log's formatting, sink switching and assertion handlers.
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void writeDefault(std::string_view line) {
#if defined(__ANDROID__)
    __android_log_print(ANDROID_LOG_DEBUG, "quillmarch", "%.*s", static_cast<int>(line.size()), line.data());
#else
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
#endif
}

void emit(std::string_view line) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink& sink = currentSink();
    if (sink) {
        sink(line);
    } else {
        writeDefault(line);
    }
}

void defaultAssertHandler(const char* expression, const char* message, const char* file, int line) {
    log("Assertion failed: %s (%s) at %s:%d", expression, message ? message : "", file, line);
    std::abort();
}

AssertHandler g_assertHandler = &defaultAssertHandler;

} // namespace

void logv(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) {
        emit("(log: bad format)");
        return;
    }
    std::string_view line;
    std::string large;
    if (static_cast<size_t>(needed) < sizeof small) {
        line = std::string_view(small, static_cast<size_t>(needed));
    } else {
        large.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(large.data(), large.size(), format, args);
        large.resize(static_cast<size_t>(needed));
        line = large;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    emit(line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture(bool echo) {
    m_previous = setLogSink([this, echo](std::string_view line) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(line);
        }
        if (echo) {
            if (m_previous) m_previous(line); else writeDefault(line);
        }
    });
}

LogCapture::~LogCapture() { setLogSink(std::move(m_previous)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

size_t LogCapture::count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const std::string& line : m_lines) {
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

void logAssertFailed(const char* message, const char* function, int line) {
    log("%s function:%s line:%d", message ? message : "", function ? function : "", line);
}

AssertHandler setAssertHandler(AssertHandler handler) {
    AssertHandler previous = g_assertHandler;
    g_assertHandler = handler ? handler : &defaultAssertHandler;
    return previous;
}

void assertFailed(const char* expression, const char* message, const char* file, int line) {
    g_assertHandler(expression, message, file, line);
}

} // namespace engine
