// stage_sim: fights stages of the sample campaign in-process, without drawing, at the battle's
// fastest speed, with the simulator's player dragging through the battle scene's touch handling.
// One line a stage (won or lost, battle seconds, bases left); exit 1 when a stage is not won.
//
//   stage_sim [--assets DIR] [--from N] [--to N] [--unit-type T] [--seed S] [--tries K]
//             [--minutes M] [--quiet]
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SampleDataSheet.h"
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
    bool trace = false; // camp totals every 5 battle seconds, and the layout
};

struct Outcome {
    int state = IngameScene::kRunning;
    float battleSeconds = 0.0f;
    int ownBases = 0;
    int rivalBases = 0;
};

void touchScene(IngameScene* scene, const engine::Point& from, const engine::Point& to, int steps) {
    engine::Touch touch;
    touch.begin(1, from, from);
    scene->onTouchBegan(&touch);
    for (int k = 1; k <= steps; ++k) {
        const engine::Point p = from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps));
        touch.moveTo(p, p);
        scene->onTouchMoved(&touch);
    }
    scene->onTouchEnded(&touch);
}

void tapScene(IngameScene* scene, const engine::Point& at) {
    engine::Touch touch;
    touch.begin(1, at, at);
    if (scene->onTouchBegan(&touch)) scene->onTouchEnded(&touch);
}

Outcome fight(int stage, const Options& options, stagesim::StagePlayer& player) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(options.unitType));
    game->setDoStage(stage);
    game->startStage(stage, false);
    game->setStageInfo(stage);
    engine::Scene* scene = IngameScene::scene();
    IngameScene* battle = scene->getChildren().empty() ? nullptr : dynamic_cast<IngameScene*>(scene->getChildren().front());
    Outcome outcome;
    if (!battle) return outcome;
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    director->stepFrame(0.0f);
    game->setIngameSpd(true, 2);
    player.reset();
    if (options.trace) {
        for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
            const TESTIS_INFO& info = base->getTestisInfo();
            std::printf("  camp %d at %4.0f,%3.0f count %3.0f max %3d type %2d mode %d attack %d rule %d growth %d cut %d delay %d neutral %d/%d\n",
                        base->getTestisType(), base->getPosition().x, base->getPosition().y, base->getTestisCnt(), base->getMaxCnt(),
                        info.nTadpoleType, info.nAIMode, info.nAtkType, info.nTargetRule, info.nGrowCond, info.nCutRule, info.nAIDelay,
                        info.nNeutralCnt, info.nCaptureCnt);
        }
    }
    float nextTrace = 0.0f;
    const long frameCap = static_cast<long>(options.minutes * 60.0f * 60.0f / 4.0f);
    for (long frame = 0; frame < frameCap && battle->getEndState() == IngameScene::kRunning; ++frame) {
        if (frame % 10 == 0) {
            for (const stagesim::Gesture& g : player.decide()) {
                if (g.kind == stagesim::Gesture::Kind::Tap2) {
                    tapScene(battle, g.from);
                    tapScene(battle, g.to);
                } else {
                    touchScene(battle, g.from, g.to, 8);
                }
            }
        }
        director->stepFrame(1.0f / 60.0f);
        if (options.trace && battle->getBattleTime() >= nextTrace) {
            nextTrace += 5.0f;
            float counts[5] = {};
            int owned[5] = {};
            for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
                counts[base->getTestisType() % 5] += base->getTestisCnt();
                ++owned[base->getTestisType() % 5];
            }
            std::printf("  %5.1f s  player %d/%4.0f  neutral %d/%4.0f  rivals %d/%4.0f %d/%4.0f %d/%4.0f  lines %zu\n", battle->getBattleTime(),
                        owned[0], counts[0], owned[1], counts[1], owned[2], counts[2], owned[3], counts[3], owned[4], counts[4],
                        IngameLogicMgr::getInstance()->getVecConnectTestis().size());
        }
    }
    outcome.state = battle->getEndState();
    outcome.battleSeconds = battle->getBattleTime();
    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
        if (base->getTestisType() == TESTIS_TYPE_USER) ++outcome.ownBases;
        else if (base->getTestisType() != TESTIS_TYPE_NEUTRAL) ++outcome.rivalBases;
    }
    director->end();
    director->stepFrame(0.0f);
    IngameLogicMgr::getInstance()->clear();
    return outcome;
}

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
        options.unitType > 45 || options.tries < 1 || !(options.minutes > 0.0f)) {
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
    engine::FileUtils::getInstance().setSearchRoots({options.assets});
    engine::FileUtils::getInstance().setWritablePath(folder + "/");
    DefaultData::getInstance()->initDefaultData();
    if (!SQLite3Manager::getInstance()->initSQLite3Manager()) {
        std::fprintf(stderr, "stage_sim: the progress database could not be opened in %s\n", folder.c_str());
        return 2;
    }
    And_BackBtnMgr::getInstance()->setChkFlag(false);
    UserInfoMgr::getInstance()->setReview(false);
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
    director->getScheduler()->setTimeScale(1.0f);

    stagesim::StagePlayer player;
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
    for (int stage = options.from; stage <= options.to; ++stage) {
        Outcome outcome;
        int tries = 0;
        while (tries < options.tries && outcome.state != IngameScene::kWon) {
            ++tries;
            // The game's chances from a generator that gives the same battle on every machine,
            // whichever stages were fought before.
            engine::sys::setRandomSource(engine::sys::SeededRandom(options.seed * 1000003ull + static_cast<unsigned>(stage) * 31u +
                                                                   static_cast<unsigned>(tries)));
            outcome = fight(stage, options, player);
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
