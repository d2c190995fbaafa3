// The world map on the real host program, headless with a fixed frame step, on the sample pack: from
// a data folder at reached stage 21 without Tribute rows, with the host's seed, clock and an
// immediate rewarded video, past the touch-to-start screen to the
// markers, a tribute collected after the stand-in's rewarded video, the exit question on the back
// key, and a continent entered with two taps.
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
};

// The colour at a design point of a screenshot (design y grows upwards; the picture's row 0 is the top).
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

int queryInt(const std::string& database, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return value;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK && sqlite3_step(select) == SQLITE_ROW) {
        value = sqlite3_column_int(select, 0);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return value;
}

bool exec(const std::string& database, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return false;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class WorldMapHostRunTest : public ::testing::Test {
protected:
    int run(const std::string& script, long frames, const std::vector<std::pair<long, std::string>>& shots) {
        folder.writeFile("script.txt", script);
        std::string command =
            "env TZ=UTC ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
            " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
            "' --headless --fixed-dt --seed 7 --clock '2026-03-15 12:30:00' --java videoDelayMs=0 --frames " +
            std::to_string(frames) + " --data '" + folder.path("data") + "' --script '" + folder.path("script.txt") + "'";
        for (const auto& [frame, file] : shots) command += " --screenshot " + std::to_string(frame) + ":'" + folder.path(file) + "'";
        command += " --log '" + folder.path("run.log") + "' > '" + folder.path("out.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        log = readAll(folder.path("run.log"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    std::string database() { return folder.path("data/QMV.Vexlo"); }

    qmtest::TempFolder folder;
    std::string log;
};

} // namespace

TEST_F(WorldMapHostRunTest, MarkersATributeAfterTheVideoTheExitQuestionAndAContinent) {
    // A first short run writes the data folder; then the player has reached stage 21 and no
    // tribute has ever been recorded.
    ASSERT_EQ(run("", 30, {}), 0) << readAll(folder.path("out.txt"));
    ASSERT_TRUE(exec(database(), "UPDATE GameData SET Stage = 21, Gold = 0; DELETE FROM Tribute;"));

    // Window points: y grows downwards. Marker 1 stands at (345, 300), marker 2 at (235, 300).
    const std::string script =
        "320 tap 568 320\n"   // touch-to-start: to the world map
        "490 tap 345 340\n"   // marker 1: ready, selected, the video is asked for
        "600 back\n"          // the exit question
        "640 back\n"          // closed as No
        "910 tap 235 340\n"   // continent 2: selected
        "930 tap 235 340\n";  // and entered
    ASSERT_EQ(run(script, 1060, {{480, "markers.png"}, {630, "question.png"}, {900, "waiting.png"}, {1050, "continent.png"}}), 0)
        << readAll(folder.path("out.txt"));
    EXPECT_TRUE(logged("WorldMapScene::init()")) << log;

    // Markers 0 and 1 are cleared with their tribute ready (the green tribute), 2 is the frontier
    // (its red marker), 3 is locked (the grey lock).
    for (const auto& [x, y] : {std::pair{590, 310}, std::pair{345, 300}}) {
        const Pixel ready = pixelAt(folder.path("markers.png"), x, y);
        EXPECT_GT(ready.g, ready.r + 40) << x;
        EXPECT_GT(ready.g, ready.b + 40) << x;
    }
    const Pixel frontier = pixelAt(folder.path("markers.png"), 235, 300);
    EXPECT_GT(frontier.r, frontier.g + 60);
    EXPECT_GT(frontier.r, frontier.b + 60);
    const Pixel locked = pixelAt(folder.path("markers.png"), 460, 350);
    EXPECT_NEAR(locked.r, locked.g, 12);
    EXPECT_NEAR(locked.g, locked.b, 12);
    EXPECT_GT(locked.r, 120);

    // The tap asked for the video once, the stand-in rewarded it and the tribute was collected:
    // the marker waits (its orange icon), the collection and the gold are saved.
    EXPECT_EQ(count("RequestRewardedVideoAdShowFunc()"), 1u) << log;
    const Pixel waiting = pixelAt(folder.path("waiting.png"), 345, 300);
    EXPECT_GT(waiting.r, 200);
    EXPECT_GT(waiting.r, waiting.b + 80);
    // The host's clock (15 March 2026, 12:30, the zone UTC): the record holds its local fields.
    EXPECT_EQ(queryInt(database(), "SELECT Year FROM Tribute WHERE Row = 1;"), 126);
    EXPECT_EQ(queryInt(database(), "SELECT Mon FROM Tribute WHERE Row = 1;"), 2);
    EXPECT_EQ(queryInt(database(), "SELECT Day FROM Tribute WHERE Row = 1;"), 15);
    EXPECT_EQ(queryInt(database(), "SELECT Hour FROM Tribute WHERE Row = 1;"), 12);
    EXPECT_EQ(queryInt(database(), "SELECT COUNT(*) FROM Tribute WHERE Year != 0;"), 1) << "only marker 1 was collected";
    EXPECT_EQ(queryInt(database(), "SELECT Gold FROM GameData WHERE Row = 0;"), 350);

    // The back key opened the exit question with the banner, the second one closed it.
    EXPECT_TRUE(logged("JniStartAdView()"));
    EXPECT_TRUE(logged("JniEndAdView()"));
    EXPECT_FALSE(logged("JNIPushBackBtn()"));
    const Pixel question = pixelAt(folder.path("question.png"), 568, 320);
    const Pixel map = pixelAt(folder.path("waiting.png"), 568, 320);
    EXPECT_NE(question.r + question.g * 256 + question.b * 65536, map.r + map.g * 256 + map.b * 65536);

    // Two taps on continent 2 entered it.
    EXPECT_TRUE(logged("SceneChange 236 SCENE_STATE_CONTINENT")) << log;
}
