// The evolution road on the real host program, headless with a fixed frame step and a fixed seed:
// from the world map's evolution button to the page, four slots, an attempt at chance 1 (type 1 in
// the sample sheet), the half-filled bar, class B after the close, the class table, and the back
// key to the world map. The screenshots are checked by pixel and kept in the build folder.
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

// A screenshot's pixels (rows from the top of the screen).
class Shot {
public:
    explicit Shot(const std::string& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.c_str())) return;
        image.format = PNG_FORMAT_RGB;
        m_pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, m_pixels.data(), 0, nullptr)) m_pixels.clear();
        m_width = static_cast<int>(image.width);
        m_height = static_cast<int>(image.height);
    }
    bool ok() const { return !m_pixels.empty(); }
    // The colour at a design point (y counted from the bottom, as the game places things).
    Pixel at(int x, int y) const {
        const int row = m_height - y;
        if (!ok() || x < 0 || row < 0 || x >= m_width || row >= m_height) return {};
        const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    // Whether most pixels of a small square around the point are near the colour.
    bool shows(int x, int y, Pixel colour, int radius = 3) const {
        int near = 0, all = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const Pixel p = at(x + dx, y + dy);
                ++all;
                near += std::abs(p.r - colour.r) <= 16 && std::abs(p.g - colour.g) <= 16 && std::abs(p.b - colour.b) <= 16;
            }
        }
        return near * 10 >= all * 8;
    }

private:
    std::vector<png_byte> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const Pixel kClassA{0xe7, 0x4c, 0x3c};
const Pixel kClassB{0xe6, 0x7e, 0x22};
const Pixel kBar{0x00, 0xe5, 0xff};

class EvolutionHostRunTest : public ::testing::Test {
protected:
    int run(const std::string& options) {
        const std::string command =
            "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
            " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
            "' --headless --fixed-dt --seed 7 --data '" +
            folder.path("data") + "' " + options + " --log '" + folder.path("run.log") + "' > '" +
            folder.path("out.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        log = readAll(folder.path("run.log"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string shot(int frame) const { return folder.path("evolution-" + std::to_string(frame) + ".png"); }
    void keep(int frame, const char* name) const {
        std::ifstream in(shot(frame), std::ios::binary);
        std::ofstream(std::string(QM_GROWTH_OUTPUT_DIR) + "/" + name, std::ios::binary) << in.rdbuf();
    }
    // Bro, Dna, Lv of the GameData row in the file.
    std::vector<int> gameData() const {
        std::vector<int> row;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(folder.path("data/QMV.Vexlo").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT Bro, Dna, Lv FROM GameData;", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                for (int i = 0; i < 3; ++i) row.push_back(sqlite3_column_int(stmt, i));
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return row;
    }

    qmtest::TempFolder folder;
    std::string log;
};

} // namespace

TEST_F(EvolutionHostRunTest, FromTheWorldMapThroughAnAttemptAndBack) {
    // A first short run makes the database; then the player has reached stage 1 and holds 500 of
    // broccoli and DNA.
    ASSERT_EQ(run("--frames 30"), 0) << readAll(folder.path("out.txt"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.path("data/QMV.Vexlo").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE GameData SET Bro = 500, Dna = 500, Stage = 1, Lv = 1;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Window points (y downwards). Touch-to-start at 320, the world map's evolution button at 560,
    // the page after its fade; four slots, the evolve button, Yes of the question; the result's
    // bar is half lit at 880; its touch at 1100 closes it; the info button opens the table; two
    // back keys close it and leave.
    folder.writeFile("script.txt",
                     "320 tap 568 320\n"
                     "560 tap 197 110\n"
                     "650 tap 190 160\n"
                     "652 tap 140 295\n"
                     "654 tap 135 430\n"
                     "656 tap 200 555\n"
                     "700 tap 568 595\n"
                     "705 tap 428 402\n"
                     "1100 tap 568 320\n"
                     "1120 tap 748 130\n"
                     "1140 back\n"
                     "1150 back\n");
    std::string options = "--frames 1240 --script '" + folder.path("script.txt") + "'";
    for (int frame : {640, 880, 1110, 1130, 1230}) options += " --screenshot " + std::to_string(frame) + ":'" + shot(frame) + "'";
    ASSERT_EQ(run(options), 0) << readAll(folder.path("out.txt"));

    const Shot page(shot(640));
    ASSERT_TRUE(page.ok());
    keep(640, "host-evolution-page.png");
    EXPECT_TRUE(page.shows(568, 120, kClassA)) << "class A on the page";
    EXPECT_FALSE(page.shows(568, 120, kClassB));

    const Shot half(shot(880));
    ASSERT_TRUE(half.ok());
    keep(880, "host-evolution-progress.png");
    EXPECT_TRUE(half.shows(420, 130, kBar)) << "the bar's first half is lit";
    EXPECT_TRUE(half.shows(500, 130, kBar));
    EXPECT_FALSE(half.shows(620, 130, kBar)) << "its second half is not";
    EXPECT_FALSE(half.shows(720, 130, kBar));

    const Shot after(shot(1110));
    ASSERT_TRUE(after.ok());
    keep(1110, "host-evolution-class-b.png");
    EXPECT_TRUE(after.shows(568, 120, kClassB)) << "class B after the close";

    const Shot table(shot(1130));
    ASSERT_TRUE(table.ok());
    keep(1130, "host-evolution-table.png");
    EXPECT_TRUE(table.shows(220, 369, kClassA)) << "A drawn";
    EXPECT_TRUE(table.shows(393, 369, kClassB)) << "B drawn";
    // C to E stand on the first row, F to J on the second; a silhouette's middle is 30 points up.
    const int silhouettes[][2] = {{566, 399}, {739, 399}, {912, 399}, {220, 185}, {393, 185}};
    for (const auto& s : silhouettes) {
        EXPECT_TRUE(table.shows(s[0], s[1] - 15, {0x37, 0x47, 0x4f}, 2)) << s[0] << "," << s[1];
    }

    EXPECT_NE(log.find("[java] JNIAchievement(102)"), std::string::npos) << log;
    EXPECT_NE(log.find("SceneChange 229 SCENE_STATE_WORLDMAP"), log.rfind("SceneChange 229 SCENE_STATE_WORLDMAP"))
        << "the back key went back to the world map";
    // Four slots at 3 broccoli each, 15 DNA, level 2.
    EXPECT_EQ(gameData(), (std::vector<int>{488, 485, 2}));
}
