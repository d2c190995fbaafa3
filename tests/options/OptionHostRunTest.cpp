// The option pop-up and a cloud restore on the real host program, headless with a fixed frame step,
// on the sample pack: from reached stage 5 the world map's option button opens the pop-up, the
// arrows relabel it in Korean, Japanese and Chinese, music off survives a reopen, and the script's
// `call` has the stand-in restore the cloud file written here with the game's own writer (stage 21,
// 12,345 gold): the completion message, OK, the title, and the world map with that progress.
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
#include "core/CloudSave.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<png_byte> rgb; // top row first
    bool ok() const { return width > 0; }
    // The colour at a design point (design y grows upwards).
    const png_byte* at(int x, int designY) const {
        return &rgb[(static_cast<std::size_t>(height - 1 - designY) * width + x) * 3];
    }
    int r(int x, int y) const { return at(x, y)[0]; }
    int g(int x, int y) const { return at(x, y)[1]; }
    int b(int x, int y) const { return at(x, y)[2]; }
    // Pixels of a design rectangle brighter than `level` in every channel (label glyphs are white).
    int bright(int x0, int y0, int x1, int y1, int level = 200) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += r(x, y) > level && g(x, y) > level && b(x, y) > level;
        }
        return n;
    }
    // Pixels of a rectangle that differ from another picture's.
    int differing(const Picture& other, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const png_byte* p = at(x, y);
                const png_byte* q = other.at(x, y);
                n += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
            }
        }
        return n;
    }
};

Picture load(const std::string& file) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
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

class OptionHostRunTest : public ::testing::Test {
protected:
    int run(const std::string& script, long frames, const std::vector<std::pair<long, std::string>>& shots) {
        folder.writeFile("script.txt", script);
        std::string command =
            "env TZ=UTC ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
            " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
            "' --headless --fixed-dt --seed 7 --clock '2026-03-15 12:30:00' --java language=en --frames " +
            std::to_string(frames) + " --data '" + folder.path("data") + "' --script '" + folder.path("script.txt") + "'";
        for (const auto& [frame, file] : shots) command += " --screenshot " + std::to_string(frame) + ":'" + folder.path(file) + "'";
        command += " --log '" + folder.path("run.log") + "' > '" + folder.path("out.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        log = readAll(folder.path("run.log"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    std::string database() { return folder.path("data/QMV.Vexlo"); }
    // Keeps a picture in QM_SHOT_DIR when it is set.
    void keep(const std::string& file) {
        if (const char* dir = std::getenv("QM_SHOT_DIR")) {
            std::ifstream in(folder.path(file), std::ios::binary);
            std::ofstream(std::string(dir) + "/host-option-" + file, std::ios::binary) << in.rdbuf();
        }
    }

    qmtest::TempFolder folder;
    std::string log;
};

TEST_F(OptionHostRunTest, ArrowsMusicAndACloudRestoreThroughTheTitle) {
    // A first short run writes the data folder; then the player has reached stage 5.
    ASSERT_EQ(run("", 30, {}), 0) << readAll(folder.path("out.txt"));
    ASSERT_TRUE(exec(database(), "UPDATE GameData SET Stage = 5, Gold = 70;"));

    // The cloud file the stand-in keeps, written with the game's own writer.
    CloudSaveData progress;
    progress.firGame = false;
    progress.uuid = "0123abcd-4567-89ef-0123-456789abcdef";
    progress.broccoli = 10;
    progress.dna = 10;
    progress.gold = 12345;
    progress.doStage = 21;
    progress.tadpoleType = 2;
    progress.stamina = 5;
    progress.staminaDate[0] = 126;
    progress.staminaDate[1] = 2;
    progress.staminaDate[2] = 15;
    progress.staminaDate[3] = 12;
    for (int s = 0; s < 21; ++s) progress.stages[static_cast<std::size_t>(s)] = {30, 3, 30, 3};
    progress.languageType = 0;
    const std::vector<std::uint8_t> blob = CloudSave::write(progress);
    folder.writeFile("data/cloud_save.bin", std::string(blob.begin(), blob.end()));

    // Window points (y downwards): the option button (1034, 110); in the pop-up the left and right
    // arrows (468, 134) and (668, 134), the music switch (506, 256), OK (563, 457). The message's OK
    // of a half-height message stands at (568, 425).
    const std::string script =
        "320 tap 568 320\n"   // touch-to-start: to the world map
        "500 tap 1034 110\n"  // the option button
        "530 tap 468 134\n"   // English -> Korean
        "560 tap 668 134\n"   // -> English
        "575 tap 668 134\n"   // -> Japanese
        "600 tap 668 134\n"   // -> simplified Chinese
        "625 tap 468 134\n"   // -> Japanese
        "640 tap 468 134\n"   // -> English
        "660 tap 506 256\n"   // music off
        "680 tap 563 457\n"   // OK
        "700 tap 1034 110\n"  // reopened
        "730 tap 563 457\n"   // OK
        "760 call qv.Fernhollow.Quillmarch startCloudRestore user-9\n"
        "830 tap 568 425\n"   // the completion message's OK: the restart
        "1120 tap 568 320\n"; // touch-to-start again: the world map of the restored progress
    ASSERT_EQ(run(script, 1330,
                  {{495, "before.png"}, {520, "open.png"}, {545, "korean.png"}, {590, "japanese.png"},
                   {615, "chinese.png"}, {655, "english.png"}, {720, "music-off.png"}, {820, "restored.png"},
                   {900, "title.png"}, {1320, "after.png"}}),
              0)
        << readAll(folder.path("out.txt")) << log;

    const Picture before = load(folder.path("before.png"));
    const Picture open = load(folder.path("open.png"));
    const Picture korean = load(folder.path("korean.png"));
    const Picture japanese = load(folder.path("japanese.png"));
    const Picture chinese = load(folder.path("chinese.png"));
    const Picture english = load(folder.path("english.png"));
    const Picture musicOff = load(folder.path("music-off.png"));
    const Picture restored = load(folder.path("restored.png"));
    const Picture title = load(folder.path("title.png"));
    const Picture after = load(folder.path("after.png"));
    for (const Picture* p : {&before, &open, &korean, &japanese, &chinese, &english, &musicOff, &restored, &title, &after}) {
        ASSERT_TRUE(p->ok());
    }
    for (const char* file : {"open.png", "korean.png", "japanese.png", "chinese.png", "music-off.png", "restored.png",
                             "after.png"}) {
        keep(file);
    }

    // Open: the panel dims the map, the switches are green (on), the labels are drawn.
    EXPECT_LT(open.r(150, 600), before.r(150, 600));
    // (Sampled below the switch pictures' own names.)
    for (const auto& [x, y] : {std::pair{458, 412}, std::pair{458, 367}, std::pair{702, 412}}) {
        EXPECT_GT(open.g(x, y), open.r(x, y) + 60) << x << "," << y;
    }
    EXPECT_GT(open.bright(300, 365, 480, 400), 30); // "Music"
    EXPECT_GT(open.bright(520, 485, 616, 527), 30); // "English"

    // Each arrow press relabels: the language label and the switch labels change with the language.
    for (const Picture* p : {&korean, &japanese, &chinese}) {
        EXPECT_GT(p->differing(english, 520, 485, 616, 527), 50);
        EXPECT_GT(p->differing(english, 300, 365, 480, 400), 50);
    }
    EXPECT_GT(japanese.differing(chinese, 520, 485, 616, 527), 50);
    EXPECT_GT(korean.differing(japanese, 300, 365, 480, 400), 50); // the music label
    EXPECT_EQ(english.differing(open, 300, 365, 480, 400), 0); // back to English: the same pixels
    EXPECT_TRUE(logged("[java] JniStartAdView()")) << log;

    // Music off survives the reopen: the switch is grey, effects stay green.
    EXPECT_NEAR(musicOff.r(458, 367), musicOff.g(458, 367), 20);
    EXPECT_GT(musicOff.r(458, 367), 90);
    EXPECT_GT(musicOff.g(458, 412), musicOff.r(458, 412) + 60);

    // The restore: the stand-in's calls, the blob, the completion message over the map.
    EXPECT_TRUE(logged("[java] startCloudRestore(user-9)")) << log;
    EXPECT_TRUE(logged("GAMEINFO_MGR->loadDataSize = 4254")) << log;
    EXPECT_TRUE(logged("intVal dostage = 21")) << log;
    EXPECT_GT(restored.bright(300, 280, 840, 360), 100); // "Cloud load completed."
    // The title is white, then the world map shows the restored progress.
    EXPECT_GT(title.bright(100, 100, 1000, 540, 250), 390000);
    // Reached stage 21: continent 1's marker has its tribute ready (green), unlike at stage 5.
    EXPECT_GT(after.differing(before, 300, 250, 400, 350), 100);
    EXPECT_GT(after.g(345, 300), after.r(345, 300) + 40);
    EXPECT_GT(after.differing(before, 860, 600, 960, 625), 30); // the gold counter: 70, then 12345
    EXPECT_EQ(queryInt(database(), "SELECT Stage FROM GameData;"), 21);
    EXPECT_EQ(queryInt(database(), "SELECT Gold FROM GameData;"), 12345);
    EXPECT_EQ(queryInt(database(), "SELECT COUNT(*) FROM Stage WHERE Star = 3;"), 21);
    EXPECT_EQ(queryInt(database(), "SELECT COUNT(*) FROM Stage;"), 248);
    EXPECT_EQ(queryInt(database(), "SELECT BgmOp FROM Option;"), 1); // the blob's music switch
}

} // namespace
