// The game under faults: the checks the kill driver makes of a saved state, and a short kill schedule
// of the real host on one data folder, each kill followed by a look at the database and a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HostRun.h"
#include "KillRestart.h"
#include "TempFolder.h"

namespace {

using killrun::Progress;

// Stages 0 to 4 won: the reached stage is 5.
Progress started() {
    Progress p = Progress::firstRun();
    p.gold = 100;
    p.stage = 5;
    for (int s = 0; s < 5; ++s) p.stages[static_cast<std::size_t>(s)] = {30, 1, 30, 1};
    return p;
}

// A run's log as the game writes it: the lines its saves log first.
const char* kTributeLog =
    "WorldMapLayer: tribute of continent 0: 70 gold\n"
    "SQLite3Manager: GameData broccoli 0, dna 0, gold 170, stage 5, type 1\n"
    "SQLite3Manager: Tribute 0 at 126/11/1/10\n";

TEST(KillCheckTest, ASaveThatMustBeWholeIsFoundWholeOrNotAtAll) {
    const Progress before = started();
    Progress whole = before;
    whole.gold = 170;
    whole.tributes[0] = {126, 11, 1, 10};
    Progress goldOnly = before;
    goldOnly.gold = 170;
    Progress tributeOnly = before;
    tributeOnly.tributes[0] = {126, 11, 1, 10};
    Progress other = before;
    other.gold = 240; // the tribute twice

    struct Case {
        const char* name;
        const char* log;
        Progress after;
        const char* fault; // a part of the fault's text, "" for none
    } cases[] = {
        {"the grant saved", kTributeLog, whole, ""},
        {"the kill came before it", kTributeLog, before, ""},
        {"its gold without the collection", kTributeLog, goldOnly, "half of a save"},
        {"the collection's lines not all logged yet", "WorldMapLayer: tribute of continent 0: 70 gold\n"
                                                      "SQLite3Manager: GameData broccoli 0, dna 0, gold 170, stage 5, type 1\n",
         goldOnly, "half of a save"},
        {"a state the game never wrote", kTributeLog, other, "neither the last save"},
        {"the collection alone, no gold", kTributeLog, tributeOnly, "neither the last save"},
        {"a lone write lost by the kill", "SQLite3Manager: GameData broccoli 0, dna 0, gold 120, stage 6, type 1\n", before, ""},
        {"a write before the last one lost", "SQLite3Manager: GameData broccoli 0, dna 0, gold 120, stage 6, type 1\n"
                                             "SQLite3Manager: GameData broccoli 0, dna 0, gold 150, stage 6, type 1\n",
         before, "neither the last save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = killrun::checkCommitted(before, c.after, killrun::loggedWrites(c.log));
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.fault), std::string::npos) << problems[0];
        }
    }
}

TEST(KillCheckTest, AWinsReachedStageComesOnlyWithItsRecord) {
    const Progress before = started();
    const std::string log = "GAMEINFO_MGR->getDoStage() = 5\n"
                            "PopupIngameResult: saving stage 5: 3 stars, 100 gold to credit\n"
                            "SQLite3Manager: Stage 5 time 20, stars 3, last time 20, last stars 3\n"
                            "SQLite3Manager: GameData broccoli 0, dna 0, gold 100, stage 6, type 1\n";
    Progress whole = before;
    whole.stage = 6;
    whole.stages[5] = {20, 3, 20, 3};
    Progress recordOnly = before;
    recordOnly.stages[5] = {20, 3, 20, 3};
    Progress stageOnly = before; // the win's save kept, its result lost
    stageOnly.stage = 6;
    const struct {
        const char* name;
        Progress after;
        const char* fault; // "" for none
    } cases[] = {
        {"both saved", whole, ""},
        {"killed before the result", before, ""},
        {"the record without the reached stage", recordOnly, "half of a save"}, // and cleared at the reached one
        {"the reached stage without the record", stageOnly, "no record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems = killrun::checkProgress(c.after);
        for (const std::string& p : killrun::checkCommitted(before, c.after, killrun::loggedWrites(log))) {
            problems.push_back(p);
        }
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            std::string all;
            for (const std::string& p : problems) all += p + "\n";
            EXPECT_NE(all.find(c.fault), std::string::npos) << all;
        }
    }
}

TEST(KillCheckTest, ARestoreOfTheSaveJustMadeGivesItBack) {
    Progress before = started();
    before.stages[0] = {12, 3, 12, 3};
    before.tributes[0] = {126, 11, 1, 10};
    const std::string restore = "SQLite3Manager: saving all the progress\n"
                                "SQLite3Manager: GameData broccoli 0, dna 0, gold 100, stage 5, type 1\n"
                                "SQLite3Manager: Explo stamina 5 at 0/0/0/0\n";
    const std::string loaded = before.loadedLine() + "\n";
    Progress otherGold = before;
    otherGold.gold = 300;
    const struct {
        const char* name;
        std::string log;
        Progress after;
        const char* fault; // "" for none
    } cases[] = {
        {"restored and loaded again", restore + loaded, before, ""},
        {"killed inside the restore", restore, before, ""},
        {"a stage won after the restart", restore + loaded +
                                              "SQLite3Manager: GameData broccoli 0, dna 0, gold 100, stage 6, type 1\n",
         [&] { Progress p = before; p.stage = 6; return p; }(), ""},
        {"the restore writes other gold",
         "SQLite3Manager: saving all the progress\n"
         "SQLite3Manager: GameData broccoli 0, dna 0, gold 300, stage 5, type 1\n",
         otherGold, "writes other progress"},
        {"the restart loads other progress", restore + otherGold.loadedLine() + "\n", before, "loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = killrun::checkCommitted(before, c.after, killrun::loggedWrites(c.log));
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems[0].find(c.fault), std::string::npos) << problems[0];
        }
    }
}

TEST(KillCheckTest, OneStateOnItsOwnIsWholeAndInRange) {
    Progress cleared = started();
    cleared.stages[4] = {40, 2, 40, 2};
    Progress beyond = started();
    beyond.stages[5] = {40, 2, 40, 2};
    Progress half = started();
    half.stageRows = 120;
    Progress damaged = started();
    damaged.integrity = "*** in database main ***";
    Progress negative = started();
    negative.gold = -1;
    Progress resultLost = started(); // the reached stage saved at the win, the result never
    resultLost.stage = 6;
    const struct {
        const char* name;
        Progress p;
        const char* fault;
    } cases[] = {
        {"fresh", Progress::firstRun(), ""},
        {"a stage cleared below the reached one", cleared, ""},
        {"a stage cleared at the reached one", beyond, "cleared but the reached stage is 5"},
        {"first-run rows in part", half, "first-run rows in part"},
        {"a damaged file", damaged, "integrity_check"},
        {"gold below 0", negative, "below 0"},
        {"a win kept without its result", resultLost, "stage 5 lies below the reached stage 6 but has no record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = killrun::checkProgress(c.p);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems[0].find(c.fault), std::string::npos) << problems[0];
        }
    }
    // The start-up's log line of a progress names what the game loads.
    EXPECT_EQ(cleared.loadedLine(), "SQLite3Manager: loaded stage 5, broccoli 0, dna 0, gold 100, type 1, stamina 5, "
                                    "5 stages cleared with 6 stars, tributes none");
}

// A fresh folder: the tutorial won, Done, stage 1's pop-up, Start, stage 1 won, Done (the road of
// tests/roads/CampaignRoadTest.cpp without its pinch).
constexpr const char* kRoadScript =
    "320 tap 568 320\n"
    "480 drag 290 400 900 180 30\n"
    "1550 tap 568 558\n"
    "1880 tap 316 423\n"
    "1940 tap 323 565\n"
    "2060 drag 290 390 620 220 20\n"
    "2100 tap 47 42\n"
    "2102 tap 47 42\n"
    "2500 drag 290 390 900 510 20\n"
    "2700 drag 620 220 900 510 20\n"
    "3500 tap 568 558\n";

// From the world map of a folder past the tutorial: the tutorial continent, stage 1's pop-up, Start,
// stage 1 won, Done.
constexpr const char* kStage1Script =
    "320 tap 568 320\n"
    "490 tap 590 330\n"
    "510 tap 590 330\n"
    "720 tap 316 423\n"
    "780 tap 323 565\n"
    "900 drag 290 390 620 220 20\n"
    "940 tap 47 42\n"
    "942 tap 47 42\n"
    "1340 drag 290 390 900 510 20\n"
    "1540 drag 620 220 900 510 20\n"
    "2340 tap 568 558\n";

TEST(KillRestartTest, AShortScheduleOnTheCampaignsFirstRoadLosesNothing) {
    qmtest::TempFolder folder;
    folder.writeFile("road.txt", kRoadScript);
    folder.writeFile("stage1.txt", kStage1Script);
    killrun::Options options;
    options.hostProgram = QM_HOST_PROGRAM;
    options.environment = {"ASAN_OPTIONS=handle_segv=0:intercept_tls_get_addr=0:detect_leaks=1",
                           std::string("LSAN_OPTIONS=suppressions=") + QM_LSAN_SUPPRESSIONS + ":print_suppressions=0"};
    options.folder = folder.root();
    options.seed = 5;
    options.kills = 4;
    // A first run, a random time, the tutorial's result, stage 1's win.
    options.aims = {"first-run writes", "random", "stage result", "a win before its result"};
    options.randomMaxMs = 4000;
    options.momentTimeoutMs = 240000; // a loaded machine is slow; the runs end with their frames
    options.player = [&](int index, const Progress& now) {
        const bool tutorial = now.stage == 0;
        return std::vector<std::string>{"--headless", "--fixed-dt", "--seed", std::to_string(7 + index), "--frames",
                                        tutorial ? "3800" : "2600", "--script",
                                        folder.path(tutorial ? "road.txt" : "stage1.txt")};
    };
    options.progressLine = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    const killrun::Report report = killrun::run(options);
    std::printf("%s", report.summary().c_str());
    EXPECT_TRUE(report.faults.empty()) << report.summary();
    EXPECT_EQ(report.kills, 4);
    // Every start but one killed before its load compared what it loaded with the folder.
    EXPECT_GE(report.loadsChecked, report.runs - 2);
    EXPECT_EQ(report.momentsHit.at("stage result"), 1);
    EXPECT_EQ(report.momentsHit.at("a win before its result"), 1);
    EXPECT_EQ(report.momentsHit.at("first-run writes"), 1);
    EXPECT_TRUE(report.last.firstRunDone());
    // A kill at the tutorial's win or inside its result's save leaves it to play again: the reached
    // stage beyond it only with its record.
    EXPECT_EQ(report.last.stage >= 1, report.last.stages[0][0] > 0) << report.last.digest();
}

} // namespace
