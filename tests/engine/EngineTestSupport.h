// Shared helpers of the engine tests: a fixture that leaves the director as it found it, and small
// node classes that record what the engine does to them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

// Every test starts with an idle director (no scene, nothing scheduled, time scale 1, the design
// resolution as the game sets it) and ends by ending it, so nothing leaks into the next test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        director()->setFrameSize(engine::Size(1136.0f, 640.0f));
        director()->getScheduler()->setTimeScale(1.0f);
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        director()->end();
        director()->stepFrame(0.0f);
        director()->getScheduler()->setTimeScale(1.0f);
        engine::AutoreleasePool::current().drain();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    // Where recording nodes write; a member so that it outlives the scene torn down in TearDown.
    std::vector<std::string> journal;
    // Runs n frames of dt.
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director()->stepFrame(dt);
    }
};

// A node that writes its life-cycle calls and updates into a shared journal.
class JournalNode : public engine::Node {
public:
    JournalNode(std::vector<std::string>* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = new JournalNode(journal, name);
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("didFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }
    void update(float dt) override {
        (void)dt;
        note("update");
    }
    void tick(float dt) {
        (void)dt;
        note("tick");
    }
    void note(const std::string& what) {
        if (m_journal) m_journal->push_back(m_name + ":" + what);
    }

private:
    std::vector<std::string>* m_journal; // where calls are written
    std::string m_name;                  // prefix of this node's entries
};

// A node that records the frame time of every update it receives.
class DtNode : public engine::Node {
public:
    static DtNode* create() {
        auto* node = new DtNode();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float dt) override { seen.push_back(dt); }
    std::vector<float> seen; // dt of each update, in order
};

// An engine object that counts its destruction.
struct Counted : engine::Ref {
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() override { ++*m_deaths; }
    int* m_deaths; // incremented once when destroyed
};

} // namespace enginetest
