// Runs of the real host program for tests (see HostRun.h).
#include "HostRun.h"

#include <png.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qmtest {

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa". An empty part counts as zero, because find would otherwise match it at every position.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    if (part.empty()) return n;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::size_t HostResult::count(const std::string& text) const { return countOf(log, text); }

// A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
// file. Binary mode keeps the bytes unchanged.
std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

namespace {

// A shell word holding `text` as it is.
std::string quoted(const std::string& text) {
    std::string word = "'";
    // Nothing is special inside single quotes except the quote itself, so each one closes the
    // word, adds an escaped quote and opens the word again: it's becomes 'it'\''s'.
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

} // namespace

std::string HostRunner::arguments(const HostOptions& options) const {
    std::string words;
    auto add = [&](const std::string& word) { words += (words.empty() ? "" : " ") + word; };
    if (options.headless) add("--headless");
    if (options.fixedDt) add("--fixed-dt");
    // A negative number leaves the option out, while 0 is still passed on; the seed below follows
    // the same rule.
    if (options.frames >= 0) add("--frames " + std::to_string(options.frames));
    if (options.seed >= 0) add("--seed " + std::to_string(options.seed));
    if (!options.clock.empty()) add("--clock " + quoted(options.clock));
    for (const std::string& setting : options.java) add("--java " + quoted(setting));
    if (!options.data.empty()) add("--data " + quoted(path(options.data)));
    if (!options.script.empty()) {
        writeFile("script.txt", options.script);
        add("--script " + quoted(path("script.txt")));
    }
    for (const auto& [frame, file] : options.screenshots) {
        // The shell joins the bare "30:" and the quoted path after it into one argument, so spaces
        // in the path do not split it.
        add("--screenshot " + std::to_string(frame) + ":" + quoted(path(file)));
    }
    if (options.log) add("--log " + quoted(path("run.log")));
    // Added without quoting, so it may hold several words, and the shell interprets any special
    // characters in it.
    if (!options.extra.empty()) add(options.extra);
    return words;
}

// The exec puts the host in the shell's place, so a signal that ends the host reaches runArguments
// as a signal and not as a shell's exit code above 128. The environment text is also unquoted and
// may hold several NAME=value words; the sanitizer settings follow it and win over the same names
// there.
std::string HostRunner::command(const std::string& arguments, const std::string& environment) const {
    // The host loads the sanitized game library with dlopen; LeakSanitizer's tracking of
    // dynamically loaded thread-local storage breaks on that, so it is not intercepted here. The
    // JVM takes SIGSEGV for itself.
    return "exec env " + environment +
           " ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
           " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 " +
           quoted(QM_HOST_PROGRAM) + " " + arguments + " > " + quoted(path("out.txt")) + " 2>&1";
}

HostResult HostRunner::runArguments(const std::string& arguments, const std::string& environment) const {
    // A log left by an earlier run must not be read as this one's.
    std::remove(path("run.log").c_str());
    HostResult result;
    const int status = std::system(command(arguments, environment).c_str());
    // An exit code exists only after a normal exit; a run ended by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = output();
    // Stays empty when the run was not asked for a log, since the old file was removed above.
    result.log = readFile(path("run.log"));
    return result;
}

HostResult HostRunner::run(const HostOptions& options) const {
    return runArguments(arguments(options), options.environment);
}

// Works on its own copy of the options, so one base set can serve several runs. The three
// arguments replace the values in it even when they are empty.
HostResult HostRunner::run(HostOptions options, const std::string& script, long frames,
                           const std::vector<std::pair<long, std::string>>& screenshots) const {
    options.script = script;
    options.frames = frames;
    options.screenshots = screenshots;
    return run(options);
}

::testing::AssertionResult HostRunner::prepareData(const HostOptions& options, const std::string& sql) const {
    // The data folder is first filled by a short run of the host itself, and only then is the SQL
    // applied to the database. Script and screenshots are dropped from this copy because they are
    // meant for the run under test.
    HostOptions first = options;
    first.frames = 30;
    first.script.clear();
    first.screenshots.clear();
    const HostResult made = run(first);
    if (made.exitCode != 0) {
        return ::testing::AssertionFailure() << "the first run ended with " << made.exitCode << "\n" << made.output;
    }
    if (!sql.empty() && !hostdb::exec(path(options.data + "/QMV.Vexlo"), sql)) {
        return ::testing::AssertionFailure() << "the database did not take: " << sql;
    }
    return ::testing::AssertionSuccess();
}

void HostRunTest::keep(const std::string& file, const std::string& name, const std::string& folder) const {
    const char* shots = std::getenv("QM_SHOT_DIR");
    // A non-empty QM_SHOT_DIR wins over the caller's folder. With neither set, nothing is copied.
    const std::string to = shots && *shots ? shots : folder;
    if (!to.empty()) {
        EXPECT_TRUE(copyFile(host.path(file), to + "/" + name)) << file << " to " << to;
    }
}

// Takes the colour as 0xRRGGBB, so 0xFF8000 means 255, 128, 0. Each channel must be within the
// tolerance by itself, bounds included.
bool Pixel::near(int rgb, int tolerance) const {
    const int want[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
    return std::abs(r - want[0]) <= tolerance && std::abs(g - want[1]) <= tolerance &&
           std::abs(b - want[2]) <= tolerance;
}

bool Screenshot::load(const std::string& file) {
    // Cleared first, so a failed load leaves an empty picture and not the previous one.
    m_rgb.clear();
    m_width = m_height = 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    // Must be set before PNG_IMAGE_SIZE, which depends on it. This format gives three bytes per
    // pixel, the layout atWindow indexes.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    m_rgb = std::move(rgb);
    m_width = static_cast<int>(image.width);
    m_height = static_cast<int>(image.height);
    return true;
}

Pixel Screenshot::atWindow(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
    // Rows lie one after another without padding: at width 100 the point (2, 1) starts at byte
    // (100 + 2) * 3 = 306.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 3;
    return {m_rgb[i], m_rgb[i + 1], m_rgb[i + 2]};
}

// Counts pixels whose three channels are all strictly above the level, so a bright pure red does
// not count. The right and lower bounds are exclusive.
int Screenshot::lightIn(int x0, int y0, int x1, int y1, int level) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel p = atWindow(x, y);
            n += p.r > level && p.g > level && p.b > level ? 1 : 0;
        }
    }
    return n;
}

// Each row is compared with its own first pixel only, so rows may differ from one another and a
// vertical gradient still passes.
bool Screenshot::rowsPlain(int x0, int y0, int x1, int y1) const {
    if (!ok()) return false;
    for (int y = y0; y < y1; ++y) {
        const Pixel first = atWindow(x0, y);
        for (int x = x0 + 1; x < x1; ++x) {
            if (atWindow(x, y) != first) return false;
        }
    }
    return true;
}

int Screenshot::differences(const Screenshot& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += atDesign(x, y) != other.atDesign(x, y) ? 1 : 0;
    }
    return n;
}

bool Screenshot::shows(int x, int y, const Pixel& colour, int radius, int tolerance) const {
    int nearby = 0, all = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const Pixel p = atDesign(x + dx, y + dy);
            ++all;
            nearby += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                      std::abs(p.b - colour.b) <= tolerance;
        }
    }
    // At least 80 percent of the square must match, in whole numbers: radius 1 needs 8 of 9
    // points, radius 2 needs 20 of 25.
    return nearby * 10 >= all * 8;
}

namespace hostdb {

bool exec(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opened without the create flag, so a missing database is a failure and no empty file
    // appears.
    const bool opened = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const bool ok = opened && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite usually hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return ok;
}

// Gives the first row as integers joined by bars, such as "3|15". No row and a failed query both
// give an empty string, and a NULL column reads as 0.
std::string queryRow(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string row;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                if (i) row += '|';
                row += std::to_string(sqlite3_column_int(statement, i));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return row;
}

int queryInt(const std::string& database, const std::string& sql) {
    const std::string row = queryRow(database, sql);
    if (row.empty()) return -1;
    // Parsing stops at the first bar, so "3|15" gives 3. The -1 above for no row looks the same as
    // a stored -1.
    return std::atoi(row.c_str());
}

} // namespace hostdb

} // namespace qmtest
