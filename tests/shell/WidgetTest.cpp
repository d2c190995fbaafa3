// The sprite button and its registry, and the message and question pop-ups.
#include <functional>

#include "ui/PopupCustomer.h"
#include "ui/PopupOption.h"
#include "ui/PopupSystem.h"
#include "ui/PopupYesNo.h"
#include "ui/QMDBtn.h"
#include "ShellFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TrueTypeLabel.h"

using shelltest::Counter;
using shelltest::ShellTest;

namespace {

// The close mark of the sample pack is 64 x 64: a button at (200, 200) covers 168-232 on both axes.
constexpr const char* kImage = "Source/Stage/Stage_Close.png";

// Supplies buttons wired to a counter, so a test can see how often a press got through and which
// object sent it.
class WidgetTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        counter = engine::RefPtr<Counter>(new Counter());
        // A new object starts with one reference and the RefPtr adds its own. Dropping the first
        // leaves the RefPtr as sole owner, so the counter is freed with the fixture.
        counter->release();
    }
    // create() hands out an autoreleased button; the RefPtr keeps it alive beyond the next drain
    // of the pool. With noRegister the button stays out of BtnMgr, and scale is the size that it
    // takes once a touch has reached it.
    engine::RefPtr<QMDBtn> makeButton(bool noRegister = false, float scale = 1.0f) {
        engine::RefPtr<QMDBtn> button(QMDBtn::create());
        EXPECT_TRUE(button->initQMDBtn(kImage, noRegister, scale));
        button->setPosition(200.0f, 200.0f);
        button->m_pTarget = counter.get();
        button->m_pfnCallback = engine::selector(&Counter::hit);
        return button;
    }
    engine::RefPtr<Counter> counter;
};

} // namespace

TEST_F(WidgetTest, ButtonPressesOnlyWhenTheTouchEndsInsideTheActiveButton) {
    // The button reaches 232 on both axes, so 231 is just within the corner while x = 300 is well
    // beyond it.
    const engine::Point inside(210.0f, 190.0f), outside(300.0f, 200.0f), edge(231.0f, 231.0f);
    struct Case {
        const char* name;
        engine::Point begin, end;
        bool active;
        // The results of the two calls are kept apart because each one tests its own point.
        bool beganHit, endedHit;
        int callbacks;
    };
    // The fourth row shows that the end of a touch is judged by its own point alone: a finger that
    // lands elsewhere and lifts over the button still presses it.
    const Case cases[] = {
        {"tap inside", inside, inside, true, true, true, 1},
        {"tap at the edge", edge, edge, true, true, true, 1},
        {"begins inside, ends outside", inside, outside, true, true, false, 0},
        {"begins outside, ends inside", outside, inside, true, false, true, 1},
        {"tap outside", outside, outside, true, false, false, 0},
        {"inactive", inside, inside, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by all rows, while the button is made anew so that its scale
        // starts untouched.
        counter->calls = 0;
        engine::RefPtr<QMDBtn> button = makeButton(false, 0.8f);
        button->setActivation(c.active);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f); // untouched buttons rest at scale 1
        EXPECT_EQ(button->touchBegan(c.begin, 1.0f, 1.0f), c.beganHit);
        // A hit enlarges the given scale by a fifth, 0.8 * 1.2 = 0.96. A miss on an active button
        // sets the plain 0.8, and an inactive button leaves its scale at 1.
        EXPECT_FLOAT_EQ(button->getScale(), c.beganHit ? 0.8f * 1.2f : (c.active ? 0.8f : 1.0f));
        EXPECT_EQ(button->touchEnded(c.end, 1.0f, 1.0f), c.endedHit);
        EXPECT_EQ(counter->calls, c.callbacks);
        // Without a call in this row, lastSender still holds what an earlier row left there.
        if (c.callbacks) {
            EXPECT_EQ(counter->lastSender, button.get());
        }
    }
}

TEST_F(WidgetTest, ButtonMoveFollowsTheFingerAndStretchFactorsWidenTheHitRectangle) {
    engine::RefPtr<QMDBtn> button = makeButton(false, 1.0f);
    EXPECT_TRUE(button->touchBegan({200.0f, 200.0f}, 1.0f, 1.0f));
    // The point is 60 to the right of the centre and the button reaches only 32, so the finger has
    // left it and the scale falls back to 1.
    EXPECT_FALSE(button->touchMoved({260.0f, 200.0f}, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    // A horizontal factor of 2 doubles the reach from 32 to 64, so the same point, 60 away, is
    // inside again and the button grows once more.
    EXPECT_TRUE(button->touchMoved({260.0f, 200.0f}, 2.0f, 1.0f));
    EXPECT_FLOAT_EQ(button->getScale(), 1.2f);
    // No target: the press plays and nothing is called.
    button->m_pTarget = nullptr;
    EXPECT_TRUE(button->touchEnded({200.0f, 200.0f}, 1.0f, 1.0f));
    EXPECT_EQ(counter->calls, 0);
}

// A button obeys two switches, its owner's activation and the registry's, and takes touches only
// while both are on. Each test call goes straight to one button, so it does not matter that all
// three lie at the same place.
TEST_F(WidgetTest, RegistrySwitchingKeepsTheOwnersOwnSwitch) {
    BtnMgr* registry = BtnMgr::getInstance();
    engine::RefPtr<QMDBtn> speed = makeButton();
    engine::RefPtr<QMDBtn> ownerOff = makeButton();
    engine::RefPtr<QMDBtn> unregistered = makeButton(true);
    ownerOff->setActivation(false);
    // Two of the three: the last was made with noRegister.
    ASSERT_EQ(registry->getVecBtn().size(), 2u);

    registry->vecBtnEnable(false);
    EXPECT_FALSE(speed->touchBegan({200.0f, 200.0f}, 1.0f, 1.0f));
    // The registry does not know this button, so switching the others off does not reach it.
    EXPECT_TRUE(unregistered->touchBegan({200.0f, 200.0f}, 1.0f, 1.0f));
    registry->vecBtnEnable(true);
    EXPECT_TRUE(speed->touchBegan({200.0f, 200.0f}, 1.0f, 1.0f));
    // The registry's switch is on again, but the owner's is still off and was not overwritten.
    EXPECT_FALSE(ownerOff->touchBegan({200.0f, 200.0f}, 1.0f, 1.0f));
    EXPECT_FALSE(ownerOff->getActivation());

    // A destroyed button leaves the registry, so switching never reaches freed memory.
    ownerOff = engine::RefPtr<QMDBtn>();
    // The autorelease pool still holds the reference from create(), so dropping the RefPtr is not
    // enough; the drain destroys the button. The other two survive through their own RefPtrs.
    engine::AutoreleasePool::current().drain();
    ASSERT_EQ(registry->getVecBtn().size(), 1u);
    EXPECT_EQ(registry->getVecBtn().front(), speed.get());
    registry->vecBtnEnable(false);
    // Cleared while its switch is off, the button keeps that state: the enabling call that follows
    // no longer finds it.
    registry->clearVec();
    registry->vecBtnEnable(true); // empty: nothing happens
    EXPECT_FALSE(speed->getRegistryEnabled());
}

TEST_F(WidgetTest, ChangeImgReplacesTheSprite) {
    engine::RefPtr<QMDBtn> button = makeButton();
    engine::Sprite* first = button->getSprite();
    button->changeImg("Source/MainPage.jpg");
    EXPECT_NE(button->getSprite(), first);
    // Still one child, so the old sprite was removed and not merely covered by the new one.
    EXPECT_EQ(button->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(button->getSprite()->getContentSize().width, 1136.0f);
}

namespace {

// A one-shot callback that sets the next one-shot while it runs.
class Chainer : public engine::Ref {
public:
    // Sets the next one-shot from inside the call. A pop-up that emptied its one-shot after
    // calling it would wipe out the one set here, so the slot has to be cleared before the call.
    void first(engine::Ref*) {
        ++firstCalls;
        popup->m_pOnceTarget = this;
        popup->m_pfnOnceCallback = engine::selector(&Chainer::second);
    }
    void second(engine::Ref*) { ++secondCalls; }
    // Not owned; the test sets it before the first close, as first() uses it unchecked.
    PopupSystem* popup = nullptr;
    int firstCalls = 0;
    int secondCalls = 0;
};

} // namespace

TEST_F(WidgetTest, MessagePopupRunsCloseEveryTimeAndTheOneShotOnce) {
    // Stands for the buttons of the scene below, which must be off while a pop-up is open and on
    // again after it closes.
    engine::RefPtr<QMDBtn> sceneButton = makeButton();
    engine::RefPtr<PopupSystem> popup(PopupSystem::create());
    ASSERT_TRUE(popup->initPopupSystem(false));
    EXPECT_FALSE(popup->isVisible());
    engine::RefPtr<Chainer> chainer(new Chainer());
    chainer->release();
    chainer->popup = popup.get();
    // The close callback stays in place from one opening to the next, while the one-shot is used
    // up by the close that runs it.
    popup->m_pCloseTarget = counter.get();
    popup->m_pfnCloseCallback = engine::selector(&Counter::hit);
    popup->m_pOnceTarget = chainer.get();
    popup->m_pfnOnceCallback = engine::selector(&Chainer::first);

    popup->setInfo("first", 1.0f);
    popup->setInfo("second", 0.5f); // opened again while open: text replaced, callbacks kept
    EXPECT_TRUE(popup->getActivation());
    EXPECT_EQ(popup->getLabel()->getString(), "second");
    EXPECT_FALSE(sceneButton->getRegistryEnabled());
    popup->closePopupSystem();
    // Two openings without a close between them count as one: a single close runs each callback
    // once and switches the scene's buttons back on.
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(chainer->firstCalls, 1);
    EXPECT_TRUE(sceneButton->getRegistryEnabled());
    EXPECT_FALSE(popup->isVisible());

    // The one-shot that the first one set is kept for the next close, and runs only then.
    popup->setInfo("third", 1.0f);
    // The callback entry is used here in place of closePopupSystem(); both run the close callback
    // and the pending one-shot, and no sender is needed.
    popup->CloseCallback(nullptr);
    EXPECT_EQ(counter->calls, 2);
    EXPECT_EQ(chainer->secondCalls, 1);
    popup->setInfo("fourth", 1.0f);
    popup->closePopupSystem();
    EXPECT_EQ(counter->calls, 3);
    EXPECT_EQ(chainer->firstCalls, 1);
    // Nothing set a further one-shot, so the fourth close ran only the lasting callback.
    EXPECT_EQ(chainer->secondCalls, 1);
}

TEST_F(WidgetTest, PopupButtonsMoveUpByHalfTheHeightTheBackgroundLoses) {
    engine::RefPtr<PopupSystem> message(PopupSystem::create());
    message->initPopupSystem(false);
    engine::RefPtr<PopupYesNo> question(PopupYesNo::create());
    question->initPopupYesNo();
    const float height = 460.0f; // the sample pack's background
    // The same two pop-ups are opened again at each scale, so the buttons must be placed from
    // their base height each time and not from where the last opening left them.
    for (float scale : {0.4f, 0.7f, 1.0f}) {
        SCOPED_TRACE(scale);
        message->setInfo("text", scale);
        question->setInfo("text", scale);
        // The background shrinks about its middle, so its lower edge rises by half the lost
        // height. At 0.4 that is 0.6 * 460 / 2 = 138, giving y = 238; at 0.7 it is 169, and at
        // full size the buttons stay at 100.
        const float y = 100.0f + (1.0f - scale) * height * 0.5f;
        EXPECT_FLOAT_EQ(message->getOkMenu()->getPositionY(), y);
        EXPECT_FLOAT_EQ(message->getOkMenu()->getPositionX(), 568.0f);
        EXPECT_FLOAT_EQ(question->getYesMenu()->getPositionY(), y);
        EXPECT_FLOAT_EQ(question->getNoMenu()->getPositionY(), y);
        EXPECT_FLOAT_EQ(question->getNoMenu()->getPositionX(), 708.0f);
    }
}

TEST_F(WidgetTest, QuestionPopupAnswersRunTheirOwnCallbackAndSwitchTheButtonsOn) {
    engine::RefPtr<QMDBtn> sceneButton = makeButton();
    engine::RefPtr<PopupYesNo> question(PopupYesNo::create());
    question->initPopupYesNo();
    // Yes and No get separate counters, so an answer that ran the other's callback would show.
    engine::RefPtr<Counter> yes(new Counter());
    yes->release();
    question->m_pYesTarget = yes.get();
    question->m_pfnYesCallback = engine::selector(&Counter::hit);
    question->m_pNoTarget = counter.get();
    question->m_pfnNoCallback = engine::selector(&Counter::hit);

    question->setInfo("sure?", 0.4f);
    EXPECT_FALSE(sceneButton->getRegistryEnabled());
    question->YesCallback(nullptr);
    EXPECT_EQ(yes->calls, 1);
    EXPECT_EQ(counter->calls, 0);
    EXPECT_TRUE(sceneButton->getRegistryEnabled());
    // The answer has also closed the pop-up, which is why it is opened again for the second half.
    EXPECT_FALSE(question->getActivation());
    question->setInfo("sure?", 0.4f);
    question->closePopupYesNo(); // the back key: as No
    EXPECT_EQ(counter->calls, 1);
    // When it is closed this way the pop-up passes itself as the sender, as no button was pressed.
    EXPECT_EQ(counter->lastSender, question.get());
}

TEST_F(WidgetTest, MessagePopupTakesTheNewLanguagesOkButtonQuestionKeepsItsOwn) {
    LanguageMgr* language = LanguageMgr::getInstance();
    const int before = language->getLanguageType();
    engine::RefPtr<PopupSystem> message(PopupSystem::create());
    message->initPopupSystem(false);
    // Kept only to compare addresses: the pop-up may have freed this menu by then, so it must not
    // be used after the next setInfo().
    engine::Menu* oldMenu = message->getOkMenu();
    language->setLanguageType(11);
    // The language is looked at on opening, so a pop-up built earlier still gets the button of the
    // language now set.
    message->setInfo("text", 1.0f);
    EXPECT_NE(message->getOkMenu(), oldMenu);
    // The replacement must hang on the pop-up itself, or it would be neither drawn nor touched.
    EXPECT_EQ(message->getOkMenu()->getParent(), message.get());
    // The language manager outlives the test, so the value found at the start is put back.
    language->setLanguageType(before);
}

TEST_F(WidgetTest, CustomerPopupOpensAndClosesLikeTheQuestion) {
    engine::RefPtr<PopupCustomer> customer(PopupCustomer::create());
    ASSERT_TRUE(customer->initPopupCustomer());
    customer->m_pFirstTarget = counter.get();
    customer->m_pfnFirstCallback = engine::selector(&Counter::hit);
    customer->setInfo("help", 0.6f);
    EXPECT_TRUE(customer->getActivation());
    customer->closePopupCustomer();
    // Closing runs the first callback, in the way that closing the question runs No's.
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(customer->isVisible());
}

TEST_F(WidgetTest, OverlaySwallowsEveryTouchWhileShown) {
    // This test taps through the real touch path, so the pop-up and the overlay need a running
    // scene, and frames between the steps.
    director()->runWithScene(engine::Scene::create());
    frames(1);
    engine::RefPtr<PopupSystem> popup(PopupSystem::create());
    popup->initPopupSystem(false);
    director()->getRunningScene()->addChild(popup.get());
    popup->m_pCloseTarget = counter.get();
    popup->m_pfnCloseCallback = engine::selector(&Counter::hit);
    popup->setInfo("text", 1.0f);
    frames(1);
    NetworkLoading* overlay = NetworkLoading::getInstance();
    overlay->initNetworkLoading();
    overlay->startLoading(director()->getRunningScene());
    frames(1);
    // At scale 1 the OK button stands at exactly this point, so without the overlay the tap would
    // close the pop-up.
    tap(568.0f, 100.0f); // on the OK button below the overlay
    EXPECT_EQ(counter->calls, 0);
    overlay->endLoading();
    frames(1);
    tap(568.0f, 100.0f);
    // The same tap gets through once the overlay is gone, so the zero above came from the overlay
    // and not from a missed button.
    EXPECT_EQ(counter->calls, 1);
}

TEST_F(WidgetTest, OptionPopupTakesTouchesOnlyWhileOpen) {
    engine::RefPtr<PopupOption> option(PopupOption::create());
    // The pop-up is never added to a scene here: its handlers are called directly, as a scene that
    // routes touches to it would do.
    ASSERT_TRUE(option->initPopupOption());
    EXPECT_FALSE(option->isVisible());
    // A closed pop-up takes no touch, so its scene routes them on; closing and polling are harmless.
    EXPECT_FALSE(option->touchBegan(engine::Point(568.0f, 363.0f)));
    EXPECT_FALSE(option->touchMoved(engine::Point(568.0f, 363.0f)));
    option->touchEnded(engine::Point(10.0f, 10.0f));
    option->closePopupOption();
    option->connectProcess();
    EXPECT_FALSE(option->getActivation());
    // Open, it takes them; a tap inside its panel keeps it open, one outside closes it.
    option->openPopupOption();
    EXPECT_TRUE(option->getActivation());
    EXPECT_TRUE(option->isVisible());
    EXPECT_TRUE(option->touchBegan(engine::Point(568.0f, 363.0f)));
    option->touchEnded(engine::Point(568.0f, 363.0f));
    // The point lies inside the panel. Only the tap near the corner of the screen, at (10, 10),
    // counts as outside.
    EXPECT_TRUE(option->isOpen());
    option->touchEnded(engine::Point(10.0f, 10.0f));
    EXPECT_FALSE(option->isOpen());
    EXPECT_FALSE(option->isVisible());
}

namespace {

// A scene's layer that claims touches at priority 0 and counts them.
class SceneTouches : public engine::Layer {
public:
    // The layer comes back autoreleased, so the caller has to add it to a parent before the pool
    // is drained.
    static SceneTouches* create() {
        auto* layer = new SceneTouches();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void registerWithTouchDispatcher() override {
        // A lower number is asked first, so a registration at -5 goes ahead of this one. The last
        // argument makes a claimed touch stop here.
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        // Returning true claims the touch; a false would pass it on to the next registration.
        return true;
    }
    int began = 0; // touches claimed
};

} // namespace

TEST_F(WidgetTest, PopupsTouchRegistrationIsAtMinusFiveAndNeverSwitchedOn) {
    struct Case {
        const char* name;
        std::function<engine::Layer*()> open; // builds and opens the pop-up, autoreleased
    };
    // Each row opens its pop-up at full size. The three classes have their own init functions, so
    // the rows differ only in how they build.
    const Case cases[] = {
        {"message", [] {
             PopupSystem* p = PopupSystem::create();
             p->initPopupSystem(false);
             p->setInfo("text", 1.0f);
             return static_cast<engine::Layer*>(p);
         }},
        {"question", [] {
             PopupYesNo* p = PopupYesNo::create();
             p->initPopupYesNo();
             p->setInfo("text", 1.0f);
             return static_cast<engine::Layer*>(p);
         }},
        {"customer", [] {
             PopupCustomer* p = PopupCustomer::create();
             p->initPopupCustomer();
             p->setInfo("text", 1.0f);
             return static_cast<engine::Layer*>(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, so the touch counts and registrations of the row before play
        // no part.
        director()->runWithScene(engine::Scene::create());
        frames(1);
        SceneTouches* sceneTouches = SceneTouches::create();
        director()->getRunningScene()->addChild(sceneTouches);
        sceneTouches->setTouchEnabled(true);
        engine::Layer* popup = c.open();
        // The scene has to take the pop-up before a frame runs, as only the autorelease pool holds
        // it until then. The order of 5 puts it above the touch layer in drawing; who gets a touch
        // first is settled by the registration priority.
        director()->getRunningScene()->addChild(popup, 5);
        frames(1);
        // Open, the pop-up leaves a touch off its buttons to the scene.
        EXPECT_FALSE(popup->isTouchEnabled());
        tap(100.0f, 600.0f);
        frames(1);
        // The tap is far from the pop-up's buttons, so nothing claimed it before it reached the
        // scene's layer.
        EXPECT_EQ(sceneTouches->began, 1);
        // Switched on, its registration goes ahead of the scene's and claims every touch.
        popup->setTouchEnabled(true);
        frames(1);
        tap(100.0f, 600.0f);
        frames(1);
        // Still 1: the second tap at the same point was claimed by the pop-up and never reached
        // the scene's layer.
        EXPECT_EQ(sceneTouches->began, 1);
        // The answer does not depend on the touch, so a null one is enough.
        EXPECT_TRUE(popup->onTouchBegan(nullptr));
        director()->end();
        // The end takes effect on the next step, so one is run before the following row starts its
        // own scene.
        director()->stepFrame(0.0f);
    }
}
