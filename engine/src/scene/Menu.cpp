// Menus: touch claiming and tracking, and row and column layout of the items.
#include "engine/scene/Menu.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Director.h"

namespace engine {

namespace {
// Groups menu items, follows one touch across them and activates the item under the finger when it
// lifts. A touch is claimed in onTouchBegan only if canClaim and itemForTouch both agree; later
// touch events do nothing unless m_tracking is set. While tracking, m_selectedItem is the
// highlighted item, or null when the finger is off them all. Leaving the scene or removing the
// highlighted item ends the tracking, and the align functions place the children around the menu's
// origin.
constexpr float kDefaultPadding = 5.0f;
} // namespace

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size screen = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(screen);
    // Since the anchor is ignored for position, the menu's local origin sits at this point. On a
    // 960x640 window an item at (0, 0) appears at (480, 320), which is why the layouts centre on
    // zero.
    setPosition(Point(screen.width / 2, screen.height / 2));
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(TouchDispatcher::kMenuPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_enabled = true;
    m_tracking = false;
    m_selectedItem = nullptr;
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);
}

bool Menu::canClaim() const {
    // A menu that already follows one touch refuses a second until the first ends or is cancelled.
    if (!m_enabled || m_tracking) return false;
    // The walk starts at the menu itself and goes up to the root: one hidden ancestor, or one
    // disabled menu among them, blocks the claim.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (auto* menu = dynamic_cast<const Menu*>(node); menu && !menu->isEnabled()) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    std::optional<Point> local = convertTouchToNodeSpace(touch);
    if (!local) return nullptr;
    const auto& children = getChildren();
    // The last child draws on top, so it is asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The point is in the menu's space, so the item's rect has to be in that space too.
        if (item->rect().containsPoint(*local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!canClaim()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_tracking = true;
    m_selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracking) return;
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (m_selectedItem) m_selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracking) return;
    // Where the finger lifts decides: moving off the item and lifting there calls nothing.
    MenuItem* item = itemForTouch(touch);
    if (item != m_selectedItem) {
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = item;
    }
    // The tracking state is cleared before the call-back runs, so code called from there finds the
    // menu idle. The local references keep the item and the menu alive until this function
    // returns.
    m_tracking = false;
    RefPtr<MenuItem> pressed(m_selectedItem);
    RefPtr<Menu> keep(this); // the call-back may remove the menu too
    m_selectedItem = nullptr;
    if (pressed) {
        pressed->unselected();
        pressed->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    (void)touch;
    if (!m_tracking) return;
    m_tracking = false;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

void Menu::onExit() {
    // No further touch events are awaited after the exit, so the highlight is taken off here.
    if (m_tracking) {
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = nullptr;
        m_tracking = false;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgetting the item keeps m_selectedItem from dangling. The rest of that touch is then
    // ignored, because tracking is off.
    if (child && child == m_selectedItem) {
        m_selectedItem = nullptr;
        m_tracking = false;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding cancels the extra one added by the last child. Two items 40
    // high with padding 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5; the
    // first child is the topmost.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Point(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Widths 100 and 60 with padding 5 total 165, so x starts at -82.5 and the centres land at
    // -32.5 and 52.5.
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Point(x + w / 2.0f, 0));
        x += w + padding;
    }
}

} // namespace engine
