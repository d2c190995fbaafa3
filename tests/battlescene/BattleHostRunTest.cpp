// The tutorial battle on the real host program, headless and reproducible (fixed frame step, seed
// and clock): tap into the battle from touch-to-start, drag the player's base onto its rival, switch
// the speed, pause and resume with the back key, and win. Screenshots are checked by pixel.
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

struct Shot {
    int width = 0, height = 0;
    std::vector<png_byte> rgb;
    bool load(const std::string& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    }
    // The colour at a design point (y upwards, as the game places things).
    std::vector<int> at(int x, int y) const {
        const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of a design rectangle that differ from another shot.
    int differences(const Shot& other, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += at(x, y) != other.at(x, y) ? 1 : 0;
        }
        return count;
    }
};

bool near(const std::vector<int>& pixel, int rgb, int tolerance = 24) {
    const int want[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[static_cast<size_t>(i)] - want[i]) > tolerance) return false;
    }
    return true;
}

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int storedStage(const std::string& database) {
    sqlite3* db = nullptr;
    int stage = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Stage FROM GameData", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            stage = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return stage;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(BattleHostRunTest, TheTutorialBattleIsWonFromTouchToStart) {
    qmtest::TempFolder folder;
    // Window pixels (y downwards): the player's base stands at design (290, 240), its rival at
    // (900, 460).
    folder.writeFile("script.txt",
                     "320 tap 568 320\n"
                     "440 drag 290 400 900 180 20\n"
                     "500 tap 47 42\n"
                     "540 back\n"
                     "600 back\n");
    const std::vector<std::pair<int, std::string>> shots = {
        {430, "hint"}, {520, "speed"}, {560, "paused1"}, {590, "paused2"}, {880, "won1"}, {1000, "won2"}};
    std::string command =
        "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
        " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
        "' --headless --fixed-dt --seed 5 --clock '2027-01-15 10:00:00' --frames 1010 --data '" +
        folder.path("data") + "' --script '" + folder.path("script.txt") + "' --log '" + folder.path("run.log") + "'";
    for (const auto& [frame, name] : shots) {
        command += " --screenshot " + std::to_string(frame) + ":'" + folder.path(name + ".png") + "'";
    }
    command += " > '" + folder.path("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(folder.path("out.txt"));
    const std::string log = readAll(folder.path("run.log"));
    ASSERT_NE(log.find("IngameScene: stage 0, 2 bases"), std::string::npos) << log;

    Shot hint, speed, paused1, paused2, won1, won2;
    ASSERT_TRUE(hint.load(folder.path("hint.png")));
    ASSERT_TRUE(speed.load(folder.path("speed.png")));
    ASSERT_TRUE(paused1.load(folder.path("paused1.png")));
    ASSERT_TRUE(paused2.load(folder.path("paused2.png")));
    ASSERT_TRUE(won1.load(folder.path("won1.png")));
    ASSERT_TRUE(won2.load(folder.path("won2.png")));

    // The hint box's fill beside its text, the finger's skin, the first speed picture (green).
    EXPECT_TRUE(near(hint.at(170, 445), 0x101820, 10)) << hint.at(170, 445)[0];
    int finger = 0;
    for (int y = 0; y < 640; y += 2) {
        for (int x = 0; x < 1136; x += 2) finger += near(hint.at(x, y), 0xfde3c8, 12) ? 1 : 0;
    }
    EXPECT_GT(finger, 100);
    EXPECT_TRUE(near(hint.at(47, 572), 0x3fa34d));
    // After the speed button: its second picture (amber).
    EXPECT_TRUE(near(speed.at(47, 572), 0xd09a2a));
    // Paused: the field beside the pause pop-up stands still (the player's base and the clock).
    EXPECT_EQ(paused1.differences(paused2, 30, 60, 270, 560), 0);
    EXPECT_EQ(paused1.differences(paused2, 190, 590, 280, 620), 0);
    // Won: the rival wears the player's blue (dimmed under the result), and the clock stands.
    const std::vector<int> rival = won1.at(900, 480);
    EXPECT_GT(rival[2], rival[0] + 40) << rival[0] << "," << rival[1] << "," << rival[2];
    EXPECT_EQ(won1.differences(won2, 190, 590, 280, 620), 0);
    // The end was decided once: one advance of the reached stage, saved.
    EXPECT_EQ(count(log, "GAMEINFO_MGR->getDoStage() = 0"), 1u) << log;
    EXPECT_EQ(storedStage(folder.path("data/QMV.Vexlo")), 1);
}

} // namespace
