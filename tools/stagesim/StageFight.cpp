// The simulator's fight: the battle scene of a stage built and run as the game runs it.
#include "StageFight.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "battle/IngameLogicMgr.h"
#include "battle/IngameScene.h"
#include "battle/Testis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "core/SQLite3Manager.h"
#include "core/UserInfoMgr.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"
#include "java/And_BackBtnMgr.h"

namespace stagesim {

// The second field of statm is the resident set in pages. With 4096-byte pages the factor is 4, so
// 500 pages give 2000 KB.
long residentKb() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

bool prepare(const std::string& assets, const std::string& writableFolder) {
    engine::FileUtils::getInstance().setSearchRoots({assets});
    // Set before the database is opened below, because the progress database lives in this folder.
    engine::FileUtils::getInstance().setWritablePath(writableFolder + "/");
    DefaultData::getInstance()->initDefaultData();
    if (!SQLite3Manager::getInstance()->initSQLite3Manager()) {
        std::fprintf(stderr, "stagesim: the progress database could not be opened in %s\n", writableFolder.c_str());
        return false;
    }
    And_BackBtnMgr::getInstance()->setChkFlag(false);
    UserInfoMgr::getInstance()->setReview(false);
    engine::Director* director = engine::Director::getInstance();
    // Gestures are given in these design points. BotPolicy flips y against the same 640 height, so
    // the two have to change together.
    director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
    director->getScheduler()->setTimeScale(1.0f);
    return true;
}

namespace {

// Plays a whole drag or cut within one call, with no frame stepped between its events. The last
// move has k equal to steps and so lands on `to`: with 8 steps over 80 points the moves fall at
// 10, 20 and so on to 80. With 0 steps the touch ends where it began.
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
    // The lift is sent only if the scene accepted the press.
    if (scene->onTouchBegan(&touch)) scene->onTouchEnded(&touch);
}

} // namespace

// Runs one battle from scene set-up to teardown. Each turn of the loop lets the player act if its
// finger is free, then steps one frame of 1/60 second, until the scene reports an end or the frame
// cap is reached.
Outcome fight(int stage, const FightOptions& options, BattlePolicy& player) {
    GameInfoMgr* game = GameInfoMgr::getInstance();
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(options.unitType));
    game->setDoStage(stage);
    game->startStage(stage, false);
    game->setStageInfo(stage);
    engine::Scene* scene = IngameScene::scene();
    // The battle is expected as the scene's first child. If it is absent or of another type, the
    // default Outcome comes back: state 2 with 0 frames, which differs from a real stalemate in
    // its frame count.
    IngameScene* battle = scene->getChildren().empty() ? nullptr : dynamic_cast<IngameScene*>(scene->getChildren().front());
    Outcome outcome;
    if (!battle) return outcome;
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    // A frame of zero length, run before the speed is set, the player reset and the camps traced.
    director->stepFrame(0.0f);
    game->setIngameSpd(true, 2);
    player.reset(options.attempt);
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
    int busy = 0; // frames the finger still needs for the last gestures
    // The limit is in battle minutes but the loop counts frames, taking four battle seconds to
    // each stepped second. The default 20 minutes gives 20 x 3600 / 4 = 18000 frames.
    const long frameCap = static_cast<long>(options.minutes * 60.0f * 60.0f / 4.0f);
    for (long frame = 0; frame < frameCap && battle->getEndState() == IngameScene::kRunning; ++frame) {
        if (busy > 0) {
            --busy;
        } else {
            for (const Gesture& g : player.decide()) {
                if (g.kind == Gesture::Kind::Tap2) {
                    tapScene(battle, g.from);
                    tapScene(battle, g.to);
                } else if (g.kind == Gesture::Kind::Tap) {
                    tapScene(battle, g.from);
                } else {
                    touchScene(battle, g.from, g.to, g.steps);
                }
                // Gestures are delivered at once, and the time a finger would need is paid for
                // afterwards by waiting. The current frame counts as the first, so a 10-frame drag
                // adds 9 and the next decision comes 10 frames after this one. Several gestures
                // from one decision add up; a 1-frame gesture adds nothing.
                busy += std::max(0, g.frames - 1);
            }
        }
        // The callback replaces the director's step, so it has to advance the battle itself.
        if (options.step) options.step(1.0f / 60.0f);
        else director->stepFrame(1.0f / 60.0f);
        ++outcome.frames;
        if (options.trace && battle->getBattleTime() >= nextTrace) {
            // Moves on by a fixed 5 seconds rather than from the current time, so the lines stay
            // tied to 0, 5, 10 and so on. If battle time leaps over several marks, the following
            // frames print one line each until it has caught up.
            nextTrace += 5.0f;
            float counts[5] = {};
            int owned[5] = {};
            for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
                // The camp type is the index: 0 is printed as the player, 1 as neutral and 2 to 4
                // as rivals.
                counts[base->getTestisType() % 5] += base->getTestisCnt();
                ++owned[base->getTestisType() % 5];
            }
            std::printf("  %5.1f s  player %d/%4.0f  neutral %d/%4.0f  rivals %d/%4.0f %d/%4.0f %d/%4.0f  lines %zu\n", battle->getBattleTime(),
                        owned[0], counts[0], owned[1], counts[1], owned[2], counts[2], owned[3], counts[3], owned[4], counts[4],
                        IngameLogicMgr::getInstance()->getVecConnectTestis().size());
        }
    }
    // Everything the outcome needs is read here, before the director ends the scene and the
    // registry of bases is cleared.
    outcome.state = battle->getEndState();
    outcome.battleSeconds = battle->getBattleTime();
    for (Testis* base : IngameLogicMgr::getInstance()->getVecTestis()) {
        if (base->getTestisType() == TESTIS_TYPE_USER) ++outcome.ownBases;
        else if (base->getTestisType() != TESTIS_TYPE_NEUTRAL) ++outcome.rivalBases;
    }
    director->end();
    director->stepFrame(0.0f);
    // The registry is a singleton that outlives this fight, so it is cleared before the next one
    // can start.
    IngameLogicMgr::getInstance()->clear();
    return outcome;
}

} // namespace stagesim
