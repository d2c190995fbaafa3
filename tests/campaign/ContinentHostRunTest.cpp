// The continent screen on the real host program, headless with a fixed frame step, on the sample
// pack: from a data folder at reached stage 1 (stage 0 cleared with two stars), past the
// touch-to-start screen and the world map into the tutorial continent; the markers, a drag, a
// two-finger pinch, the stage pop-up after a tap, Start into the battle, and the back key.
#include <gtest/gtest.h>

#include <png.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

struct Pixel {
    int r = -1, g = -1, b = -1;
    bool green() const { return g > r + 40 && g > b + 20; }
    bool grey() const { return std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 90 && r < 160; }
    bool yellow() const { return r > 200 && g > 170 && b < 100; }
    int sum() const { return r + g + b; }
};

// The colour at a design point of a screenshot (design y grows upwards; row 0 is the top).
Pixel pixelAt(const std::string& file, int x, int designY) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    const int row = static_cast<int>(image.height) - 1 - designY;
    const size_t at = (static_cast<size_t>(row) * image.width + static_cast<size_t>(x)) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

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

class ContinentHostRunTest : public ::testing::Test {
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
    // A data folder where stage 0 is cleared with two stars and stage 1 is the next.
    void prepare() {
        ASSERT_EQ(run("", 30, {}), 0) << readAll(folder.path("out.txt"));
        ASSERT_TRUE(exec(folder.path("data/QMV.Vexlo"),
                         "UPDATE GameData SET Stage = 1;"
                         "UPDATE Stage SET Time = 30, Star = 2, LastTime = 30, LastStar = 2 WHERE Row = 0;"));
    }
    std::string shot(const std::string& name) { return folder.path(name); }

    qmtest::TempFolder folder;
    std::string log;
};

// Window points: y grows downwards. The tutorial continent's marker stands at (590, 310) on the
// world map; its stages 0, 1 and 2 at (192, 383), (316, 216) and (532, 393) on the continent map.
constexpr const char* kToTheContinent =
    "320 tap 568 320\n"  // touch-to-start: to the world map
    "490 tap 590 330\n"  // the tutorial continent: selected
    "510 tap 590 330\n"; // and entered

} // namespace

TEST_F(ContinentHostRunTest, MarkersDragPinchThePopupAndStart) {
    prepare();
    const std::string script = std::string(kToTheContinent) +
        "720 drag 600 340 500 340 10\n"  // left by 100: the right edge holds it 50 points back
        "760 down 1 400 340\n"
        "761 down 2 600 340\n"           // pinch centre (500, 300)
        "762 move 2 625 340\n"
        "763 move 2 650 340\n"
        "764 move 2 675 340\n"
        "765 move 2 700 340\n"           // 300 apart: scale 1.5
        "780 move 2 650 340\n"
        "781 move 2 600 340\n"           // back to scale 1
        "782 up 2 600 340\n"
        "783 up 1 400 340\n"
        "800 tap 266 424\n"              // stage 1, where the drag left it
        "850 tap 323 565\n";             // Start
    ASSERT_EQ(run(script, 900, {{700, "markers.png"}, {745, "drag.png"}, {775, "pinch.png"}, {830, "popup.png"}}), 0)
        << readAll(folder.path("out.txt"));
    ASSERT_EQ(count("SceneChange 236 SCENE_STATE_CONTINENT"), 1u) << log;

    // Stage 0 cleared (green, with its stars), stage 1 next (its effect hidden, the arrow's
    // yellow head above it), stage 2 locked (grey).
    EXPECT_TRUE(pixelAt(shot("markers.png"), 192, 383).green());
    EXPECT_TRUE(pixelAt(shot("markers.png"), 172, 343).yellow()) << "stage 0's first star";
    EXPECT_TRUE(pixelAt(shot("markers.png"), 316, 264).yellow()) << "the arrow over stage 1";
    EXPECT_FALSE(pixelAt(shot("markers.png"), 316, 216).green());
    EXPECT_TRUE(pixelAt(shot("markers.png"), 532, 393).grey());

    // The drag moved the map 50 points left.
    EXPECT_TRUE(pixelAt(shot("drag.png"), 142, 383).green());
    EXPECT_TRUE(pixelAt(shot("drag.png"), 482, 393).grey());
    EXPECT_FALSE(pixelAt(shot("drag.png"), 532, 393).grey());

    // At scale 1.5 round (500, 300): stage 2 stands at (473, 440), the arrow's head at (149, 246).
    EXPECT_TRUE(pixelAt(shot("pinch.png"), 473, 440).grey());
    EXPECT_FALSE(pixelAt(shot("pinch.png"), 482, 380).grey());
    EXPECT_TRUE(pixelAt(shot("pinch.png"), 149, 246).yellow());

    // The tap opened stage 1's pop-up: the map behind it darkens, the Start button is green.
    EXPECT_LT(pixelAt(shot("popup.png"), 1100, 300).sum(), pixelAt(shot("markers.png"), 1100, 300).sum() - 30);
    EXPECT_TRUE(pixelAt(shot("popup.png"), 323, 112).green());

    // Start went into the battle.
    EXPECT_EQ(count("IngameScene: stage 1,"), 1u) << log;
}

TEST_F(ContinentHostRunTest, BackKeyReturnsToTheWorldMap) {
    prepare();
    const std::string script = std::string(kToTheContinent) + "720 back\n" + "760 back\n";
    ASSERT_EQ(run(script, 840, {}), 0) << readAll(folder.path("out.txt"));
    EXPECT_EQ(count("SceneChange 236 SCENE_STATE_CONTINENT"), 1u) << log;
    EXPECT_EQ(count("SceneChange 229 SCENE_STATE_WORLDMAP"), 2u) << log;
    EXPECT_EQ(count("WorldMapScene::init()"), 2u) << log;
}
