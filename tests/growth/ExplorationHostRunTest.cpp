// The exploration on the real host program, headless with a fixed frame step, seed and clock: from a
// folder at reached stage 3 with 2,000 gold through the world map into continent 0 and its cave; a
// stamina run's find of broccoli (cell, half gauge, result, flying items), the back key to the world map; a gold
// run that finds nothing; and the area selection opened by the script with its costs, whose marker 2
// opens that continent's cave. The screenshots are checked by pixel and kept in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "HostRun.h"

namespace {

struct Rgb {
    int r = -1, g = -1, b = -1;
};

// A screenshot's pixels in window coordinates (y downwards, as the script's taps).
class Shot {
public:
    explicit Shot(const std::string& file) : m_shot(file) {}
    bool ok() const { return m_shot.ok(); }
    Rgb at(int x, int y) const {
        const qmtest::Pixel p = m_shot.atWindow(x, y);
        return {p.r, p.g, p.b};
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
    qmtest::Screenshot m_shot;
};

bool light(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
bool goldInk(Rgb p) { return p.r > 180 && p.g > 160 && p.b < 120; }

class ExplorationHostRunTest : public ::testing::Test {
protected:
    // Every run: a fixed clock (noon on the 15th of March 2026) and English.
    static qmtest::HostOptions base() {
        qmtest::HostOptions options;
        options.clock = "2026-03-15 12:30:00";
        options.java = {"language=en", "country=US"};
        return options;
    }
    // The data folder of a player who has reached stage 3 (stages 0-2 won) and holds 2,000 gold.
    void prepare() {
        ASSERT_TRUE(host.prepareData(base(), "UPDATE GameData SET Stage = 3, Gold = 2000;"
                                             "UPDATE Stage SET Time = 30, Star = 2, LastTime = 30, LastStar = 2 "
                                             "WHERE Row < 3;"));
    }
    // Runs the script with screenshots at the frames; the pictures are kept as host-explore-NAME.png.
    int play(long seed, long frames, const std::string& script, const std::vector<std::pair<long, std::string>>& shots) {
        qmtest::HostOptions options = base();
        options.seed = seed;
        options.frames = frames;
        options.script = script;
        for (const auto& [frame, name] : shots) options.screenshots.emplace_back(frame, name + ".png");
        result = host.run(options);
        for (const auto& shot : shots) {
            qmtest::copyFile(file(shot.second), std::string(QM_GROWTH_OUTPUT_DIR) + "/host-explore-" + shot.second + ".png");
        }
        return result.exitCode;
    }
    std::string file(const std::string& name) const { return host.path(name + ".png"); }
    std::string row(const char* sql) const { return qmtest::hostdb::queryRow(host.database(), sql); }

    qmtest::HostRunner host;
    qmtest::HostResult result;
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
        << result.output;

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

    const Shot found(file("result"));
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found.near(568, 320, {102, 187, 106})) << "the broccoli found";
    EXPECT_GT(found.count(480, 460, 656, 522, [](Rgb p) { return p.b > 180 && p.r < 90; }), 4000) << "OK";
    EXPECT_EQ(found.glyphs(500, 428, 524, 446, [](Rgb p) { return p.g > 170 && p.r > 140 && p.b > 120; }), 1)
        << "the amount 3";

    const Shot flying(file("flying"));
    ASSERT_TRUE(flying.ok());
    EXPECT_GT(flying.count(450, 380, 700, 520, [](Rgb p) { return p.r > 120 && p.r < 160 && p.g > 190 && p.b < 100; }), 400)
        << "the broccoli items fly off";

    const Shot map(file("worldmap"));
    ASSERT_TRUE(map.ok());
    EXPECT_EQ(result.count("SceneChange 229 SCENE_STATE_WORLDMAP"), 2u) << "back on the world map";
    EXPECT_GT(map.count(0, 64, 1136, 640, [](Rgb p) { return p.r < 60 && p.g > 70 && p.b > 100; }), 100000)
        << "the sea of the world map";

    // Stamina 5 refilled at 12 h on the 15th of March 2026, 1 spent; 3 broccoli found; the gold kept.
    EXPECT_EQ(row("SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo;"),
              "4|126|2|15|12");
    EXPECT_EQ(row("SELECT Bro, Dna, Gold, Stage FROM GameData;"), "3|0|2000|3");
}

TEST_F(ExplorationHostRunTest, GoldRunThatFindsNothingShowsItsText) {
    // The gold run succeeds nine times in ten on the sample sheet; with this seed its roll misses.
    constexpr long kMissSeed = 8;
    prepare();
    const std::string script = std::string(kToTheCave) + "820 tap 816 450\n";
    ASSERT_EQ(play(kMissSeed, 1250, script, {{810, "gold-idle"}, {1240, "nothing"}}), 0)
        << result.output;
    const Shot idle(file("gold-idle"));
    ASSERT_TRUE(idle.ok());
    expectIdle(idle, "500");
    const Shot nothing(file("nothing"));
    ASSERT_TRUE(nothing.ok());
    // "Discovered nothing." is shorter than the idle text: its middle is written, its ends are not.
    EXPECT_GT(nothing.count(420, 215, 720, 255, light), 300) << "text 31";
    EXPECT_EQ(nothing.count(200, 215, 330, 255, light), 0) << "no longer the idle text";
    EXPECT_TRUE(result.logged("failure.mp3"));
    EXPECT_EQ(row("SELECT Stamina FROM Explo;"), "5");
    EXPECT_EQ(row("SELECT Bro, Dna, Gold FROM GameData;"), "0|0|1500");
}

TEST_F(ExplorationHostRunTest, OpenedAreaSelectionShowsTheCostsAndMarkerTwoOpensItsCave) {
    prepare();
    // Opened from touch-to-start; its clouds have parted by 499; marker 2 tapped at 520.
    ASSERT_EQ(play(1, 700, "200 open exploselect\n520 tap 235 340\n", {{499, "select"}, {690, "cave-2"}}), 0)
        << result.output;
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
    EXPECT_TRUE(result.logged("ExplorationSelectScene::init()"));

    const Shot cave(file("cave-2"));
    ASSERT_TRUE(cave.ok());
    expectIdle(cave, "1500");
    EXPECT_EQ(result.count("SceneChange 271"), 2u) << "the open and the tap";
}
