// The campaign bot's errands on the real host program, headless with a fixed frame step: from a
// folder the game's own first run made, at reached stage 21 with broccoli but no DNA. On the world
// map the bot collects both cleared continents' tributes after their videos, visits the option
// pop-up, saves to the cloud and restores that save (the game restarts at the title), buys DNA in
// the shop and evolves; in a second run it explores the cave of stage 21's continent. Each errand
// shows in the bot's lines and report, the stand-in's calls and the database; the pictures the
// errands took are checked by pixel and kept in the build folder as errand-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostRun.h"
#include "core/CloudSave.h"

namespace {

using qmtest::Screenshot;

constexpr int kDnaPurple = 0xab47bc; // the DNA cell of the cave's find

qmtest::HostOptions errandOptions(long seed) {
    qmtest::HostOptions options;
    options.seed = seed;
    options.clock = "2026-03-15 12:30:00";
    // The stand-in's answers: every video rewards, every purchase goes through.
    options.java = {"language=en", "video=reward", "purchase=success"};
    return options;
}

// The number after `key` in the first line of `text` that holds `after`, -1 when there is none.
int numberAfter(const std::string& text, const std::string& after, const std::string& key) {
    const size_t line = text.find(after);
    if (line == std::string::npos) return -1;
    const size_t at = text.find(key, line);
    const size_t end = text.find('\n', line);
    if (at == std::string::npos || (end != std::string::npos && at > end)) return -1;
    return std::atoi(text.c_str() + at + key.size());
}

// The text after the last "-> " of the line that holds `at`.
std::string afterArrow(const std::string& text, size_t at) {
    if (at == std::string::npos) return "";
    const size_t end = std::min(text.find('\n', at), text.size());
    const size_t arrow = text.rfind("-> ", end);
    if (arrow == std::string::npos || arrow < at) return "";
    return text.substr(arrow + 3, end - arrow - 3);
}

class ErrandHostRunTest : public ::testing::Test {
protected:
    void keep(const std::string& name) const {
        qmtest::copyFile(host.path("shots/" + name + ".png"), std::string(QM_ERRAND_OUTPUT_DIR) + "/errand-" + name + ".png");
    }
    std::string row(const char* sql) const { return qmtest::hostdb::queryRow(host.database(), sql); }
    // A folder the game's first run made, then reached stage 21 (stages 0-20 at three stars) with
    // broccoli, gold and no DNA; then the bot with `errands` for `frames` frames, the game's random
    // source from `seed`, its pictures in shots/ and its report in report.txt.
    qmtest::HostResult play(const std::string& errands, long frames, long seed = 7) const {
        qmtest::HostOptions options = errandOptions(seed);
        const ::testing::AssertionResult made =
            host.prepareData(options, "UPDATE GameData SET Stage = 21, Bro = 500, Dna = 0, Gold = 3000;"
                                      "UPDATE Stage SET Time = 30, Star = 3, LastTime = 30, LastStar = 3 WHERE Row < 21;");
        if (!made) {
            ADD_FAILURE() << made.message();
            return {};
        }
        std::filesystem::create_directories(host.path("shots"));
        options.extra = "--bot 3 --bot-errands " + errands + " --bot-shots '" + host.path("shots") + "' --bot-report '" +
                        host.path("report.txt") + "'";
        return host.run(options, "", frames, {});
    }

    qmtest::HostRunner host;
};

TEST_F(ErrandHostRunTest, TributesOptionsCloudShopAndEvolutionFromTheWorldMap) {
    const qmtest::HostResult run = play("tribute,options,cloud,shop,evolution", 2250);
    // The run ends by its frames, on the world map after the evolution.
    ASSERT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("bot: the frames ran out before the goal"), std::string::npos) << run.output;
    const std::vector<std::string> pictures = {"tribute-collecting", "options-open", "options-language", "cloud-saved",
                                               "cloud-restored",     "shop-bought",  "evolution-result"};
    for (const std::string& name : pictures) {
        EXPECT_TRUE(std::filesystem::exists(host.path("shots/" + name + ".png"))) << name << "\n" << run.output;
        keep(name);
    }

    // The report names every errand after the (empty) table of stages; no other trip was made.
    const std::string report = qmtest::readFile(host.path("report.txt"));
    ASSERT_NE(report.find("errands:\n"), std::string::npos) << report;
    for (const char* errand : {"tribute", "options", "cloud", "shop", "evolution"}) {
        EXPECT_NE(report.find(std::string(": ") + errand + ": "), std::string::npos) << errand << "\n" << report;
    }
    EXPECT_EQ(report.find(": exploration: "), std::string::npos) << report;

    // Tributes: both cleared continents, each after its rewarded video; their rows hold now
    // (years since 1900, month from 0, day, hour) and the gold was paid.
    EXPECT_EQ(run.count("[java] RequestRewardedVideoAdShowFunc()"), 2u) << run.log;
    for (const char* continent : {"continent 0 after its video", "continent 1 after its video"}) {
        EXPECT_NE(run.output.find(std::string("errand tribute: tribute of ") + continent), std::string::npos) << run.output;
    }
    EXPECT_EQ(row("SELECT Year, Mon, Day, Hour FROM Tribute WHERE Row = 0"), "126|2|15|12");
    EXPECT_EQ(row("SELECT Year, Mon, Day, Hour FROM Tribute WHERE Row = 1"), "126|2|15|12");
    const int goldAfterTributes = std::atoi(afterArrow(run.output, run.output.rfind("errand tribute: tribute of")).c_str());
    EXPECT_GT(goldAfterTributes, 3800) << run.output;
    EXPECT_EQ(row("SELECT Gold FROM GameData"), std::to_string(goldAfterTributes));

    // Options: a switch pressed and pressed back, a language and back, OK: nothing changed.
    EXPECT_NE(run.output.find("errand options: closed with OK"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("errand options: language back to 0"), std::string::npos) << run.output;
    EXPECT_EQ(row("SELECT EffOp, BgmOp, VibOp FROM Option"), "1|1|1");
    EXPECT_EQ(qmtest::readFile(host.path("data/lang.dat")), std::string(4, '\0'));

    // The cloud: the game's own blob went to the stand-in, which kept it; the restore read it
    // back and the game started again at the title with the same progress.
    EXPECT_EQ(run.count("save intVal dostage = 21"), 1u) << run.log;
    EXPECT_EQ(run.count("[java] JNIGoogleSave(4254 bytes)"), 1u) << run.log;
    EXPECT_EQ(run.count("[java] startCloudRestore(bot-"), 1u) << run.log;
    EXPECT_TRUE(run.logged("GAMEINFO_MGR->loadDataSize = 4254")) << run.log;
    EXPECT_EQ(qmtest::countOf(run.output, "screen SCENE_STATE_LOGIN (LoginScene)"), 2u) << run.output;
    EXPECT_NE(run.output.find("errand cloud: the game restarted at the title"), std::string::npos) << run.output;
    const std::string blob = qmtest::readFile(host.path("data/cloud_save.bin"));
    CloudSaveData saved;
    ASSERT_TRUE(CloudSave::read(reinterpret_cast<const std::uint8_t*>(blob.data()), static_cast<int>(blob.size()), saved));
    EXPECT_EQ(saved.doStage, 21);
    EXPECT_EQ(saved.gold, goldAfterTributes);
    EXPECT_EQ(saved.broccoli, 500);
    EXPECT_EQ(saved.stages[20][0], 30); // its best time

    // The shop: one purchase of DNA, credited and saved.
    EXPECT_EQ(run.count("[java] JNISendCashBuy("), 1u) << run.log;
    const int dnaBought = numberAfter(run.output, "errand shop: bought:", "-> broccoli 500, dna ");
    EXPECT_GT(dnaBought, 0) << run.output;

    // Evolution: slots paid in broccoli, the attempt in DNA, the unit type saved.
    const size_t evolved = run.output.find("errand evolution: succeeded: type 1 -> 2");
    const size_t failed = run.output.find("errand evolution: failed: type 1 -> 1");
    ASSERT_TRUE(evolved != std::string::npos || failed != std::string::npos) << run.output;
    const std::string after = afterArrow(run.output, evolved != std::string::npos ? evolved : failed);
    EXPECT_EQ(row("SELECT Lv FROM GameData"), evolved != std::string::npos ? "2" : "1");
    EXPECT_LT(numberAfter(after, "", "broccoli "), 500);
    EXPECT_LT(numberAfter(after, "", "dna "), dnaBought);

    // The pictures. The option pop-up: its switches green (on), its language label; the arrow
    // relabels it.
    const Screenshot open(host.path("shots/options-open.png"));
    const Screenshot language(host.path("shots/options-language.png"));
    ASSERT_TRUE(open.ok() && language.ok());
    for (const auto& [x, y] : {std::pair{458, 412}, std::pair{458, 367}, std::pair{702, 412}}) {
        EXPECT_GT(open.atDesign(x, y).g, open.atDesign(x, y).r + 60) << x << "," << y;
    }
    EXPECT_GT(open.lightInDesign(520, 485, 616, 527), 30) << "English";
    EXPECT_GT(language.differences(open, 520, 485, 616, 527), 50) << "another language's name";
    // The cloud's two messages over the world map, each its own text.
    const Screenshot saved_(host.path("shots/cloud-saved.png"));
    const Screenshot restored(host.path("shots/cloud-restored.png"));
    ASSERT_TRUE(saved_.ok() && restored.ok());
    EXPECT_GT(saved_.lightInDesign(240, 290, 840, 350), 100);
    EXPECT_GT(restored.lightInDesign(240, 290, 840, 350), 100);
    EXPECT_GT(restored.differences(saved_, 240, 290, 840, 350), 100);
    // The shop's message over the DNA tab.
    const Screenshot bought(host.path("shots/shop-bought.png"));
    ASSERT_TRUE(bought.ok());
    EXPECT_GT(bought.lightIn(240, 300, 600, 340), 300) << "Purchase completed.";
    // The evolution's result: its bar filled to the end.
    const Screenshot result(host.path("shots/evolution-result.png"));
    ASSERT_TRUE(result.ok());
    for (int x : {400, 560, 720}) {
        const qmtest::Pixel bar = result.atWindow(x, 510);
        EXPECT_TRUE(bar.r < 80 && bar.g > 180 && bar.b > 200) << x << ": " << bar.r << "," << bar.g << "," << bar.b;
    }
    // The tribute of continent 1 flying: its gold figure beside the marker.
    const Screenshot tribute(host.path("shots/tribute-collecting.png"));
    ASSERT_TRUE(tribute.ok());
    int gold = 0;
    for (int y = 315; y < 352; ++y) {
        for (int x = 620; x < 690; ++x) {
            const qmtest::Pixel p = tribute.atWindow(x, y);
            gold += p.r > 200 && p.g > 180 && p.b < 140;
        }
    }
    EXPECT_GT(gold, 100);
}

TEST_F(ErrandHostRunTest, TheCaveOfTheReachedStagesContinentWhenStaminaAllows) {
    // The player enters stage 21's continent from the world map; on its screen the errand taps
    // the cave, makes its stamina runs and goes back to the world map.
    // With this seed the cave's roll finds DNA.
    constexpr long kDnaSeed = 5;
    const qmtest::HostResult run = play("exploration", 1400, kDnaSeed);
    ASSERT_EQ(run.exitCode, 1) << run.output;
    keep("exploration-found");
    EXPECT_NE(run.output.find("screen SCENE_STATE_EXPLORATION (ExplorationScene)"), std::string::npos) << run.output;
    // The cave of stage 21's continent: one run paid with stamina (refilled to 5 at the visit, the
    // hour's stamp saved), its find credited.
    EXPECT_NE(run.output.find("errand exploration: run 1: stamina 5 -> 4"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("errand exploration: back on SCENE_STATE_WORLDMAP after 1 run(s)"), std::string::npos)
        << run.output;
    EXPECT_EQ(row("SELECT Stamina, StaminaDateY, StaminaDateM, StaminaDateD, StaminaDateH FROM Explo"), "4|126|2|15|12");
    const std::string found = afterArrow(run.output, run.output.find("errand exploration: run 1:"));
    EXPECT_EQ(row("SELECT Bro, Dna FROM GameData"),
              std::to_string(numberAfter(found, "", "broccoli ")) + "|" + std::to_string(numberAfter(found, "", "dna ")));
    EXPECT_EQ(numberAfter(found, "", "broccoli "), 500);
    EXPECT_GT(numberAfter(found, "", "dna "), 0) << "DNA was found";

    // The cave's find: the DNA cell in the middle, OK below it.
    const Screenshot cave(host.path("shots/exploration-found.png"));
    ASSERT_TRUE(cave.ok());
    const qmtest::Pixel middle = cave.atWindow(568, 320);
    EXPECT_TRUE(middle.near(kDnaPurple, 24)) << middle.r << "," << middle.g << "," << middle.b;
    EXPECT_TRUE(cave.atWindow(520, 490).near(0x3a7bd5, 40)) << "OK";
}

} // namespace
