// The tutorial battle on the real host program, headless with a fixed frame step, from a fresh
// data folder: pause and close, the win by one line, the success page's stars, and Done to the
// continent, with the saved Stage row and gold read back from the database.
#include <gtest/gtest.h>

#include <png.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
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

// The colour at a window point of a screenshot (row 0 is the top of the screen).
Pixel pixelAt(const std::string& file, int x, int yFromTop) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    const size_t at = (static_cast<size_t>(yFromTop) * image.width + static_cast<size_t>(x)) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

bool near(const Pixel& p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// Frames of the run: the tap that starts the tutorial battle (after the title and the
// touch-to-start fade), the pause button, the back key that closes it, the line from the player's
// base to the rival's, and Done.
constexpr const char* kScript =
    "320 tap 568 320\n"
    "430 tap 1089 42\n"
    "460 back\n"
    "480 drag 290 400 900 180 30\n"
    "1400 tap 568 558\n";

} // namespace

TEST(ResultHostRunTest, TheTutorialIsPausedWonAndDoneLeadsToTheContinentWithTheResultSaved) {
    qmtest::TempFolder folder;
    folder.writeFile("script.txt", kScript);
    const std::string command =
        "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
        " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
        "' --headless --fixed-dt --seed 7 --clock '2026-12-01 10:00:00' --frames 1500 --data '" +
        folder.path("data") + "' --script '" + folder.path("script.txt") + "' --screenshot 420:'" +
        folder.path("battle.png") + "' --screenshot 445:'" + folder.path("pause.png") + "' --screenshot 1350:'" +
        folder.path("success.png") + "' --log '" + folder.path("run.log") + "' > '" + folder.path("out.txt") +
        "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(folder.path("out.txt"));
    const std::string log = readAll(folder.path("run.log"));
    if (const char* keep = std::getenv("QM_SHOT_DIR")) {
        for (const char* name : {"pause.png", "success.png"}) {
            std::system(("cp '" + folder.path(name) + "' '" + keep + "/host-" + name + "'").c_str());
        }
    }

    // The pause pop-up over the dimmed field: the tutorial's unit type has one send level, lit;
    // the other three are locked.
    const Pixel field = pixelAt(folder.path("battle.png"), 1100, 400);
    const Pixel dimmed = pixelAt(folder.path("pause.png"), 1100, 400);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (field.r + field.g + field.b) * 3 / 4) << "the field is dimmed";
    EXPECT_TRUE(near(pixelAt(folder.path("pause.png"), 415, 268), 0xf3, 0x9c, 0x12, 24)) << "level 1 lit";
    for (int x : {505, 594, 683}) {
        EXPECT_TRUE(near(pixelAt(folder.path("pause.png"), x, 268), 0x4a, 0x4a, 0x4a, 16)) << "locked at " << x;
    }
    EXPECT_NE(log.find("[java] JniStartAdView()"), std::string::npos) << "the banner while paused";
    EXPECT_NE(log.find("[java] JniEndAdView()"), std::string::npos);

    // The success page's three stars, lit.
    for (int x : {453, 553, 653}) {
        EXPECT_TRUE(near(pixelAt(folder.path("success.png"), x, 150), 0xf1, 0xc4, 0x0f, 24)) << "star at " << x;
    }
    EXPECT_NE(log.find("tmpStageInfo.nStage = 0"), std::string::npos);
    EXPECT_NE(log.find("SceneChange 236 SCENE_STATE_CONTINENT"), std::string::npos) << "Done leads to the continent";

    // Saved: the Stage row of the tutorial stage (three stars, best and latest time alike), the
    // reached stage and the gold of a first three-star clear, credited by Done.
    const std::string database = folder.path("data/QMV.Vexlo");
    const std::string stage = queryRow(database, "SELECT Time, Star, LastTime, LastStar FROM Stage WHERE Row = 0");
    ASSERT_FALSE(stage.empty());
    int time = 0, star = 0, lastTime = 0, lastStar = 0;
    ASSERT_EQ(std::sscanf(stage.c_str(), "%d|%d|%d|%d", &time, &star, &lastTime, &lastStar), 4) << stage;
    EXPECT_GE(time, 1);
    EXPECT_EQ(star, 3);
    EXPECT_EQ(lastTime, time);
    EXPECT_EQ(lastStar, 3);
    EXPECT_EQ(queryRow(database, "SELECT Gold, Stage FROM GameData"), "100|1");
}
