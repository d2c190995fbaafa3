// Runs of the real host program for tests: the options of a headless reproducible run, the run
// itself in a temporary folder, its log and output, its screenshots by pixel and its database.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace qmtest {

// What one run of the host is given. Files named here live in the runner's folder.
struct HostOptions {
    long frames = -1;                 // --frames (none when below 0)
    bool headless = true;             // --headless
    bool fixedDt = true;              // --fixed-dt
    long seed = -1;                   // --seed (none when below 0)
    std::string clock;                // --clock "YYYY-MM-DD HH:MM:SS" (none when empty)
    std::vector<std::string> java;    // --java KEY=VALUE, one each
    std::string script;               // the script's text, written to script.txt (no --script when empty)
    std::vector<std::pair<long, std::string>> screenshots; // --screenshot FRAME:FILE
    std::string data = "data";        // --data (none when empty)
    bool log = true;                  // --log run.log
    std::string extra;                // further arguments, as shell words
    std::string environment;          // words for env(1) before the program: "TZ=UTC", "-u DISPLAY"
};

// What a run left behind.
struct HostResult {
    int exitCode = -1;  // the program's exit status; -1 when it did not exit on its own
    std::string output; // its standard output and error together
    std::string log;    // the text of its --log file

    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    std::size_t count(const std::string& text) const;
};

// Occurrences of `part` in `text`.
std::size_t countOf(const std::string& text, const std::string& part);
// A whole file's bytes ("" when it cannot be read).
std::string readFile(const std::string& file);
// Copies a file (a screenshot worth keeping); false when it could not.
bool copyFile(const std::string& from, const std::string& to);

// Runs the host program in a temporary folder of its own, removed when the runner goes.
class HostRunner {
public:
    HostRunner() = default;
    HostRunner(const HostRunner&) = delete;
    HostRunner& operator=(const HostRunner&) = delete;

    // A path in the runner's folder.
    std::string path(const std::string& relative) const { return m_folder.path(relative); }
    void writeFile(const std::string& relative, const std::string& content) const {
        m_folder.writeFile(relative, content);
    }
    const TempFolder& folder() const { return m_folder; }
    // The progress database of the default data folder.
    std::string database() const { return path("data/QMV.Vexlo"); }

    // The arguments `options` stand for (writes the script file when there is one).
    std::string arguments(const HostOptions& options) const;
    // Runs the host to its end with the options.
    HostResult run(const HostOptions& options) const;
    // Runs the host with a screen's usual options and this run's script, frames and screenshots.
    HostResult run(HostOptions options, const std::string& script, long frames,
                   const std::vector<std::pair<long, std::string>>& screenshots) const;
    // Runs the host with arguments as shell words and env(1) words before it.
    HostResult runArguments(const std::string& arguments, const std::string& environment = "") const;
    // The shell line that runs the host (output to out.txt), for a test that starts it itself.
    std::string command(const std::string& arguments, const std::string& environment = "") const;
    // The standard output and error of the last run so far.
    std::string output() const { return readFile(path("out.txt")); }

    // Makes the data folder with a short run of the options (30 frames, no script, no
    // screenshots), then changes its database with `sql`.
    ::testing::AssertionResult prepareData(const HostOptions& options, const std::string& sql) const;

private:
    TempFolder m_folder; // where the run's script, data, log and screenshots go
};

// One pixel of a screenshot; -1 in every channel when it lies outside the picture.
struct Pixel {
    int r = -1, g = -1, b = -1;

    int sum() const { return r + g + b; }
    // Whether every channel is within `tolerance` of 0xRRGGBB.
    bool near(int rgb, int tolerance) const;
    bool operator==(const Pixel& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Pixel& other) const { return !(*this == other); }
};

// A screenshot read back as RGB. Window points have y downwards (row 0 at the top, as a
// script's touches); design points have y upwards from the bottom row, as the game places things.
class Screenshot {
public:
    Screenshot() = default;
    explicit Screenshot(const std::string& file) { load(file); }
    bool load(const std::string& file);
    bool ok() const { return !m_rgb.empty(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

    Pixel atWindow(int x, int y) const;
    Pixel atDesign(int x, int y) const { return atWindow(x, m_height - 1 - y); }

    // Window box [x0, x1) x [y0, y1): pixels light in every channel (above `level`).
    int lightIn(int x0, int y0, int x1, int y1, int level = 200) const;
    // Design box [x0, x1] x [y0, y1], corners included: pixels light in every channel.
    int lightInDesign(int x0, int y0, int x1, int y1, int level = 200) const {
        return lightIn(x0, m_height - 1 - y1, x1 + 1, m_height - y0, level);
    }
    // Window box: whether every row is one colour (a flat fill or a top-to-bottom gradient).
    bool rowsPlain(int x0, int y0, int x1, int y1) const;
    // Design box: pixels that differ from another screenshot.
    int differences(const Screenshot& other, int x0, int y0, int x1, int y1) const;
    // Design point: whether at least 80 % of the square of `radius` round it are near the colour.
    bool shows(int x, int y, const Pixel& colour, int radius = 3, int tolerance = 16) const;

private:
    std::vector<unsigned char> m_rgb; // rows from the top, three bytes a pixel
    int m_width = 0;
    int m_height = 0;
};

// The progress database, read and changed as the game would find it.
namespace hostdb {
bool exec(const std::string& database, const std::string& sql);
int queryInt(const std::string& database, const std::string& sql);
} // namespace hostdb

// A fixture for a screen's host runs: one runner, the screen's usual options (seed, clock, Java
// answers) given to the constructor, and the last run's result.
class HostRunTest : public ::testing::Test {
protected:
    explicit HostRunTest(HostOptions usual = {}) : m_usual(std::move(usual)) {}

    // The screen's usual options, for `host.prepareData` and runs of their own.
    const HostOptions& options() const { return m_usual; }
    // Runs the usual options with this script, frames and screenshots; the exit code.
    int run(const std::string& script, long frames, const std::vector<std::pair<long, std::string>>& shots) {
        result = host.run(m_usual, script, frames, shots);
        return result.exitCode;
    }
    bool logged(const std::string& text) const { return result.logged(text); }
    std::size_t count(const std::string& text) const { return result.count(text); }
    std::string database() const { return host.database(); }
    int queryInt(const std::string& sql) const { return hostdb::queryInt(database(), sql); }
    Screenshot shot(const std::string& file) const { return Screenshot(host.path(file)); }
    // The colour at a design point of a screenshot.
    Pixel pixel(const std::string& file, int x, int designY) const { return shot(file).atDesign(x, designY); }
    // Keeps a screenshot to look at after the run: as `name` in QM_SHOT_DIR when that is set, else
    // in `folder` (the suite's build folder).
    void keep(const std::string& file, const std::string& name, const std::string& folder) const;

    HostRunner host;
    HostResult result;

private:
    HostOptions m_usual; // what every run of the screen is given
};

namespace hostdb {
// Runs statements; false when the file or a statement fails.
bool exec(const std::string& database, const std::string& sql);
// The first column of the first row as a whole number (-1 when there is none).
int queryInt(const std::string& database, const std::string& sql);
// The first row's columns as whole numbers joined by '|' ("" when there is none).
std::string queryRow(const std::string& database, const std::string& sql);
} // namespace hostdb

} // namespace qmtest
