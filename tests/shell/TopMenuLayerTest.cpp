// The resource bar: its left button by scene state, where its buttons lead, the counters, the
// tribute display, the unit letters, the language rebuild and the shift with the visible origin.
#include "ui/TopMenuLayer.h"

#include "ShellFixture.h"
#include "core/UserInfoMgr.h"
#include "ui/QMDBtn.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/AtlasLabel.h"
#include "engine/scene/Sprite.h"

#include <climits>

using shelltest::ShellTest;

namespace {

// Where the bar's buttons sit with a visible origin of 0.
const engine::Point kLeftButton(105.0f, 530.0f);
// These points are the middles of the two touch areas that lie over the DNA and broccoli counters.
const engine::Point kDnaArea(510.0f, 613.0f);
const engine::Point kBroArea(690.0f, 613.0f);
// Gold has a counter but no touch area, so this point serves for taps that must do nothing.
const engine::Point kGoldCounter(910.0f, 613.0f);

// The size test has to come first: with a text shorter than the tail the unsigned subtraction
// would wrap round to a huge position and compare() would throw. An empty tail matches every text.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A missing sprite or texture gives an empty path, so a picture that was not built fails the
// endsWith() check instead of crashing the test.
std::string texturePath(engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

// Holds one bar at a time and puts the shared managers into a known state, since those are
// singletons and keep their values from one test to the next.
class TopMenuLayerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // With the origin at 0 the bar does not shift, which the tap points above rely on. A test
        // that wants a shift sets its own origin before it calls build().
        director()->setVisibleOrigin(engine::Point(0.0f, 0.0f));
        // build() adds the bar to the running scene, so a scene has to be running before any test
        // body starts.
        director()->runWithScene(engine::Scene::create());
        frames(1);
        GameInfoMgr* game = GameInfoMgr::getInstance();
        game->setTadpoleType(TADPOLE_TYPE_MIN);
        // Three different numbers of two, three and four digits, so a counter that shows the wrong
        // resource is noticed.
        game->setDna(12);
        game->setBroccoli(345);
        game->setGold(6789);
        game->tributeGoldQueue.clear();
        LanguageMgr::getInstance()->setLanguageType(0);
        // With the flag down, setTadpole() rebuilds the pictures only when the unit type changes.
        LanguageMgr::getInstance()->setChangeLang(false);
    }
    void TearDown() override {
        // The bar goes first, while the scene it was added to and the managers are still there;
        // the base class takes its part down last.
        bar.reset();
        GameInfoMgr::getInstance()->tributeGoldQueue.clear();
        director()->setVisibleOrigin(engine::Point(0.0f, 0.0f));
        ShellTest::TearDown();
    }
    // A bar built in a scene state, on the running scene.
    TopMenuLayer* build(SCENE_STATE state) {
        // The state is set before the bar exists because the bar picks its left button and its
        // active areas from it while it is being set up.
        GameInfoMgr::getInstance()->setSceneState(state);
        bar = std::make_unique<TopMenuLayer>();
        EXPECT_TRUE(bar->init());
        EXPECT_TRUE(bar->initTopMenuLayer());
        director()->getRunningScene()->addChild(bar.get());
        // The fixture stays the owner: the pointer is dead after bar.reset() or the next build().
        return bar.get();
    }
    // Calls the bar's own handlers and bypasses the touch dispatcher, so the effect can be checked
    // at once, without running a frame. Both calls get the same point, so a tap never turns into a
    // drag.
    void tapBar(const engine::Point& point) {
        bar->touchBeganEvent(point);
        bar->touchEndEvent(point);
    }
    std::unique_ptr<TopMenuLayer> bar; // held by value as a scene holds it
};

} // namespace

TEST_F(TopMenuLayerTest, LeftButtonAreasAndWhereTheLeftButtonLeadsFollowTheSceneState) {
    struct Case {
        SCENE_STATE state;
        bool shopShown;       // the shop button is the left button (else the back button)
        bool areasActive;     // the counters' touch areas take taps
        const char* backLog;  // the line of the back button's callback
        SCENE_STATE leadsTo;  // scene state after a tap on the left button
        // Whether the bar reports, after the tap, that a scene change has begun.
        bool leaving;
    };
    // The last three rows share the callback's default branch. They expect CONTINENT, the value
    // that the loop stores as the previous scene state before it builds the bar.
    const Case cases[] = {
        {SCENE_STATE_WORLDMAP, true, true, "backCallback 267 SCENE_STATE_WORLDMAP", SCENE_STATE_SHOP, true},
        {SCENE_STATE_CONTINENT, false, true, "backCallback 272 SCENE_STATE_CONTINENT", SCENE_STATE_WORLDMAP, true},
        {SCENE_STATE_EXPLORATION, false, true, "backCallback 276 SCENE_STATE_EXPLORATION", SCENE_STATE_CONTINENT, true},
        {SCENE_STATE_SHOP, false, false, "backCallback 281 default", SCENE_STATE_CONTINENT, true},
        {SCENE_STATE_SUBMENU, false, true, "backCallback 281 default", SCENE_STATE_CONTINENT, true},
        {SCENE_STATE_INGAME, false, true, "backCallback 281 default", SCENE_STATE_CONTINENT, true},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The tap of the row before has changed the scene state, so each row sets its starting
        // values again.
        WorldMapMgr::getInstance()->setCurWorldState(WORLD_STATE_TUTORIAL);
        game->setPreSceneState(SCENE_STATE_CONTINENT);
        TopMenuLayer* menu = build(c.state);
        // Visibility and activation are checked apart because they are separate switches: the
        // counter areas below are invisible and still take taps.
        EXPECT_EQ(menu->getShopBtn()->isVisible(), c.shopShown);
        EXPECT_EQ(menu->getShopBtn()->getActivation(), c.shopShown);
        EXPECT_EQ(menu->getBackBtn()->isVisible(), !c.shopShown);
        EXPECT_EQ(menu->getBackBtn()->getActivation(), !c.shopShown);
        EXPECT_FALSE(menu->getDnaBtn()->isVisible());
        EXPECT_FALSE(menu->getBroBtn()->isVisible());
        // Only the shop turns the areas off; there a tap on a counter would lead to the scene that
        // is already shown.
        EXPECT_EQ(menu->getDnaBtn()->getActivation(), c.areasActive);
        EXPECT_EQ(menu->getBroBtn()->getActivation(), c.areasActive);
        EXPECT_FALSE(menu->getIsLeaving());

        // The back callback reached directly logs its state; on the world map that is all it does.
        {
            // The capture starts before the callback runs, so its line is caught whether the
            // callback is called directly or reached by a tap.
            engine::LogCapture log;
            if (c.state == SCENE_STATE_WORLDMAP) {
                // On the world map the back button is hidden and inactive and a tap at its place
                // hits the shop button, so the callback can only be reached by a direct call.
                menu->backCallback(nullptr);
                EXPECT_FALSE(menu->getIsLeaving());
                EXPECT_EQ(game->getSceneState(), SCENE_STATE_WORLDMAP);
            } else {
                tapBar(kLeftButton);
                EXPECT_EQ(game->getSceneState(), c.leadsTo);
                EXPECT_EQ(menu->getIsLeaving(), c.leaving);
            }
            EXPECT_TRUE(log.contains(c.backLog));
        }
        if (c.state == SCENE_STATE_WORLDMAP) {
            tapBar(kLeftButton);
            EXPECT_EQ(game->getSceneState(), c.leadsTo);
            EXPECT_TRUE(menu->getIsLeaving());
            // The shop button asks for the broccoli tab, which this flag selects.
            EXPECT_TRUE(UserInfoMgr::getInstance()->getBroCharge());
        }
        bar.reset();
        // Gives the scene change that the tap began time to run out before the next row builds a
        // bar on the running scene. The bar is gone by then, so no frame runs with it.
        frames(70);
    }
}

TEST_F(TopMenuLayerTest, CounterTapsOpenTheShopOnTheirTabExceptInTheShop) {
    struct Case {
        const char* name;
        SCENE_STATE state;
        engine::Point point;
        bool opensShop;
        // The tab flag after the tap. It starts as true, so a row that opens nothing expects true,
        // and false appears only where a DNA tap opened the shop.
        bool broTab;
    };
    const Case cases[] = {
        {"DNA on the world map", SCENE_STATE_WORLDMAP, kDnaArea, true, false},
        {"broccoli on the world map", SCENE_STATE_WORLDMAP, kBroArea, true, true},
        {"DNA on the evolution page", SCENE_STATE_SUBMENU, kDnaArea, true, false},
        {"broccoli on a continent", SCENE_STATE_CONTINENT, kBroArea, true, true},
        {"gold has no area", SCENE_STATE_CONTINENT, kGoldCounter, false, true},
        {"DNA in the shop", SCENE_STATE_SHOP, kDnaArea, false, true},
        {"broccoli in the shop", SCENE_STATE_SHOP, kBroArea, false, true},
    };
    GameInfoMgr* game = GameInfoMgr::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->setPreSceneState(SCENE_STATE_WORLDMAP);
        UserInfoMgr::getInstance()->setBroCharge(true);
        TopMenuLayer* menu = build(c.state);
        tapBar(c.point);
        // In the two shop rows the state is SHOP whether or not the tap worked, so there the
        // leaving flag is what shows that nothing happened.
        EXPECT_EQ(game->getSceneState(), c.opensShop ? SCENE_STATE_SHOP : c.state);
        EXPECT_EQ(menu->getIsLeaving(), c.opensShop);
        EXPECT_EQ(UserInfoMgr::getInstance()->getBroCharge(), c.broTab);
        bar.reset();
        frames(70);
    }
}

TEST_F(TopMenuLayerTest, RoutingSwitchOffKeepsEveryTapFromTheButtons) {
    // On the exploration page the back button and both counter areas are active, so each of the
    // three points would lead somewhere if the switch were on.
    TopMenuLayer* menu = build(SCENE_STATE_EXPLORATION);
    menu->setMenuEnable(false);
    for (const engine::Point& p : {kLeftButton, kDnaArea, kBroArea}) tapBar(p);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_EXPLORATION);
    EXPECT_FALSE(menu->getIsLeaving());
    menu->setMenuEnable(true);
    // The same DNA point now works, which shows that the switch held the taps back and not a wrong
    // position.
    tapBar(kDnaArea);
    EXPECT_EQ(GameInfoMgr::getInstance()->getSceneState(), SCENE_STATE_SHOP);
}

TEST_F(TopMenuLayerTest, CountersShowTheResourcesAndTributesAdvanceTheGoldSaturating) {
    TopMenuLayer* menu = build(SCENE_STATE_WORLDMAP);
    EXPECT_EQ(menu->getDnaLabel()->getString(), "12");
    EXPECT_EQ(menu->getBroLabel()->getString(), "345");
    EXPECT_EQ(menu->getGoldLabel()->getString(), "6789");
    // The label draws one quad for each character, so four digits need four.
    EXPECT_EQ(menu->getGoldLabel()->getQuadCount(), 4u);

    GameInfoMgr* game = GameInfoMgr::getInstance();
    // The two ends of the range: 0 must still show a digit, and INT_MAX needs ten. Gold becomes
    // 100, the number from which the tributes below count up.
    game->setDna(0);
    game->setBroccoli(INT_MAX);
    game->setGold(100);
    menu->setAsset();
    EXPECT_EQ(menu->getDnaLabel()->getString(), "0");
    EXPECT_EQ(menu->getBroLabel()->getString(), "2147483647");
    EXPECT_EQ(menu->getGoldLabel()->getString(), "100");

    // Each arrival takes the oldest pending amount; an empty queue leaves the number as it is, and
    // the sum stops at the int range.
    game->tributeGoldQueue = {50, 7, INT_MAX};
    // Starting at 100: 100 + 50 = 150, then 150 + 7 = 157, then 157 + INT_MAX is held at
    // 2147483647. The fourth call finds the queue empty and changes nothing.
    const char* shown[] = {"150", "157", "2147483647", "2147483647"};
    for (const char* expected : shown) {
        menu->setTributeAsset();
        EXPECT_EQ(menu->getGoldLabel()->getString(), expected);
    }
    EXPECT_TRUE(game->tributeGoldQueue.empty());
    EXPECT_EQ(game->getGold(), 100); // the display only
}

TEST_F(TopMenuLayerTest, UnitLettersAndTheRebuildOnALanguageChange) {
    struct Case {
        int type;
        char letter;
        bool logged; // outside 1-45
    };
    // Types 1 to 20 run from A to T, so 20 gives 'A' + 19 = 'T', and 21 to 45 stay at T. Outside
    // 1-45 the nearest end is used and one line is logged: -7 gives A, 46 gives T.
    const Case cases[] = {{1, 'A', false}, {2, 'B', false}, {20, 'T', false}, {21, 'T', false},
                          {45, 'T', false}, {0, 'A', true},  {46, 'T', true},  {-7, 'A', true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new capture for each row, so the line count belongs to that row alone.
        engine::LogCapture log;
        EXPECT_EQ(TopMenuLayer::tadpoleLetter(c.type), c.letter);
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
    }

    GameInfoMgr* game = GameInfoMgr::getInstance();
    LanguageMgr* language = LanguageMgr::getInstance();
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(21));
    TopMenuLayer* menu = build(SCENE_STATE_CONTINENT);
    // The bar remembers the type itself, 21, and not the letter, which types 20 to 45 share.
    EXPECT_EQ(menu->getShownTadpole(), 21);
    EXPECT_TRUE(endsWith(texturePath(menu->getTadpoleSprite()), "Source/Public/Main_SpermT.png"));
    EXPECT_TRUE(endsWith(texturePath(menu->getNameSprite()), "Source/Public/ClassName_T-eng.png"));
    EXPECT_EQ(menu->getTadpoleSprite()->getPosition(), engine::Point(90.0f, 613.0f));
    EXPECT_EQ(menu->getNameSprite()->getPosition(), engine::Point(230.0f, 608.0f));

    // Same type, no language change: nothing is rebuilt.
    engine::Sprite* name = menu->getNameSprite();
    menu->setTadpole();
    // The same pointer as before shows that the sprite was kept, which a comparison of paths could
    // not tell.
    EXPECT_EQ(menu->getNameSprite(), name);

    // A language change redraws the class name in the new language though the type stayed.
    language->setLanguageType(11);
    language->setChangeLang(true);
    menu->setTadpole();
    EXPECT_NE(menu->getNameSprite(), name);
    EXPECT_TRUE(endsWith(texturePath(menu->getNameSprite()), "Source/Public/ClassName_T-jap.png"));
    // The change flag is still up, so the next call redraws again although the type is the same.
    // This language's pictures carry no suffix.
    language->setLanguageType(10);
    menu->setTadpole();
    EXPECT_TRUE(endsWith(texturePath(menu->getNameSprite()), "Source/Public/ClassName_T.png"));
    language->setChangeLang(false);

    // An evolution: the new type's pictures.
    game->setTadpoleType(static_cast<TADPOLE_TYPE>(3));
    // The flag is down now, so the new type alone causes the rebuild. Type 3 gives the letter C,
    // and the name follows the language still set, which has no suffix.
    menu->setTadpole();
    EXPECT_TRUE(endsWith(texturePath(menu->getTadpoleSprite()), "Source/Public/Main_SpermC.png"));
    EXPECT_TRUE(endsWith(texturePath(menu->getNameSprite()), "Source/Public/ClassName_C.png"));
    // The new sprite has to be attached to the bar, or it would never be drawn.
    EXPECT_EQ(menu->getTadpoleSprite()->getParent(), menu);
    // The language manager is shared by the whole test program, so it goes back to the value that
    // SetUp() chose.
    language->setLanguageType(0);
}

TEST_F(TopMenuLayerTest, LeftHandItemsShiftWithAVisibleOriginAbove64) {
    struct Case {
        float originX;
        float button, unit, name;
    };
    // Up to 64 nothing moves; above it the items move right by the origin less 60. So 65 gives 5
    // (105 to 110) and 100 gives 40 (105 to 145). The threshold itself, 64, still belongs to the
    // unmoved side.
    const Case cases[] = {
        {0.0f, 105.0f, 90.0f, 230.0f},
        {64.0f, 105.0f, 90.0f, 230.0f},
        {65.0f, 110.0f, 95.0f, 235.0f},
        {100.0f, 145.0f, 130.0f, 270.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originX);
        // Must come before build(), which works out the positions.
        director()->setVisibleOrigin(engine::Point(c.originX, 0.0f));
        TopMenuLayer* menu = build(SCENE_STATE_CONTINENT);
        EXPECT_FLOAT_EQ(menu->getBackBtn()->getPositionX(), c.button);
        // Both left buttons share one place and shift together, although only one of them is
        // visible in a given state.
        EXPECT_FLOAT_EQ(menu->getShopBtn()->getPositionX(), c.button);
        EXPECT_FLOAT_EQ(menu->getTadpoleSprite()->getPositionX(), c.unit);
        EXPECT_FLOAT_EQ(menu->getNameSprite()->getPositionX(), c.name);
        // The counters stay where they are.
        EXPECT_FLOAT_EQ(menu->getDnaBtn()->getPositionX(), 510.0f);
        EXPECT_FLOAT_EQ(menu->getGoldLabel()->getPositionX(), 910.0f);
        bar.reset();
    }
}
