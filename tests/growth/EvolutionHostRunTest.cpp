// The evolution road on the real host program, headless with a fixed frame step and a fixed seed:
// from the world map's evolution button to the page, four slots, an attempt at chance 1 (type 1 in
// the sample sheet), the half-filled bar, class B after the close, the class table, and the back
// key to the world map. The screenshots are checked by pixel and kept in the build folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

const Pixel kClassA{0xe7, 0x4c, 0x3c};
const Pixel kClassB{0xe6, 0x7e, 0x22};
const Pixel kBar{0x00, 0xe5, 0xff};

class EvolutionHostRunTest : public ::testing::Test {
protected:
    int run(const std::string& options) {
        result = host.runArguments("--headless --fixed-dt --seed 7 --data '" + host.path("data") + "' " + options +
                                   " --log '" + host.path("run.log") + "'");
        return result.exitCode;
    }
    std::string shot(int frame) const { return host.path("evolution-" + std::to_string(frame) + ".png"); }
    void keep(int frame, const char* name) const {
        qmtest::copyFile(shot(frame), std::string(QM_GROWTH_OUTPUT_DIR) + "/" + name);
    }
    // Bro, Dna, Lv of the GameData row in the file.
    std::vector<int> gameData() const {
        std::vector<int> row;
        const std::string text = qmtest::hostdb::queryRow(host.database(), "SELECT Bro, Dna, Lv FROM GameData;");
        for (std::size_t at = 0; !text.empty() && at <= text.size();) {
            const std::size_t bar = text.find('|', at);
            row.push_back(std::stoi(text.substr(at, bar - at)));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        return row;
    }

    qmtest::HostRunner host;
    qmtest::HostResult result;
};

} // namespace

TEST_F(EvolutionHostRunTest, FromTheWorldMapThroughAnAttemptAndBack) {
    // A first short run makes the database; then the player has reached stage 1 and holds 500 of
    // broccoli and DNA.
    ASSERT_EQ(run("--frames 30"), 0) << result.output;
    EXPECT_TRUE(qmtest::hostdb::exec(host.database(), "UPDATE GameData SET Bro = 500, Dna = 500, Stage = 1, Lv = 1;"));
    // Window points (y downwards). Touch-to-start at 320, the world map's evolution button at 560,
    // the page after its fade; four slots, the evolve button, Yes of the question; the result's
    // bar is half lit at 880; its touch at 1100 closes it; the info button opens the table; two
    // back keys close it and leave.
    host.writeFile("script.txt",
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
    std::string options = "--frames 1240 --script '" + host.path("script.txt") + "'";
    for (int frame : {640, 880, 1110, 1130, 1230}) options += " --screenshot " + std::to_string(frame) + ":'" + shot(frame) + "'";
    ASSERT_EQ(run(options), 0) << result.output;

    const Screenshot page(shot(640));
    ASSERT_TRUE(page.ok());
    keep(640, "host-evolution-page.png");
    EXPECT_TRUE(page.shows(568, 120, kClassA)) << "class A on the page";
    EXPECT_FALSE(page.shows(568, 120, kClassB));

    const Screenshot half(shot(880));
    ASSERT_TRUE(half.ok());
    keep(880, "host-evolution-progress.png");
    EXPECT_TRUE(half.shows(420, 130, kBar)) << "the bar's first half is lit";
    EXPECT_TRUE(half.shows(500, 130, kBar));
    EXPECT_FALSE(half.shows(620, 130, kBar)) << "its second half is not";
    EXPECT_FALSE(half.shows(720, 130, kBar));

    const Screenshot after(shot(1110));
    ASSERT_TRUE(after.ok());
    keep(1110, "host-evolution-class-b.png");
    EXPECT_TRUE(after.shows(568, 120, kClassB)) << "class B after the close";

    const Screenshot table(shot(1130));
    ASSERT_TRUE(table.ok());
    keep(1130, "host-evolution-table.png");
    EXPECT_TRUE(table.shows(220, 369, kClassA)) << "A drawn";
    EXPECT_TRUE(table.shows(393, 369, kClassB)) << "B drawn";
    // C to E stand on the first row, F to J on the second; a silhouette's middle is 30 points up.
    const int silhouettes[][2] = {{566, 399}, {739, 399}, {912, 399}, {220, 185}, {393, 185}};
    for (const auto& s : silhouettes) {
        EXPECT_TRUE(table.shows(s[0], s[1] - 15, {0x37, 0x47, 0x4f}, 2)) << s[0] << "," << s[1];
    }

    EXPECT_NE(result.log.find("[java] JNIAchievement(102)"), std::string::npos) << result.log;
    EXPECT_NE(result.log.find("SceneChange 229 SCENE_STATE_WORLDMAP"), result.log.rfind("SceneChange 229 SCENE_STATE_WORLDMAP"))
        << "the back key went back to the world map";
    // Four slots at 3 broccoli each, 15 DNA, level 2.
    EXPECT_EQ(gameData(), (std::vector<int>{488, 485, 2}));
}
