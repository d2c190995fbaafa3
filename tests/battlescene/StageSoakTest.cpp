// A whole battle of a late sample stage (three computer camps, walls, hazard items) played to its
// end by the camps and the stage simulator's player at the fastest speed, with the registry's invariants
// checked along the way. Under the sanitizer build this is the scene's soak: every unit, line,
// item and focused attack made and destroyed in a real battle passes through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "StagePlayer.h"
#include "battle/ConnectTestis.h"
#include "battle/Estrogen.h"
#include "battle/IngameLogicMgr.h"
#include "battle/TadpoleNode.h"
#include "battle/Testis.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "engine/platform/Director.h"

namespace {

using engine::Point;

// The sample stages with bases of all three computer camps, walls and hazard items.
std::vector<int> stagesWithEverything() {
    DefaultData* data = DefaultData::getInstance();
    std::vector<int> stages;
    for (int stage = 0; stage < DefaultData::kStageCount; ++stage) {
        data->readStageData(stage);
        bool camps = true;
        for (int camp = TESTIS_TYPE_COM2; camp <= TESTIS_TYPE_COM4; ++camp) camps &= !data->getStageTestisList(camp)->empty();
        if (camps && !data->vecWallInfo.empty() && !data->vecEstrogenInfo.empty()) stages.push_back(stage);
    }
    return stages;
}

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class StageSoakTest : public bstest::SceneFixture {
protected:
    // The player: the stage simulator's, which takes the cheapest base with every free line and
    // goes round walls with focused attacks, through the scene's touch handling.
    void playerTurn() {
        for (const stagesim::Gesture& g : m_player.decide()) {
            switch (g.kind) {
            case stagesim::Gesture::Kind::Tap2:
                tap(g.from);
                tap(g.to);
                break;
            case stagesim::Gesture::Kind::Tap: tap(g.from); break;
            default: drag(g.from, g.to); break;
            }
        }
    }
    // What must hold at any frame of a battle.
    void checkInvariants(int frame) {
        IngameLogicMgr* registry = IngameLogicMgr::getInstance();
        const std::vector<Testis*> bases = registry->getVecTestis();
        auto known = [&](const Testis* base) { return std::find(bases.begin(), bases.end(), base) != bases.end(); };
        for (Testis* base : bases) {
            ASSERT_GE(base->getTestisType(), TESTIS_TYPE_USER) << "frame " << frame;
            ASSERT_LE(base->getTestisType(), TESTIS_TYPE_COM4) << "frame " << frame;
            ASSERT_TRUE(std::isfinite(base->getTestisCnt())) << "frame " << frame;
            ASSERT_GE(base->getTestisCnt(), 0.0f) << "frame " << frame;
            ASSERT_TRUE(finite(base->getPosition())) << "frame " << frame;
            ASSERT_GE(base->getConnectCnt(), 0) << "frame " << frame;
            ASSERT_NE(base->getParent(), nullptr) << "a base in the registry is on the field, frame " << frame;
        }
        for (ConnectTestis* line : registry->getVecConnectTestis()) {
            ASSERT_TRUE(known(line->getFrom()) && known(line->getTo())) << "a line between bases of the battle, frame " << frame;
            ASSERT_NE(line->getFrom(), line->getTo()) << "frame " << frame;
            for (const auto* units : {&line->getForwardUnits(), &line->getBackwardUnits()}) {
                for (TadpoleNode* unit : *units) {
                    ASSERT_TRUE(finite(unit->getPosition())) << "frame " << frame;
                    ASSERT_NE(unit->getParent(), nullptr) << "a unit on its way is on the field, frame " << frame;
                }
            }
        }
        for (TadpoleNode* unit : registry->getVecGrpTadpole()) {
            ASSERT_TRUE(finite(unit->getPosition())) << "frame " << frame;
        }
        for (Estrogen* item : registry->getVecEstrigen()) {
            ASSERT_GE(item->getCnt(), 0) << "frame " << frame;
            ASSERT_TRUE(finite(item->getPosition())) << "frame " << frame;
        }
        ASSERT_GE(m_scene->getBattleTime(), m_lastClock) << "the battle clock never runs back, frame " << frame;
        m_lastClock = m_scene->getBattleTime();
    }

    // Ends the running battle scene as the next scene would, and empties the registry.
    void leave() {
        engine::Director::getInstance()->end();
        engine::Director::getInstance()->stepFrame(0.0f);
        IngameLogicMgr::getInstance()->clear();
        EXPECT_TRUE(IngameLogicMgr::getInstance()->getVecTestis().empty());
        m_scene = nullptr;
    }

    float m_lastClock = 0.0f; // the battle clock at the last check
    stagesim::StagePlayer m_player;
};

TEST_F(StageSoakTest, LateStagesAreFoughtToTheirEndWithEveryInvariantHolding) {
    const std::vector<int> stages = stagesWithEverything();
    ASSERT_FALSE(stages.empty()) << "the sample campaign has stages with every computer camp, walls and hazard items";
    // Up to 15 real minutes a battle at four times the battle speed; a sample battle ends well
    // before.
    constexpr int kFrameCap = 60 * 60 * 15;
    std::size_t handOffs = 0, won = 0;
    for (int stage : stages) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        start(stage, stage);
        GameInfoMgr::getInstance()->setIngameSpd(true, 2);
        m_lastClock = 0.0f;
        m_player.reset();
        int frame = 0;
        std::size_t mostLines = 0, mostUnits = 0;
        for (; frame < kFrameCap && m_scene->getEndState() == 2; ++frame) {
            playerTurn();
            frames(1);
            if (frame % 30 == 0) {
                checkInvariants(frame);
                if (HasFatalFailure()) return;
                IngameLogicMgr* registry = IngameLogicMgr::getInstance();
                std::size_t units = registry->getVecGrpTadpole().size();
                for (ConnectTestis* line : registry->getVecConnectTestis()) {
                    units += line->getForwardUnits().size() + line->getBackwardUnits().size();
                }
                mostLines = std::max(mostLines, registry->getVecConnectTestis().size());
                mostUnits = std::max(mostUnits, units);
            }
        }
        ASSERT_NE(m_scene->getEndState(), 2) << "the battle ended within " << kFrameCap << " frames";
        EXPECT_GE(mostLines, 3u) << "the camps fought";
        EXPECT_GE(mostUnits, 20u);

        // Decided once: the camps that are left go on through the delay and the hand-off, nothing
        // changes the outcome, and the result is handed over once.
        const int decided = m_scene->getEndState();
        won += decided == 0 ? 1 : 0;
        for (int i = 0; i < 60 * 4; ++i) {
            frames(1);
            if (i % 30 == 0) {
                checkInvariants(frame + i);
                if (HasFatalFailure()) return;
            }
        }
        EXPECT_EQ(m_scene->getEndState(), decided);
        EXPECT_EQ(m_log->count("IngameScene: battle over"), ++handOffs);
        leave();
    }
    std::printf("%zu late stages fought to their end, %zu won by the simulated player\n", stages.size(), won);
}

} // namespace
