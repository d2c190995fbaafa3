// The log's formatting, sink switching and assertion handlers.
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace engine {
namespace {

// Formats messages and sends each finished line to one process-wide sink, or to the platform's
// default output when no sink is set. log() goes through logv() to emit(), which calls the sink
// under the sink mutex; LogCapture installs itself as a sink for its lifetime. Failed assertions
// go to a replaceable handler whose default logs and aborts.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// A local static, so logging also works while other files' statics are being built. Access it with
// sinkMutex() held.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void writeDefault(std::string_view line) {
#if defined(__ANDROID__)
    // The length is passed because a string_view need not end in a zero byte.
    __android_log_print(ANDROID_LOG_DEBUG, "quillmarch", "%.*s", static_cast<int>(line.size()), line.data());
#else
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
#endif
}

void emit(std::string_view line) {
    // Held while the sink runs, so lines do not mix; a sink must not call log() or setLogSink(),
    // which lock the same mutex.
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

// Makes bytes readable on one line. `limit` counts input bytes, so the escaped result can be
// longer.
std::string printable(std::string_view bytes, size_t limit) {
    const bool cut = bytes.size() > limit;
    if (cut) bytes = bytes.substr(0, limit);
    std::string out;
    out.reserve(bytes.size() + 8);
    auto hex = [&](unsigned char c) {
        static const char digits[] = "0123456789abcdef";
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    };
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f) {
            // Doubled, so a backslash in the input cannot be taken for the start of an escape.
            if (c == '\\') out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
            ++i;
            continue;
        }
        // A whole UTF-8 character of two to four bytes, not a C1 control (U+0080 to U+009F), not an
        // overlong form or a surrogate.
        const size_t extra = c >= 0xc2 && c <= 0xdf ? 1 : c >= 0xe0 && c <= 0xef ? 2 : c >= 0xf0 && c <= 0xf4 ? 3 : 0;
        // A character that runs past the end, perhaps cut by the limit, is not whole and gets
        // escaped byte by byte.
        bool whole = extra > 0 && i + extra < bytes.size();
        // Keeps the lead byte's payload bits. For c3 a9 this is 3, and the loop gives (3 << 6) |
        // 0x29 = 0xe9, which is kept.
        unsigned int cp = extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        for (size_t k = 1; whole && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            whole = (next & 0xc0) == 0x80;
            cp = (cp << 6) | (next & 0x3f);
        }
        whole = whole && cp >= 0xa0 && !(cp >= 0xd800 && cp <= 0xdfff) && cp <= 0x10ffff &&
                !(extra == 2 && cp < 0x800) && !(extra == 3 && cp < 0x10000);
        if (whole) {
            out.append(bytes.data() + i, extra + 1);
            i += extra + 1;
        } else {
            // Escapes one byte only, so a valid character right after a bad lead byte is still
            // recognised.
            hex(c);
            ++i;
        }
    }
    if (cut) out += "...";
    return out;
}

void logv(const char* format, va_list args) {
    char small[512];
    va_list copy;
    // vsnprintf uses up its argument list, and a long message needs a second pass over it.
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) {
        emit("(log: bad format)");
        return;
    }
    std::string_view line;
    std::string large;
    // `needed` leaves out the closing zero: 511 characters fit the 512 bytes, 512 need the large
    // buffer.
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

// Returns the old sink, empty if the default was in use; passing that back restores the default.
LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

// The sink refers to this object. Nested captures must end in reverse order, as each one puts back
// the sink it found.
LogCapture::LogCapture(bool echo) {
    m_previous = setLogSink([this, echo](std::string_view line) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(line);
        }
        if (echo) {
            // Calls the earlier sink directly; going through log() would lock the sink mutex
            // again.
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

// Counts matching lines, not matches: a line holding the text twice counts once.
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
    // Null restores the default, so assertFailed() can call the handler unchecked.
    g_assertHandler = handler ? handler : &defaultAssertHandler;
    return previous;
}

void assertFailed(const char* expression, const char* message, const char* file, int line) {
    g_assertHandler(expression, message, file, line);
}

} // namespace engine
