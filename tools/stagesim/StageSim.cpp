// stage_sim: fights stages of the sample campaign in-process, without drawing, at the battle's
// fastest speed, with the simulator's player dragging through the battle scene's touch handling.
// One line a stage (won or lost, battle seconds, bases left); exit 1 when a stage is not won.
//
//   stage_sim [--assets DIR] [--from N] [--to N] [--unit-type T] [--seed S] [--tries K]
//             [--minutes M] [--planner sim|bot] [--rounds R] [--resident] [--trace] [--quiet]
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SampleDataSheet.h"
#include "StageFight.h"
#ifdef QM_STAGESIM_BOT
#include "BotPolicy.h"
#endif
#include "StagePlayer.h"
#include "battle/IngameLogicMgr.h"
#include "battle/IngameScene.h"
#include "battle/Testis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "core/UserInfoMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"
#include "java/And_BackBtnMgr.h"

namespace {

struct Options {
    std::string assets = QM_SAMPLE_ASSETS_DIR;
    int from = 0;
    int to = DefaultData::kStageCount - 1;
    int unitType = 1;
    unsigned seed = 1;
    int tries = 3;
    float minutes = 20.0f; // battle minutes before a stage counts as a stalemate
    bool quiet = false;
    bool botPlanner = false; // the host bot's battle planner instead of the simulator's player
    bool trace = false; // camp totals every 5 battle seconds, and the layout
    int rounds = 1;     // times the stage range is fought (a leak grows with them)
    bool resident = false; // the resident size after each continent
};


bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "stage_sim: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        const char* value = nullptr;
        if (arg == "--quiet") options.quiet = true;
        else if (arg == "--trace") options.trace = true;
        else if (arg == "--resident") options.resident = true;
        else if (arg == "--planner" && (value = next("--planner")) && (std::strcmp(value, "bot") == 0 || std::strcmp(value, "sim") == 0)) {
#ifdef QM_STAGESIM_BOT
            options.botPlanner = std::strcmp(value, "bot") == 0;
#else
            if (std::strcmp(value, "bot") == 0) {
                std::fprintf(stderr, "stage_sim: built without the host's bot\n");
                return false;
            }
#endif
        }
        else if (arg == "--rounds" && (value = next("--rounds"))) options.rounds = std::atoi(value);
        else if (arg == "--assets" && (value = next("--assets"))) options.assets = value;
        else if (arg == "--from" && (value = next("--from"))) options.from = std::atoi(value);
        else if (arg == "--to" && (value = next("--to"))) options.to = std::atoi(value);
        else if (arg == "--unit-type" && (value = next("--unit-type"))) options.unitType = std::atoi(value);
        else if (arg == "--seed" && (value = next("--seed"))) options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        else if (arg == "--tries" && (value = next("--tries"))) options.tries = std::atoi(value);
        else if (arg == "--minutes" && (value = next("--minutes"))) options.minutes = static_cast<float>(std::atof(value));
        else {
            std::fprintf(stderr, "stage_sim: unknown or incomplete option %s\n", arg.c_str());
            return false;
        }
    }
    if (options.from < 0 || options.to >= DefaultData::kStageCount || options.from > options.to || options.unitType < 1 ||
        options.unitType > 45 || options.tries < 1 || options.rounds < 1 || !(options.minutes > 0.0f)) {
        std::fprintf(stderr, "stage_sim: stages 0-%d, unit type 1-45, tries and minutes above 0\n", DefaultData::kStageCount - 1);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;

    char folderName[] = "/tmp/stage_sim.XXXXXX";
    if (!mkdtemp(folderName)) {
        std::perror("stage_sim: mkdtemp");
        return 2;
    }
    const std::string folder = folderName;
    engine::AutoreleasePool pool;
    engine::setLogSink([](std::string_view) {});
    if (!stagesim::prepare(options.assets, folder)) return 2;
    stagesim::FightOptions fightOptions;
    fightOptions.unitType = options.unitType;
    fightOptions.minutes = options.minutes;
    fightOptions.trace = options.trace;

    stagesim::StagePlayer simPlayer;
    std::unique_ptr<stagesim::BattlePolicy> botPlayer;
#ifdef QM_STAGESIM_BOT
    if (options.botPlanner) botPlayer = std::make_unique<stagesim::BotPolicy>(options.seed);
#endif
    stagesim::BattlePolicy& player = botPlayer ? *botPlayer : static_cast<stagesim::BattlePolicy&>(simPlayer);
    int lost = 0;
    // Per continent of the sample campaign: stages fought, won at the first try, battle seconds of
    // the wins, own bases left at the wins.
    struct Tally {
        int stages = 0, firstTry = 0, wins = 0;
        double seconds = 0.0, ownLeft = 0.0;
    };
    std::vector<Tally> tally(datasheet::kContinentCount);
    auto continentOf = [](int stage) {
        int c = 0;
        while (c + 1 < datasheet::kContinentCount && stage >= datasheet::kStagesPerContinent[c]) stage -= datasheet::kStagesPerContinent[c++];
        return c;
    };
    for (int round = 0; round < options.rounds; ++round)
    for (int stage = options.from; stage <= options.to; ++stage) {
        stagesim::Outcome outcome;
        int tries = 0;
        while (tries < options.tries && outcome.state != IngameScene::kWon) {
            ++tries;
            // The game's chances from a generator that gives the same battle on every machine,
            // whichever stages were fought before.
            engine::sys::setRandomSource(engine::sys::SeededRandom(options.seed * 1000003ull + static_cast<unsigned>(stage) * 31u +
                                                                   static_cast<unsigned>(tries)));
            fightOptions.attempt = tries;
            outcome = stagesim::fight(stage, fightOptions, player);
        }
        const char* word = outcome.state == IngameScene::kWon ? "won" : outcome.state == IngameScene::kLost ? "lost" : "stalemate";
        if (outcome.state != IngameScene::kWon) ++lost;
        Tally& t = tally[static_cast<std::size_t>(continentOf(stage))];
        ++t.stages;
        if (outcome.state == IngameScene::kWon) {
            ++t.wins;
            t.firstTry += tries == 1 ? 1 : 0;
            t.seconds += outcome.battleSeconds;
            t.ownLeft += outcome.ownBases;
        }
        if (options.resident && (stage == options.to || continentOf(stage + 1) != continentOf(stage))) {
            std::printf("round %d continent %d resident %ld kB\n", round, continentOf(stage), stagesim::residentKb());
            std::fflush(stdout);
        }
        if (!options.quiet || outcome.state != IngameScene::kWon) {
            std::printf("stage %3d %-9s tries %d battle %6.1f s own %d rivals %d\n", stage, word, tries, outcome.battleSeconds,
                        outcome.ownBases, outcome.rivalBases);
            std::fflush(stdout);
        }
    }
    std::printf("continent stages first-try won  battle-s(won) own-left(won)\n");
    for (std::size_t c = 0; c < tally.size(); ++c) {
        const Tally& t = tally[c];
        if (t.stages == 0) continue;
        std::printf("%9zu %6d %9d %4d %13.1f %13.1f\n", c, t.stages, t.firstTry, t.wins, t.wins ? t.seconds / t.wins : 0.0,
                    t.wins ? t.ownLeft / t.wins : 0.0);
    }
    std::printf("%d of %d stages not won (unit type %d)\n", lost, options.to - options.from + 1, options.unitType);
    SQLite3Manager::getInstance()->closeDatabase();
    std::remove((folder + "/QMV.Vexlo").c_str());
    rmdir(folder.c_str());
    return lost == 0 ? 0 : 1;
}
