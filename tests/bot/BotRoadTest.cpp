// The campaign bot's road on the real host program: from a fresh data folder through the
// tutorial battle and the whole tutorial continent, stage by stage from the continent's markers
// and the stage pop-up's Start, to the goal `--bot-until 4`. The report, the saved progress and
// the pictures the bot kept of the screens it reached are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "HostRun.h"

namespace {

using qmtest::Pixel;
using qmtest::Screenshot;

bool green(const Pixel& p) { return p.g > p.r + 40 && p.g > p.b + 20; }

// The first picture in `folder` whose name ends in `suffix` ("" when none).
std::string shot(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) return name;
    }
    return "";
}

TEST(BotRoadTest, FromAFreshFolderTheBotWinsTheTutorialContinent) {
    qmtest::HostRunner host;
    const std::string shots = host.path("shots");
    std::filesystem::create_directories(shots);
    qmtest::HostOptions options;
    options.seed = 7;
    options.clock = "2026-12-01 10:00:00";
    options.extra = "--bot 5 --bot-until 4 --bot-report " + host.path("report.txt") + " --bot-shots " + shots;
    const qmtest::HostResult run = host.run(options, "", 20000, {});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("bot: done: stage 4 won: the goal"), std::string::npos) << run.output;

    // The report: every stage of the continent won, in order, and the totals.
    const std::string report = qmtest::readFile(host.path("report.txt"));
    ASSERT_EQ(report.rfind("stage | result | seconds | stars | gold | try\n", 0), 0u) << report;
    size_t at = 0;
    for (int stage = 0; stage <= 4; ++stage) {
        at = report.find("\n" + std::to_string(stage) + " | won | ", at);
        EXPECT_NE(at, std::string::npos) << "stage " << stage << " won, after the stages before it:\n" << report;
    }
    EXPECT_NE(report.find("total: "), std::string::npos) << report;

    // Saved: stage 5 reached, a star or more on each stage of the continent.
    const std::string database = host.database();
    EXPECT_EQ(qmtest::hostdb::queryInt(database, "SELECT Stage FROM GameData"), 5);
    EXPECT_EQ(qmtest::hostdb::queryInt(database, "SELECT COUNT(*) FROM Stage WHERE Row <= 4 AND Star >= 1"), 5);

    // The pictures the bot kept, copied to the build folder to look at.
    const std::string continent = shot(shots, "-ContinentScene.png");
    const std::string won = shot(shots, "-stage-4-won.png");
    ASSERT_FALSE(continent.empty());
    ASSERT_FALSE(won.empty());
    qmtest::copyFile(continent, std::string(QM_BOT_OUTPUT_DIR) + "/bot-road-continent.png");
    qmtest::copyFile(won, std::string(QM_BOT_OUTPUT_DIR) + "/bot-road-stage4-won.png");
    // The continent after the tutorial battle: stage 0's marker cleared (green).
    const Screenshot markers(continent);
    ASSERT_TRUE(markers.ok());
    EXPECT_TRUE(green(markers.atWindow(192, 256)));
    // The last result: its first star lit.
    const Screenshot result(won);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.atWindow(453, 150).near(0xf1c40f, 24));
}

} // namespace
