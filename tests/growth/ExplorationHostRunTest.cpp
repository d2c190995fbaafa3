// The exploration on the real host program, headless with a fixed frame step, seed and clock: from a
// folder at reached stage 3 with 2,000 gold through the world map into continent 0 and its cave; a
// stamina run's find of broccoli (cell, half gauge, result, flying items), the back key to the world map; a gold
// run that finds nothing; and the area selection opened by the script with its costs, whose marker 2
// opens that continent's cave. The screenshots are checked by pixel and kept in the build folder.
#include <gtest/gtest.h>

#include <png.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

struct Rgb {
    int r = -1, g = -1, b = -1;
};

// A screenshot's pixels in window coordinates (y downwards, as the script's taps).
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
    Rgb at(int x, int y) const {
        if (!ok() || x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    // Pixels of the box [x0, x1) x [y0, y1) that pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    // Characters written in the box: runs of columns holding a pixel that passes the test, gaps of
    // at least `gap` columns between them.
    int glyphs(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test, int gap = 2) const {
        int runs = 0, blank = gap;
        for (int x = x0; x < x1; ++x) {
            bool ink = false;
            for (int y = y0; y < y1 && !ink; ++y) ink = test(at(x, y));
            if (ink && blank >= gap) ++runs;
            blank = ink ? 0 : blank + 1;
        }
        return runs;
    }
    // Bands of colour along a row (the cave's rings): runs of at least 4 pixels whose brightness
    // stays within 40 of the run's first pixel.
    int bands(int y, int x0, int x1) const {
        int runs = 0, length = 0, start = -1000;
        for (int x = x0; x < x1; ++x) {
            const Rgb p = at(x, y);
            const int sum = p.r + p.g + p.b;
            if (std::abs(sum - start) > 40) {
                start = sum;
                length = 0;
            }
            if (++length == 4) ++runs;
        }
        return runs;
    }
    bool near(int x, int y, Rgb c, int tolerance = 24) const {
        const Rgb p = at(x, y);
        return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
    }

private:
    std::vector<png_byte> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

bool light(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
bool goldInk(Rgb p) { return p.r > 180 && p.g > 160 && p.b < 120; }

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ExplorationHostRunTest : public ::testing::Test {
protected:
    // A first short run makes the database; then the player has reached stage 3 (stages 0-2 won)
    // and holds 2,000 gold.
    void prepare() {
        ASSERT_EQ(host("--frames 30", "prep"), 0) << readAll(folder.path("prep.txt"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.path("data/QMV.Vexlo").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "UPDATE GameData SET Stage = 3, Gold = 2000;"
                               "UPDATE Stage SET Time = 30, Star = 2, LastTime = 30, LastStar = 2 WHERE Row < 3;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    int host(const std::string& options, const std::string& name) {
        const std::string command =
            "env ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1"
            " LSAN_OPTIONS=suppressions=" QM_LSAN_SUPPRESSIONS ":print_suppressions=0 '" QM_HOST_PROGRAM
            "' --headless --fixed-dt --clock '2026-03-15 12:30:00' --java language=en --java country=US --data '" +
            folder.path("data") + "' " + options + " --log '" + folder.path(name + ".log") + "' > '" +
            folder.path(name + ".txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        log = readAll(folder.path(name + ".log"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs the script with screenshots at the frames; the pictures are kept as host-explore-NAME.png.
    int play(long seed, long frames, const std::string& script, const std::vector<std::pair<int, std::string>>& shots) {
        folder.writeFile("script.txt", script);
        std::string options = "--seed " + std::to_string(seed) + " --frames " + std::to_string(frames) + " --script '" +
                              folder.path("script.txt") + "'";
        for (const auto& [frame, name] : shots) options += " --screenshot " + std::to_string(frame) + ":'" + file(name) + "'";
        const int code = host(options, "run");
        for (const auto& shot : shots) {
            std::ifstream in(file(shot.second), std::ios::binary);
            std::ofstream(std::string(QM_GROWTH_OUTPUT_DIR) + "/host-explore-" + shot.second + ".png", std::ios::binary)
                << in.rdbuf();
        }
        return code;
    }
    std::string file(const std::string& name) const { return folder.path(name + ".png"); }
    // A row of the database file: the columns of the first row of `sql`.
    std::vector<int> row(const char* sql) const {
        std::vector<int> values;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(folder.path("data/QMV.Vexlo").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) values.push_back(sqlite3_column_int(stmt, i));
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return values;
    }

    qmtest::TempFolder folder;
    std::string log;
};

// Window points (y downwards): touch-to-start at 320, continent 0 selected and entered on the world
// map, its cave tapped on the continent screen at 680; the exploration stands idle from about 800.
const char* const kToTheCave = "320 tap 568 320\n"
                               "490 tap 590 330\n"
                               "510 tap 590 330\n"
                               "680 tap 515 550\n";

// The idle exploration screen of continent 0: rings, stamina 5, the refill hour, both costs.
void expectIdle(const Shot& idle, const char* gold) {
    EXPECT_GE(idle.bands(320, 568, 1100), 8) << "the cave's rings";
    EXPECT_EQ(idle.glyphs(990, 85, 1060, 130, light), 1) << "stamina 5";
    EXPECT_EQ(idle.glyphs(950, 150, 985, 176, goldInk), 1) << "the refill hour 1";
    EXPECT_GT(idle.count(990, 150, 1015, 175, light), 10) << "PM after it";
    EXPECT_EQ(idle.glyphs(340, 430, 390, 480, light), 1) << "the stamina cost 1";
    EXPECT_EQ(idle.glyphs(815, 432, 915, 478, goldInk), static_cast<int>(std::string(gold).size())) << "gold cost " << gold;
    EXPECT_GT(idle.count(200, 215, 330, 255, light), 100) << "the idle text runs across the box";
}

} // namespace

TEST_F(ExplorationHostRunTest, StaminaRunFindsBroccoliAndTheBackKeyReachesTheWorldMap) {
    prepare();
    // The stamina button at 820; the find's cell stands from about 1200 and is tapped at 1260; the
    // gauge is half full at 1317; the result and OK at 1420, OK tapped at 1440, the items fly;
    // the back key at 1500 leaves for the world map.
    const std::string script = std::string(kToTheCave) +
                               "820 tap 320 450\n"
                               "1260 tap 568 320\n"
                               "1440 tap 568 490\n"
                               "1500 back\n";
    ASSERT_EQ(play(1, 1640, script,
                   {{810, "idle"}, {1240, "cell"}, {1317, "gauge"}, {1420, "result"}, {1450, "flying"}, {1630, "worldmap"}}),
              0)
        << readAll(folder.path("run.txt"));

    const Shot idle(file("idle"));
    ASSERT_TRUE(idle.ok());
    expectIdle(idle, "500");

    const Shot cell(file("cell"));
    ASSERT_TRUE(cell.ok());
    EXPECT_TRUE(cell.near(568, 320, {255, 202, 40})) << "the cell's core";
    EXPECT_TRUE(cell.near(500, 320, {38, 198, 218}, 40)) << "the cell around it";
    EXPECT_EQ(cell.glyphs(990, 85, 1060, 130, light), 1) << "stamina 4 after the cost";

    const Shot gauge(file("gauge"));
    ASSERT_TRUE(gauge.ok());
    const auto bar = [](Rgb p) { return p.g > 200 && p.r < 40 && p.b > 90 && p.b < 150; };
    EXPECT_GT(gauge.count(390, 500, 560, 520, bar), 150 * 18) << "the gauge's first half is lit";
    EXPECT_EQ(gauge.count(580, 500, 750, 520, bar), 0) << "its second half is not";

    const Shot result(file("result"));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.near(568, 320, {102, 187, 106})) << "the broccoli found";
    EXPECT_GT(result.count(480, 460, 656, 522, [](Rgb p) { return p.b > 180 && p.r < 90; }), 4000) << "OK";
    EXPECT_EQ(result.glyphs(500, 428, 524, 446, [](Rgb p) { return p.g > 170 && p.r > 140 && p.b > 120; }), 1)
        << "the amount 3";

    const Shot flying(file("flying"));
    ASSERT_TRUE(flying.ok());
    EXPECT_GT(flying.count(450, 380, 700, 520, [](Rgb p) { return p.r > 120 && p.r < 160 && p.g > 190 && p.b < 100; }), 400)
        << "the broccoli items fly off";

    const Shot map(file("worldmap"));
    ASSERT_TRUE(map.ok());
    EXPECT_EQ(occurrences(log, "SceneChange 229 SCENE_STATE_WORLDMAP"), 2u) << "back on the world map";
    EXPECT_GT(map.count(0, 64, 1136, 640, [](Rgb p) { return p.r < 60 && p.g > 70 && p.b > 100; }), 100000)
        << "the sea of the world map";

    // Stamina 5 refilled at 12 h on the 15th of March 2026, 1 spent; 3 broccoli found; the gold kept.
    EXPECT_EQ(row("SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo;"),
              (std::vector<int>{4, 126, 2, 15, 12}));
    EXPECT_EQ(row("SELECT Bro, Dna, Gold, Stage FROM GameData;"), (std::vector<int>{3, 0, 2000, 3}));
}

TEST_F(ExplorationHostRunTest, GoldRunThatFindsNothingShowsItsText) {
    // The gold run succeeds nine times in ten on the sample sheet; with this seed its roll misses.
    constexpr long kMissSeed = 8;
    prepare();
    const std::string script = std::string(kToTheCave) + "820 tap 816 450\n";
    ASSERT_EQ(play(kMissSeed, 1250, script, {{810, "gold-idle"}, {1240, "nothing"}}), 0)
        << readAll(folder.path("run.txt"));
    const Shot idle(file("gold-idle"));
    ASSERT_TRUE(idle.ok());
    expectIdle(idle, "500");
    const Shot nothing(file("nothing"));
    ASSERT_TRUE(nothing.ok());
    // "Discovered nothing." is shorter than the idle text: its middle is written, its ends are not.
    EXPECT_GT(nothing.count(420, 215, 720, 255, light), 300) << "text 31";
    EXPECT_EQ(nothing.count(200, 215, 330, 255, light), 0) << "no longer the idle text";
    EXPECT_NE(log.find("failure.mp3"), std::string::npos);
    EXPECT_EQ(row("SELECT Stamina FROM Explo;"), (std::vector<int>{5}));
    EXPECT_EQ(row("SELECT Bro, Dna, Gold FROM GameData;"), (std::vector<int>{0, 0, 1500}));
}

TEST_F(ExplorationHostRunTest, OpenedAreaSelectionShowsTheCostsAndMarkerTwoOpensItsCave) {
    prepare();
    // Opened from touch-to-start; its clouds have parted by 499; marker 2 tapped at 520.
    ASSERT_EQ(play(1, 700, "200 open exploselect\n520 tap 235 340\n", {{499, "select"}, {690, "cave-2"}}), 0)
        << readAll(folder.path("run.txt"));
    const Shot select(file("select"));
    ASSERT_TRUE(select.ok());
    // Marker 0 (590, 330) costs 500, marker 4 (590, 485) 2,500, marker 9 (1020, 435) 5,000: under
    // each marker its gold icon, then the price.
    const struct {
        int x, y;
        const char* cost;
    } prices[] = {{590, 330, "500"}, {590, 485, "2500"}, {1020, 435, "5000"}};
    for (const auto& p : prices) {
        EXPECT_EQ(select.glyphs(p.x - 80, p.y + 32, p.x + 80, p.y + 58, goldInk), static_cast<int>(std::string(p.cost).size()) + 1)
            << "the icon and " << p.cost;
    }
    EXPECT_NE(log.find("ExplorationSelectScene::init()"), std::string::npos);

    const Shot cave(file("cave-2"));
    ASSERT_TRUE(cave.ok());
    expectIdle(cave, "1500");
    EXPECT_EQ(occurrences(log, "SceneChange 271"), 2u) << "the open and the tap";
}
