// Menus take touches ahead of the scene: which touches they claim, what the item shows while
// pressed, when it calls back, and the row and column layouts.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ImageMenuItem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using engine::Director;
using engine::ImageMenuItem;
using engine::Menu;
using engine::Point;
using engine::Sprite;

namespace {

// Target of the item's call-back. It counts presses and keeps the sender only to compare its
// address, so it takes no reference to it.
class Receiver : public engine::Ref {
public:
    void onPress(engine::Ref* sender) {
        ++presses;
        lastSender = sender;
        // Runs inside the call-back, while the menu is still handling the release; this is how a
        // test takes the menu away in the middle of its own touch.
        if (removeOnPress) removeOnPress->removeFromParentAndCleanup(true);
    }
    int presses = 0;
    engine::Ref* lastSender = nullptr;
    engine::Node* removeOnPress = nullptr; // a node the call-back takes off the scene
};

// Stands for the scene's own handler at priority 0: it sees what the menu does not swallow.
class SceneCatcher : public engine::TouchDelegate {
public:
    // Claims each touch it is offered, so the count equals the number of touches that got past the
    // menu.
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Builds a running scene of layer, menu and item, with a catcher behind the menu, and feeds
// touches through the Director as the platform would. Tests change the nodes and then use down,
// move and up.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The design and frame sizes are equal, so a touch coordinate maps to a design point
        // without scaling and only y has to be flipped.
        director()->setDesignResolutionSize(1136.0f, 640.0f, engine::ResolutionPolicy::ExactFit);
        director()->setFrameSize(engine::Size(1136.0f, 640.0f));
        auto pixels = rtest::solidRGBA(100, 50, 255, 255, 255, 255);
        m_texture = engine::RefPtr<engine::Texture2D>(new engine::Texture2D());
        // The RefPtr holds its own reference, so the one that came from new is given up here and
        // the texture goes away with the fixture.
        m_texture->release();
        m_texture->initWithRGBA(pixels.data(), 100, 50, false);
        m_normal = Sprite::createWithTexture(m_texture.get());
        // Both images share one texture and look the same, so tests tell them apart by pointer and
        // never by pixels.
        m_selected = Sprite::createWithTexture(m_texture.get());
        m_item = ImageMenuItem::createWithNodes(m_normal, m_selected, nullptr, &m_receiver,
                                                engine::selector(&Receiver::onPress));
        m_menu = Menu::create(m_item);
        m_parent = engine::Layer::create();
        m_parent->addChild(m_menu);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(m_parent);
        // Registered at priority 0 and swallowing, as a scene's own handler would be. The menu has
        // to be asked first for the claim tests to hold.
        director()->getTouchDispatcher()->addTargetedDelegate(&m_catcher, 0, true);
        director()->runWithScene(scene);
        // One frame is stepped so the scene is in place before a test sends its first touch.
        director()->stepFrame(0.0f);
    }
    void TearDown() override {
        // The catcher is a member of the fixture while the dispatcher belongs to the Director
        // singleton, so it must be taken out before the fixture is destroyed.
        director()->getTouchDispatcher()->removeDelegate(&m_catcher);
        director()->end();
        // The frame after end() lets the Director finish shutting down; only then is the pool
        // drained, so objects made for this test do not linger into the next one.
        director()->stepFrame(0.0f);
        engine::AutoreleasePool::current().drain();
    }
    static Director* director() { return Director::getInstance(); }
    // Touches in design points (y up); the view has the same size, with y down.
    void touch(void (Director::*phase)(int, const int[], const float[], const float[]), Point p) {
        // The same id is used for begin, move and end, which makes successive calls one finger's
        // gesture.
        int id = 1;
        // Turns a design point into view coordinates: a y of 330 is sent as 640 - 330 = 310.
        float x = p.x, y = 640.0f - p.y;
        (director()->*phase)(1, &id, &x, &y);
    }
    void down(Point p) { touch(&Director::handleTouchesBegin, p); }
    void move(Point p) { touch(&Director::handleTouchesMove, p); }
    void up(Point p) { touch(&Director::handleTouchesEnd, p); }

    Receiver m_receiver;
    SceneCatcher m_catcher;
    engine::RefPtr<engine::Texture2D> m_texture;
    // These pointers are borrowed: the nodes belong to the scene tree, and a test that detaches
    // one must hold its own reference to keep using it.
    Sprite* m_normal = nullptr;
    Sprite* m_selected = nullptr;
    ImageMenuItem* m_item = nullptr;
    Menu* m_menu = nullptr;
    engine::Layer* m_parent = nullptr;
};

// The menu stands at the screen's centre (568, 320); its item (100 x 50) covers 518..618, 295..345.
const Point kInside(560, 330), kOutside(700, 330);

// One change made to the finished scene before the touch, and whether the menu should still claim
// it. The changes capture nothing, so lambdas convert to the plain function pointer.
struct ClaimCase {
    const char* name;
    void (*setUp)(MenuTest*, Menu*, ImageMenuItem*, engine::Layer*);
    bool claimed;
};

class MenuClaim : public MenuTest, public ::testing::WithParamInterface<ClaimCase> {};

// Each touch must reach exactly one side: either the item is selected and the catcher sees
// nothing, or the catcher gets it and the item stays untouched.
TEST_P(MenuClaim, ClaimsOnlyOnAnEnabledItemOfAVisibleMenu) {
    const ClaimCase& c = GetParam();
    c.setUp(this, m_menu, m_item, m_parent);
    down(kInside);
    EXPECT_EQ(m_item->isSelected(), c.claimed);
    EXPECT_EQ(m_catcher.began, c.claimed ? 0 : 1) << "a claimed touch is swallowed; others reach the scene";
    // Released in the unclaimed cases as well, to show that a release alone does not trigger the
    // call-back.
    up(kInside);
    EXPECT_EQ(m_receiver.presses, c.claimed ? 1 : 0);
}

// The moved item covers x 818..918, far from the touch at 560. The last case halves the item to
// 543..593 by 307.5..332.5, which still holds (560, 330), so hit testing has to follow the scale
// without losing a valid touch.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuClaim,
    ::testing::Values(
        ClaimCase{"enabledVisibleItem", [](MenuTest*, Menu*, ImageMenuItem*, engine::Layer*) {}, true},
        ClaimCase{"hiddenParent", [](MenuTest*, Menu*, ImageMenuItem*, engine::Layer* p) { p->setVisible(false); },
                  false},
        ClaimCase{"hiddenMenu", [](MenuTest*, Menu* m, ImageMenuItem*, engine::Layer*) { m->setVisible(false); },
                  false},
        ClaimCase{"disabledMenu", [](MenuTest*, Menu* m, ImageMenuItem*, engine::Layer*) { m->setEnabled(false); },
                  false},
        ClaimCase{"disabledItem", [](MenuTest*, Menu*, ImageMenuItem* i, engine::Layer*) { i->setEnabled(false); },
                  false},
        ClaimCase{"hiddenItem", [](MenuTest*, Menu*, ImageMenuItem* i, engine::Layer*) { i->setVisible(false); },
                  false},
        ClaimCase{"movedAwayItem",
                  [](MenuTest*, Menu*, ImageMenuItem* i, engine::Layer*) { i->setPosition(Point(300, 0)); }, false},
        ClaimCase{"scaledParentStillHits",
                  [](MenuTest*, Menu*, ImageMenuItem* i, engine::Layer*) { i->setScale(0.5f); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ShowsTheSelectedImageWhilePressedAndCallsBackOnReleaseInside) {
    down(kInside);
    EXPECT_EQ(m_item->getShownImage(), m_selected);
    EXPECT_FALSE(m_normal->isVisible());
    EXPECT_EQ(m_receiver.presses, 0) << "nothing happens before the finger lifts";
    up(kInside);
    EXPECT_EQ(m_item->getShownImage(), m_normal);
    EXPECT_EQ(m_receiver.presses, 1);
    EXPECT_EQ(m_receiver.lastSender, m_item);
}

// The first gesture ends outside and must not call back. The second leaves and returns, so the
// menu has to keep following a claimed touch while the item is not selected.
TEST_F(MenuTest, ReleaseOutsideCallsNothingAndMovingBackInStillCounts) {
    down(kInside);
    move(kOutside);
    EXPECT_FALSE(m_item->isSelected()) << "the item lets go when the finger leaves it";
    EXPECT_EQ(m_item->getShownImage(), m_normal);
    up(kOutside);
    EXPECT_EQ(m_receiver.presses, 0);

    // The count is still 0 at this point, so the single press expected at the end can only come
    // from this second gesture.
    down(kInside);
    move(kOutside);
    move(kInside);
    EXPECT_TRUE(m_item->isSelected());
    up(kInside);
    EXPECT_EQ(m_receiver.presses, 1);
}

TEST_F(MenuTest, ACallBackThatRemovesTheMenuIsSafe) {
    // Removing the layer takes the menu and the item off the scene with it, including the item
    // whose call-back is running.
    m_receiver.removeOnPress = m_parent;
    down(kInside);
    up(kInside);
    EXPECT_EQ(m_receiver.presses, 1);
    // A frame passes before the second press, so the check covers a menu that is gone for good and
    // not just one in the middle of being removed.
    director()->stepFrame(1.0f / 60);
    down(kInside);
    up(kInside);
    EXPECT_EQ(m_receiver.presses, 1) << "a menu off the scene takes no touches";
}

TEST_F(MenuTest, SwappedImagesAndDisabledImage) {
    // Cut to 40 x 20 so that its size differs from the 100 x 50 image it replaces; otherwise the
    // size check could not tell whether the item followed the change.
    Sprite* other = Sprite::createWithTexture(m_texture.get(), engine::Rect(0, 0, 40, 20));
    Sprite* disabled = Sprite::createWithTexture(m_texture.get());
    // Holds the old sprite, since the item drops it on replacement and its parent is asked for
    // afterwards.
    engine::RefPtr<Sprite> oldNormal(m_normal);
    m_item->setNormalImage(other);
    m_item->setDisabledImage(disabled);
    EXPECT_EQ(m_item->getContentSize(), engine::Size(40, 20)) << "the size follows the normal image";
    EXPECT_EQ(oldNormal->getParent(), nullptr) << "the old image is removed";
    m_item->setEnabled(false);
    EXPECT_EQ(m_item->getShownImage(), disabled);
    m_item->setEnabled(true);
    EXPECT_EQ(m_item->getShownImage(), other);
}

TEST_F(MenuTest, AlignsItemsInAColumnOrARowWithPadding) {
    // Only the normal image matters for layout, so the other images, the target and the selector
    // are left null.
    ImageMenuItem* second = ImageMenuItem::createWithNodes(Sprite::createWithTexture(m_texture.get()), nullptr,
                                                           nullptr, nullptr, nullptr);
    ImageMenuItem* third = ImageMenuItem::createWithNodes(
        Sprite::createWithTexture(m_texture.get(), engine::Rect(0, 0, 60, 30)), nullptr, nullptr, nullptr, nullptr);
    // Items are laid out in the order they were added: top to bottom in the column and left to
    // right in the row.
    m_menu->addChild(second);
    m_menu->addChild(third);
    // Heights 50, 50, 30 and two gaps of 10: 150 in all, centred on the menu's origin.
    m_menu->alignItemsVerticallyWithPadding(10);
    // The column runs from 75 down to -75. The first centre is 75 - 25 = 50, the second 50 - 25 -
    // 10 - 25 = -10, and the third, only 30 high, -10 - 25 - 10 - 15 = -60.
    EXPECT_EQ(m_item->getPosition(), Point(0, 50));
    EXPECT_EQ(second->getPosition(), Point(0, -10));
    EXPECT_EQ(third->getPosition(), Point(0, -60));
    // Widths 100, 100, 60 and two gaps of 5: 270.
    m_menu->alignItemsHorizontally();
    // The row runs from -135 to 135: -135 + 50 = -85, then -85 + 50 + 5 + 50 = 20, then 20 + 50 +
    // 5 + 30 = 105. The y values from the column are reset to 0.
    EXPECT_EQ(m_item->getPosition(), Point(-85, 0));
    EXPECT_EQ(second->getPosition(), Point(20, 0));
    EXPECT_EQ(third->getPosition(), Point(105, 0));
}

} // namespace
