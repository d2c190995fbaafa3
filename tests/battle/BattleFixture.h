// Shared set-up of the battle model tests: balancing tables set by hand, a seeded random source, a
// battle speed, a running scene with a field node that drives the model in the battle field's
// order, and bases made from records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/AITestis.h"
#include "ModelField.h"
#include "core/DefaultData.h"
#include "core/GameInfoMgr.h"
#include "battle/IngameLogicMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/SystemSeam.h"
#include "engine/scene/Scene.h"

namespace battletest {

constexpr float kFrame = 1.0f / 60.0f;

// Shape rows: grow and shrink thresholds, lines, production seconds, damage rate.
constexpr int kGrow[6] = {0, 10, 25, 45, 70, 100};
constexpr int kShrink[6] = {0, 8, 20, 38, 60, 88};
constexpr int kLines[6] = {3, 3, 3, 3, 3, 3};

// Class c holds at most 10 x c units.
inline int maxOfClass(int cls) { return 10 * cls; }

// Fills the balancing tables the battle reads with plain values.
inline void setBalancingTables() {
    DefaultData* data = DefaultData::getInstance();
    data->vecTestisClass.clear();
    for (int cls = 11; cls >= 1; --cls) data->vecTestisClass.push_back(maxOfClass(cls));
    data->vecTestisStat.assign(6, TESTIS_STAT());
    for (int i = 0; i < 6; ++i) {
        TESTIS_STAT& row = data->vecTestisStat[i];
        row.nGrowCnt = kGrow[i];
        row.nShrinkCnt = kShrink[i];
        row.nMaxLine = kLines[i];
        row.fProduceTime = 1.0f;
        row.fDamageRate = 1.0f;
    }
    data->vecTadpoleStat.assign(45, TADPOLE_STAT());
    for (int type = 1; type <= 45; ++type) {
        TADPOLE_STAT& row = data->vecTadpoleStat[type - 1];
        row.fStat[0] = 0.0f;                 // production add-on
        row.fStat[1] = 60.0f;                // speed
        row.fStat[2] = 0.5f;                 // emission interval
        row.fStat[3] = 1.0f;                 // line damage
        row.fStat[4] = 0.25f;                // computer focused-attack share
        row.fStat[5] = 2.0f;                 // focused-attack damage
        row.fStat[7] = 1.0f + 0.01f * type;  // assist amount
    }
}

// A base record: position, class, the count for its camp, unit type and computer rules.
inline TESTIS_INFO record(int x, int y, int cls, int count, int type = 1) {
    TESTIS_INFO info;
    info.nX = x;
    info.nY = y;
    info.nClass = cls;
    info.nStartCnt = count;
    info.nNeutralCnt = count;
    info.nTadpoleType = type;
    info.nAIMode = 1;
    info.nAtkType = 1;
    info.nTargetRule = 1;
    info.nGrowCond = 1;
    info.nCutRule = 4;
    info.nAIDelay = 0;
    return info;
}

// Counts calls of the win-test hook.
class WinCounter : public engine::Node {
public:
    void checkClear(engine::Ref* sender) {
        (void)sender;
        ++calls;
    }
    int calls = 0; // hook calls so far
};

// A wall of a fixed rectangle in its own space.
class TestWall : public engine::Node, public IngameWall {
public:
    explicit TestWall(const engine::Rect& box) : m_box(box) {}
    engine::Rect getObjectBox() override { return m_box; }
    engine::Node* getWallNode() override { return this; }

private:
    engine::Rect m_box; // obstacle rectangle in wall space
};

class BattleTest : public ::testing::Test {
public:
    // A base of `camp` on the field (z 2), registered.
    AITestis* addBase(TESTIS_TYPE camp, const TESTIS_INFO& info) {
        AITestis* base = AITestis::createTestis(camp, info);
        field->addChild(base, 2);
        IngameLogicMgr::getInstance()->addTestis(base);
        return base;
    }

    // The player's drag or the computer's request from one base to another; the line, if any.
    ConnectTestis* requestLine(Testis* from, Testis* to) {
        IngameLogicMgr::getInstance()->addConnectTestis(from, to, field);
        ConnectTestis* line = IngameLogicMgr::getInstance()->hasConnect(from, to);
        // Held for the test: the field drops a line as soon as nothing is left on it.
        if (line) m_lines.emplace_back(line);
        return line;
    }

protected:
    void SetUp() override {
        m_savedRoots = engine::FileUtils::getInstance().getSearchRoots();
        engine::FileUtils::getInstance().setSearchRoots({QM_SAMPLE_ASSETS_DIR});
        setBalancingTables();
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        IngameLogicMgr::getInstance()->clear();
        IngameLogicMgr::getInstance()->setWinHook(nullptr, nullptr);
        GameInfoMgr::getInstance()->setIngameSpd(true, 0);

        scene = engine::Scene::create();
        field = ModelField::create();
        scene->addChild(field);
        director->runWithScene(scene);
        director->stepFrame(0.0f);
        field->scheduleUpdate();
    }

    void TearDown() override {
        m_lines.clear();
        engine::Director* director = engine::Director::getInstance();
        director->end();
        director->stepFrame(0.0f);
        GameInfoMgr::getInstance()->setIngameSpd(false, 0);
        IngameLogicMgr::getInstance()->clear();
        IngameLogicMgr::getInstance()->setWinHook(nullptr, nullptr);
        engine::AutoreleasePool::current().drain();
        engine::FileUtils::getInstance().setSearchRoots(m_savedRoots);
    }

    TestWall* addWall(const engine::Rect& box, const engine::Point& position) {
        auto* wall = new TestWall(box);
        wall->init();
        wall->autorelease();
        wall->setPosition(position);
        field->addChild(wall, 2);
        IngameLogicMgr::getInstance()->addWall(wall);
        return wall;
    }

    // Runs n frames of real time dt (the director applies the global time scale).
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->stepFrame(dt);
    }

    engine::sys::ScopedRandomSource random{engine::sys::SeededRandom(20240607)};
    engine::Scene* scene = nullptr;  // the running scene
    ModelField* field = nullptr;     // the battle field of the test

private:
    std::vector<std::string> m_savedRoots; // file search roots before the test
    std::vector<engine::RefPtr<ConnectTestis>> m_lines; // every line the test asked for
};

} // namespace battletest

namespace battletest {

// A view that writes down what the base asks of it, so tests can see looks, tints and flashes.
class RecordingView : public TestisView {
public:
    explicit RecordingView(std::vector<std::string>* journal) : m_journal(journal) {}

    void initView(Testis* base, TESTIS_SHAPE shape, TESTIS_TYPE camp) override {
        m_pBody = engine::Node::create();
        base->addChild(m_pBody, 10);
        note("init " + std::to_string(shape) + " " + std::to_string(camp));
    }
    engine::Node* getBodyNode() override { return m_pBody; }
    void setBodyCamp(TESTIS_TYPE camp) override { note("camp " + std::to_string(camp)); }
    void setTestisType(TESTIS_SHAPE shape, TESTIS_TYPE camp) override {
        note("type " + std::to_string(shape) + " " + std::to_string(camp));
    }
    void changedData() override {}
    void setBodyAni(int animation) override {
        m_nAni = animation;
        note("ani " + std::to_string(animation));
    }
    int getBodyAni() const override { return m_nAni; }
    void setSelected(bool selected) override { note(selected ? "selected" : "deselected"); }
    void unselectAni() override { note("unselectAni"); }
    bool isTouch(const engine::Point& point) override { return point.x == 1.0f; }
    engine::Rect getBodyBox() override { return engine::Rect(-38, -38, 77, 77); }
    float getBodyScale() const override { return 1.0f; }
    void updateBody(float dt) override { (void)dt; }
    void updateGauge(float dt) override { (void)dt; }
    void setGaugeHue(float hue, TESTIS_TYPE camp) override {
        note("gauge " + std::to_string(static_cast<int>(hue)) + " " + std::to_string(camp));
    }
    void setGaugeShape(TESTIS_SHAPE shape) override { (void)shape; }
    void setGaugeVisible(bool visible) override { note(visible ? "gauge shown" : "gauge hidden"); }
    void resetGaugeAni() override { note("gauge reset"); }
    void addTestisInfo(engine::Node* parent) override { (void)parent; }
    void changeTestisType() override { note("info type"); }
    void viewTestisInfo(const engine::Point& position) override { (void)position; }
    void hideTestisInfo() override {}
    void showBoom(engine::Node* parent, const engine::Point& position, float rotation, float scale) override {
        (void)parent;
        (void)scale;
        note("boom " + std::to_string(static_cast<int>(position.x)) + " " + std::to_string(static_cast<int>(rotation)));
    }
    void showImpact(int animation, float rotation, float scale) override {
        (void)rotation;
        (void)scale;
        note("impact " + std::to_string(animation));
    }

private:
    void note(const std::string& line) { m_journal->push_back(line); }
    std::vector<std::string>* m_journal; // where the calls go
    engine::Node* m_pBody = nullptr;     // stands in for the body sprite (a child of the base)
    int m_nAni = 0;                      // the body animation last set
};

// Gives every base made in its scope a recording view writing to one journal.
class ScopedRecordingViews {
public:
    explicit ScopedRecordingViews(std::vector<std::string>* journal) {
        TestisView::setFactory([journal](Testis*) { return std::make_unique<RecordingView>(journal); });
    }
    ~ScopedRecordingViews() { TestisView::setFactory({}); }
    ScopedRecordingViews(const ScopedRecordingViews&) = delete;
    ScopedRecordingViews& operator=(const ScopedRecordingViews&) = delete;
};

} // namespace battletest
