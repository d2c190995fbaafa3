// A menu: a layer that routes touches to its items and lays them out in a row or a column.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// The menu is a targeted touch delegate at the menu priority (-128, ahead of the scenes) that
// swallows what it claims. It claims a touch only on an enabled, visible item under the finger,
// while the menu and every ancestor are visible (and ancestor menus enabled). One touch at a
// time: the item shows its selected image while pressed, follows the finger to other items, and
// calls back when the finger lifts over it.
class Menu : public Layer {
public:
    // New, autoreleased menus of the items given (nulls are skipped). Like a layer it covers the
    // screen: its position is the screen's centre and its anchor is ignored for placement, so
    // items at (0, 0) stand at the centre.
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    template <class... Items>
    static Menu* create(Items... items) {
        return createWithItems({static_cast<MenuItem*>(items)...});
    }

    bool init() override;
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool isEnabled() const { return m_enabled; }

    // Centres the items on the menu's origin, in a column (top to bottom, in child order) or a
    // row (left to right), `padding` points apart (5 by default).
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    // The item being pressed, or null.
    MenuItem* getSelectedItem() const { return m_selectedItem; }

private:
    // The topmost enabled, visible item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;
    bool canClaim() const;

    bool m_enabled = true;               // takes touches
    bool m_tracking = false;             // a claimed touch is down
    MenuItem* m_selectedItem = nullptr;  // pressed item (a child, so alive while it is one)
};

} // namespace engine
