// The field map on the real host program, headless with a fixed frame step, on the sample pack:
// from a data folder at reached stage 10, past the touch-to-start screen to the world map, then
// "open field"; a fling to the left (small pictures while it moves, full ones once it rests), a
// fling back against the strip's left end, the stage pop-up after a tap on the reached stage, and
// its Start into the battle.
#include <gtest/gtest.h>

#include <png.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"

namespace {

struct Pixel {
    int r = -1, g = -1, b = -1;
    int sum() const { return r + g + b; }
};

// A screenshot read back as RGB; design points have y upwards from the bottom row.
class Screenshot {
public:
    explicit Screenshot(const std::string& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return;
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return;
        m_rgb = std::move(pixels);
        m_width = static_cast<int>(image.width);
        m_height = static_cast<int>(image.height);
    }
    bool ok() const { return !m_rgb.empty(); }
    Pixel atDesign(int x, int y) const {
        const int row = m_height - 1 - y;
        if (x < 0 || x >= m_width || row < 0 || row >= m_height) return {};
        const size_t at = (static_cast<size_t>(row) * m_width + static_cast<size_t>(x)) * 3;
        return {m_rgb[at], m_rgb[at + 1], m_rgb[at + 2]};
    }
    // Design box [x0, x1) x [y0, y1): pixels that differ from another screenshot.
    int differences(const Screenshot& other, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Pixel a = atDesign(x, y), b = other.atDesign(x, y);
                n += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        }
        return n;
    }

private:
    std::vector<png_byte> m_rgb; // rows from the top
    int m_width = 0;
    int m_height = 0;
};

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exec(const std::string& database, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return false;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The sample tiles: full pictures green (odd numbers) or blue (even), small ones purple (odd) or
// olive (even), each a gradient that darkens downwards.
bool fullTile(const Pixel& p) {
    const bool green = p.g > p.r + 25 && p.g > p.b + 10;
    const bool blue = p.b > p.r + 30 && p.b > p.g + 10;
    return green || blue;
}
bool smallTile(const Pixel& p) {
    const bool purple = p.r > p.g + 20 && p.b > p.g + 10;
    const bool olive = p.r > p.b + 20 && p.g > p.b + 10 && p.r > p.g;
    return purple || olive;
}

class FieldHostRunTest : public ::testing::Test {
protected:
    int run(const std::string& script, long frames, const std::vector<std::pair<long, std::string>>& shots) {
        folder.writeFile("script.txt", script);
        std::string command =
            "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
            " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
            "' --headless --fixed-dt --seed 7 --clock '2026-06-01 10:00:00' --frames " +
            std::to_string(frames) + " --data '" + folder.path("data") + "' --script '" + folder.path("script.txt") + "'";
        for (const auto& [frame, file] : shots) command += " --screenshot " + std::to_string(frame) + ":'" + folder.path(file) + "'";
        command += " --log '" + folder.path("run.log") + "' > '" + folder.path("out.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        log = readAll(folder.path("run.log"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    Screenshot shot(const std::string& file) const { return Screenshot(folder.path(file)); }
    // Points of the row at design y 200, across the screen below the buttons and the bar.
    template <class Test>
    static int across(const Screenshot& s, Test test) {
        int n = 0;
        for (int x = 20; x < 1136; x += 40) n += test(s.atDesign(x, 200)) ? 1 : 0;
        return n;
    }

    qmtest::TempFolder folder;
    std::string log;
};

// Window points: y grows downwards. On the field map of West Asia the reached stage 10 is marker 5,
// at (472, 258) on the strip; the strip starts with it at the centre and, once held at x 0, it
// stands at window (472, 382).
constexpr const char* kScript =
    "320 tap 568 320\n"              // touch-to-start: to the world map
    "480 open field\n"               // the field map of the reached stage's continent
    "620 drag 900 400 300 400 6\n"   // a fling to the left: 100 points a step
    "760 drag 200 400 800 400 6\n"   // and back against the left end
    "900 tap 472 382\n"              // stage 10
    "960 tap 323 565\n";             // Start

} // namespace

TEST_F(FieldHostRunTest, AFlingAFullTileAtRestAndAStagePopupWhoseStartReachesTheBattle) {
    ASSERT_EQ(run("", 30, {}), 0) << readAll(folder.path("out.txt"));
    ASSERT_TRUE(exec(folder.path("data/QMV.Vexlo"),
                     "UPDATE GameData SET Stage = 10;"
                     "UPDATE Stage SET Time = 40, Star = 2, LastTime = 40, LastStar = 2 WHERE Row < 10;"));
    ASSERT_EQ(run(kScript, 1020,
                  {{600, "field-start.png"}, {652, "field-fling.png"}, {740, "field-rest.png"},
                   {880, "field-left-end.png"}, {930, "field-popup.png"}}),
              0)
        << readAll(folder.path("out.txt"));
    EXPECT_EQ(count("HostScreens: open field"), 1u) << log;
    // Kept beside the test for a look (QM_SHOT_DIR names another folder).
    const char* keep = std::getenv("QM_SHOT_DIR");
    for (const char* name : {"field-start.png", "field-fling.png", "field-rest.png", "field-left-end.png", "field-popup.png"}) {
        std::ifstream in(folder.path(name), std::ios::binary);
        std::ofstream out(std::string(keep ? keep : ".") + "/host-" + name, std::ios::binary);
        out << in.rdbuf();
    }

    // At the start the reached stage's marker stands at the centre, on full tiles.
    const Screenshot start = shot("field-start.png");
    ASSERT_TRUE(start.ok());
    EXPECT_GT(across(start, fullTile), 20);

    // While it flings, the tile coming in shows its small picture.
    const Screenshot fling = shot("field-fling.png");
    ASSERT_TRUE(fling.ok());
    EXPECT_GT(across(fling, smallTile), 10);
    EXPECT_GT(across(fling, fullTile), 3) << "the tile loaded before the fling keeps its picture";

    // At rest the tiles on the screen have their full pictures.
    const Screenshot rest = shot("field-rest.png");
    ASSERT_TRUE(rest.ok());
    EXPECT_EQ(across(rest, smallTile), 0);
    EXPECT_GT(across(rest, fullTile), 24);
    EXPECT_GT(rest.differences(start, 0, 100, 1136, 300), 1000) << "the strip has moved";

    // Flung back hard: held with the first tile at the left edge.
    const Screenshot leftEnd = shot("field-left-end.png");
    ASSERT_TRUE(leftEnd.ok());
    EXPECT_TRUE(fullTile(leftEnd.atDesign(4, 200)));
    EXPECT_GT(across(leftEnd, fullTile), 20);

    // The tap opened stage 10's pop-up: the strip darkens behind it, the Start button is green.
    const Screenshot popup = shot("field-popup.png");
    ASSERT_TRUE(popup.ok());
    EXPECT_LT(popup.atDesign(1100, 150).sum(), leftEnd.atDesign(1100, 150).sum() - 30);
    const Pixel startButton = popup.atDesign(323, 112);
    EXPECT_TRUE(startButton.g > startButton.r + 40 && startButton.g > startButton.b + 20);

    // Start went into the battle of stage 10.
    EXPECT_EQ(count("IngameScene: stage 10,"), 1u) << log;
}
