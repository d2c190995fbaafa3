// The engine's printf-style log, its replaceable sink, and the two kinds of assertion.
#pragma once

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GNUC__)
#define ENGINE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ENGINE_PRINTF(fmt, args)
#endif

namespace engine {

// Writes one formatted line to the current sink (a trailing newline is not needed).
void log(const char* format, ...) ENGINE_PRINTF(1, 2);
void logv(const char* format, va_list args);

// Outside bytes made fit for a log line: at most `limit` bytes of them, printable ASCII and whole
// UTF-8 characters as they are, a backslash as "\\", newline, carriage return and tab as "\n", "\r"
// and "\t", and every other byte (control bytes, escape sequences, broken UTF-8) as "\xNN", so a
// damaged file cannot write control codes to a terminal. "..." follows a cut.
std::string printable(std::string_view bytes, size_t limit = 256);

// Receives every finished log line, without its newline. Called under the log's lock, from
// whichever thread logged, so a sink must not log itself.
using LogSink = std::function<void(std::string_view line)>;

// Installs a sink and returns the one it replaces. An empty sink restores the default
// (standard error on Linux, the system log on Android).
LogSink setLogSink(LogSink sink);

// Collects log lines while it lives (for tests); restores the previous sink when destroyed.
class LogCapture {
public:
    // With echo set, lines also reach the sink that was installed before.
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // True when some captured line contains the text.
    bool contains(std::string_view text) const;
    // How many captured lines contain the text.
    size_t count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex m_mutex;       // guards m_lines against logging threads
    std::vector<std::string> m_lines; // captured lines in arrival order
    LogSink m_previous;               // the sink to restore (and echo to)
};

// The log-only assertion: logs "<message> function:<function> line:<line>" and carries on.
void logAssertFailed(const char* message, const char* function, int line);

// Programmer errors. The default handler logs and aborts; tests install one that fails the test.
using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);
AssertHandler setAssertHandler(AssertHandler handler);
void assertFailed(const char* expression, const char* message, const char* file, int line);

} // namespace engine

#define ENGINE_LOG_ASSERT(cond, message)                                     \
    do {                                                                     \
        if (!(cond)) ::engine::logAssertFailed((message), __func__, __LINE__); \
    } while (0)

#define ENGINE_ASSERT(cond, message)                                                  \
    do {                                                                              \
        if (!(cond)) ::engine::assertFailed(#cond, (message), __FILE__, __LINE__);     \
    } while (0)
