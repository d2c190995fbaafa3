// Touch routing: priorities, claiming, swallowing, standard delegates, changes during a dispatch,
// odd platform input and layer registration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A delegate that writes what it receives; what it answers to began is configurable.
class Recorder : public Ref, public TouchDelegate {
public:
    // The journal is borrowed and must outlive the recorder. `claims` is the fixed answer to every
    // began, so one recorder plays either a delegate that takes touches or one that lets them
    // pass.
    Recorder(std::vector<std::string>* journal, std::string name, bool claims = true)
        : m_journal(journal), m_name(std::move(name)), m_claims(claims) {}
    // The entry is written before the hook runs, so a delegate that removes itself in the hook
    // still shows this began. The answer is returned after the hook, which lets a test claim a
    // touch from a delegate that is no longer registered.
    bool onTouchBegan(Touch* touch) override {
        note("began", touch);
        if (onBegan) {
            // Running a copy keeps the closure alive: a hook that sets onBegan to nullptr would
            // otherwise destroy its own captures while still using them.
            std::function<void()> call = onBegan; // the call may replace onBegan
            call();
        }
        return m_claims;
    }
    void onTouchMoved(Touch* touch) override { note("moved", touch); }
    void onTouchEnded(Touch* touch) override { note("ended", touch); }
    void onTouchCancelled(Touch* touch) override { note("cancelled", touch); }
    void onTouchesBegan(const TouchSet& touches) override { noteSet("began", touches); }
    void onTouchesMoved(const TouchSet& touches) override { noteSet("moved", touches); }
    void onTouchesEnded(const TouchSet& touches) override { noteSet("ended", touches); }
    std::function<void()> onBegan;
    Point lastLocation;

private:
    void note(const char* what, Touch* touch) {
        // Overwritten by each single-touch event, so a test reads it before sending the next one.
        // Set callbacks leave it alone.
        lastLocation = touch->getLocation();
        m_journal->push_back(m_name + ":" + what + std::to_string(touch->getId()));
    }
    // Ids are joined in the set's order with no separator: touches 3 and 4 give "{34}", which
    // touch 34 alone would give too. Tests that check sets therefore keep to one-digit ids.
    void noteSet(const char* what, const TouchSet& touches) {
        std::string entry = m_name + ":" + what + "{";
        for (Touch* touch : touches) entry += std::to_string(touch->getId());
        m_journal->push_back(entry + "}");
    }
    std::vector<std::string>* m_journal;
    std::string m_name;
    bool m_claims;
};

class TouchTest : public EngineTest {
protected:
    TouchDispatcher* dispatcher() { return director()->getTouchDispatcher(); }
    // Makes a recorder owned by the test (released at the end of the test).
    Recorder* recorder(const std::string& name, bool claims = true) {
        // A new recorder starts with one reference. The RefPtr must take its own before release()
        // drops the first, or the object would die here. From then on the returned pointer is
        // borrowed from m_owned.
        auto* r = new Recorder(&journal, name, claims);
        m_owned.emplace_back(r);
        r->release();
        return r;
    }
    // These four helpers send one touch as arrays of length 1, pointing at their own parameters,
    // so the pointers are good only during the call.
    void begin(int id, float x = 100, float y = 100) { dispatcher()->handleTouchesBegin(1, &id, &x, &y); }
    void move(int id, float x = 110, float y = 110) { dispatcher()->handleTouchesMove(1, &id, &x, &y); }
    void end(int id, float x = 120, float y = 120) { dispatcher()->handleTouchesEnd(1, &id, &x, &y); }
    void cancel(int id, float x = 120, float y = 120) { dispatcher()->handleTouchesCancel(1, &id, &x, &y); }
    // Keeps recorders alive after the dispatcher lets go of them, so tests can still use their raw
    // pointers once they are removed.
    std::vector<RefPtr<Recorder>> m_owned;
};

} // namespace

TEST_F(TouchTest, TargetedDelegatesGetTouchesByPriorityThenRegistrationOrder) {
    struct Registration {
        const char* name;
        int priority;
    };
    // Listed out of order on purpose: the lowest number goes first, giving -200, -128, -128, 0, 5,
    // and the two at -128 keep the order in which they were added.
    const Registration registrations[] = {{"scene", 0}, {"menuA", -128}, {"late", 5}, {"overlay", -200},
                                          {"menuB", -128}};
    // Nobody claims, so the swallow flag has no effect and the touch travels the whole list.
    for (const auto& r : registrations) dispatcher()->addTargetedDelegate(recorder(r.name, false), r.priority, true);
    begin(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"overlay:began1", "menuA:began1", "menuB:began1", "scene:began1",
                                                 "late:began1"}));
}

TEST_F(TouchTest, ASwallowingClaimHidesTheTouchAndItsLaterEventsGoOnlyToClaimers) {
    Recorder* menu = recorder("menu", true);
    Recorder* watcher = recorder("watcher", true);
    Recorder* scene = recorder("scene", true);
    Recorder* multi = recorder("multi");
    dispatcher()->addTargetedDelegate(watcher, -150, false); // claims without swallowing
    dispatcher()->addTargetedDelegate(menu, -128, true);
    dispatcher()->addTargetedDelegate(scene, 0, true);
    dispatcher()->addStandardDelegate(multi, 0);
    // watcher at -150 claims but lets the touch on, menu at -128 claims and swallows it, so
    // neither scene nor the standard delegate hears of it. The move and the end then go to the two
    // claimers, in the same order.
    begin(1);
    move(1);
    end(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"watcher:began1", "menu:began1", "watcher:moved1", "menu:moved1",
                                                 "watcher:ended1", "menu:ended1"}));
}

TEST_F(TouchTest, UnclaimedTouchesReachTheSceneAndStandardDelegatesAsSets) {
    Recorder* menu = recorder("menu", false);
    Recorder* scene = recorder("scene", true);
    Recorder* multi = recorder("multi");
    dispatcher()->addTargetedDelegate(menu, -128, true);
    dispatcher()->addTargetedDelegate(scene, 0, false); // claims, lets it through
    dispatcher()->addStandardDelegate(multi, 0);
    int ids[] = {3, 4};
    float xs[] = {10, 20};
    float ys[] = {10, 20};
    // Targeted delegates are asked touch by touch, then the standard delegate gets both touches in
    // one call. menu refused each began, so it has no moved or ended entries.
    dispatcher()->handleTouchesBegin(2, ids, xs, ys);
    dispatcher()->handleTouchesMove(2, ids, xs, ys);
    dispatcher()->handleTouchesEnd(2, ids, xs, ys);
    EXPECT_EQ(journal, (std::vector<std::string>{"menu:began3", "scene:began3", "menu:began4", "scene:began4",
                                                 "multi:began{34}", "scene:moved3", "scene:moved4", "multi:moved{34}",
                                                 "scene:ended3", "scene:ended4", "multi:ended{34}"}));
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
}

TEST_F(TouchTest, DelegatesRemovedDuringADispatchGetNothingMoreAndAddedOnesWaitForTheNextEvent) {
    Recorder* first = recorder("first", false);
    Recorder* second = recorder("second", true);
    Recorder* third = recorder("third", true);
    Recorder* newcomer = recorder("newcomer", true);
    dispatcher()->addTargetedDelegate(first, -10, true);
    dispatcher()->addTargetedDelegate(second, 0, true);
    dispatcher()->addTargetedDelegate(third, 0, true);
    // first drops second (not yet called) and registers a newcomer ahead of everyone.
    first->onBegan = [&] {
        // second sits behind first (0 after -10), so it is dropped before its turn in this very
        // dispatch. third, next at the same priority, must still be reached.
        dispatcher()->removeDelegate(second);
        dispatcher()->addTargetedDelegate(newcomer, -500, true);
        // Makes the hook run once. Left in place, it would run again on touch 3 and put newcomer
        // back after its removal below.
        first->onBegan = nullptr;
    };
    begin(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:began1", "third:began1"}));
    // third claimed touch 1; the newcomer sees only touches that begin after it arrived.
    journal.clear();
    move(1);
    // newcomer now comes first and swallows touch 2, so neither first nor third records it, while
    // touch 1 still belongs to third.
    begin(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"third:moved1", "newcomer:began2"}));

    // A delegate that claims and removes itself in the same call keeps no claim.
    journal.clear();
    // third still answers true after removing itself, and that answer must not count: the move and
    // end of touch 3 leave no entry.
    third->onBegan = [&] { dispatcher()->removeDelegate(third); };
    dispatcher()->removeDelegate(newcomer);
    begin(3);
    move(3);
    end(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:began3", "third:began3"}));
}

TEST_F(TouchTest, ADelegateIsHeldWhileRegisteredAndSurvivesRemovingItselfMidDispatch) {
    // Counts its destructor calls, so the test can tell when the last reference goes. It stays out
    // of m_owned, which would keep it alive.
    struct Mortal : Recorder {
        Mortal(std::vector<std::string>* j, int* deaths) : Recorder(j, "mortal"), m_deaths(deaths) {}
        ~Mortal() override { ++*m_deaths; }
        int* m_deaths;
    };
    int deaths = 0;
    auto* mortal = new Mortal(&journal, &deaths);
    dispatcher()->addTargetedDelegate(mortal, 0, true);
    mortal->release(); // only the dispatcher holds it
    mortal->onBegan = [&] {
        // This drops the last registration, so only the dispatcher's own hold during the dispatch
        // keeps the object alive until onTouchBegan returns.
        dispatcher()->removeAllDelegates();
        EXPECT_EQ(deaths, 0); // still inside its own call
    };
    begin(1);
    // The object is gone once begin() returns, so `mortal` must not be used from here on.
    EXPECT_EQ(deaths, 1);
    // The touch outlives its claimer. Ending it must not reach the destroyed delegate.
    end(1);
}

TEST_F(TouchTest, OddPlatformInputIsIgnoredWithALogLine) {
    Recorder* scene = recorder("scene", true);
    dispatcher()->addTargetedDelegate(scene, 0, true);
    LogCapture capture;
    begin(1);
    begin(1); // again while down
    move(9);  // never began
    float nan = std::numeric_limits<float>::quiet_NaN();
    begin(2, nan, 5);
    // Touch 1 still ends normally, so the repeated began did not disturb the claim made by the
    // first.
    end(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"scene:began1", "scene:ended1"}));
    EXPECT_TRUE(capture.contains("began twice"));
    EXPECT_TRUE(capture.contains("not finite"));
    // Null arrays with a positive count, then a negative count: both calls must return without
    // reading the arrays.
    dispatcher()->handleTouchesBegin(3, nullptr, nullptr, nullptr);
    dispatcher()->handleTouchesBegin(-4, nullptr, nullptr, nullptr);

    // More fingers than the dispatcher tracks: the extra ones are dropped.
    std::vector<int> ids(TouchDispatcher::kMaxTouches + 3);
    std::vector<float> xs(ids.size(), 1.0f);
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(100 + i);
    dispatcher()->handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), xs.data());
    EXPECT_EQ(dispatcher()->activeTouchCount(), TouchDispatcher::kMaxTouches);
    // The list includes the three ids that were dropped. Cancelling those must do no harm, and the
    // tracked ones must all be freed.
    dispatcher()->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), xs.data());
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
}

TEST_F(TouchTest, TouchesCarryViewAndDesignLocations) {
    // A 2272 x 1280 surface: two pixels per design point, y flipped.
    director()->setFrameSize(Size(2272, 1280));
    struct Tracker : Recorder {
        using Recorder::Recorder;
        // Copies the values out during the call and keeps those of the latest move only.
        // Recorder's version is not called, so moves leave no journal entry.
        void onTouchMoved(Touch* touch) override {
            previous = touch->getPreviousLocation();
            current = touch->getLocation();
            view = touch->getLocationInView();
            previousView = touch->getPreviousLocationInView();
            start = touch->getStartLocation();
        }
        Point previous, current, view, previousView, start;
    };
    auto* tracker = new Tracker(&journal, "tracker");
    m_owned.emplace_back(tracker);
    tracker->release();
    dispatcher()->addTargetedDelegate(tracker, 0, true);
    // The top right pixel: x = 2272 / 2 = 1136, y = 640 - 0 / 2 = 640.
    begin(1, 2272, 0);
    EXPECT_EQ(tracker->lastLocation, Point(1136, 640));
    move(1, 1136, 640);
    // A second move is needed to tell previous from start: previous is the first move, (1136, 640)
    // in pixels or (568, 320) in design points, while start stays at the began.
    move(1, 0, 1280);
    EXPECT_EQ(tracker->previous, Point(568, 320));
    EXPECT_EQ(tracker->current, Point(0, 0));
    EXPECT_EQ(tracker->view, Point(0, 1280));
    EXPECT_EQ(tracker->previousView, Point(1136, 640));
    // The same numbers as the previous view location, but in design points: this is the began at
    // pixel (2272, 0), converted.
    EXPECT_EQ(tracker->start, Point(1136, 640));
}

namespace {
// A scene layer as the game's screens register it: targeted, priority 0, swallowing.
class SceneLayer : public Layer {
public:
    static SceneLayer* create(std::vector<std::string>* journal) {
        auto* layer = new SceneLayer();
        layer->m_journal = journal;
        layer->init();
        // Gives up the creator's reference, so the caller must add the layer to a parent or retain
        // it before the pool is drained.
        layer->autorelease();
        return layer;
    }
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool onTouchBegan(Touch*) override {
        m_journal->push_back("layer:began");
        return true;
    }
    void onTouchEnded(Touch*) override { m_journal->push_back("layer:ended"); }
    std::vector<std::string>* m_journal = nullptr;
};
} // namespace

TEST_F(TouchTest, LayersRegisterWhileOnARunningSceneWithTouchEnabled) {
    Scene* scene = Scene::create();
    SceneLayer* layer = SceneLayer::create(&journal);
    layer->setTouchEnabled(true); // not running yet: nothing registered
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    scene->addChild(layer);
    director()->runWithScene(scene);
    // A step of no time lets the scene start running before registration is checked.
    director()->stepFrame(0.0f);
    EXPECT_TRUE(dispatcher()->isRegistered(layer));
    begin(1);
    end(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"layer:began", "layer:ended"}));
    // On a running scene the switch acts at once, in both directions, with no frame in between.
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher()->isRegistered(layer));
    // removeFromParent() drops the scene's reference. This one keeps the pointer valid for the
    // check after it.
    RefPtr<SceneLayer> keep(layer);
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher()->isRegistered(layer));

    // The default registration: a standard delegate at the layer's priority.
    Layer* plain = Layer::create();
    scene->addChild(plain);
    plain->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher()->isRegistered(plain));
    // Changing the mode while touch is enabled must not leave the layer unregistered.
    plain->setTouchMode(Layer::TouchMode::OneByOne);
    EXPECT_TRUE(dispatcher()->isRegistered(plain));
}
