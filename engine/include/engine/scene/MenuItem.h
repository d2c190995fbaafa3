// A menu item: a node with a target and member call-back, enabled and selected states.
#pragma once

#include "engine/base/Selector.h"
#include "engine/scene/Node.h"

namespace engine {

// Menus (engine::Menu) route touches to their items: `selected` while pressed, `unselected` when
// the finger leaves or lifts, and `activate` on a release inside, which calls the target back with
// the item as sender. The target is not retained: it is the owner of the menu.
class MenuItem : public Node {
public:
    static MenuItem* create(Ref* target, ObjectSelector selector);
    template <class T>
    static MenuItem* create(T* target, void (T::*method)(Ref*)) {
        return create(target, selector(method));
    }

    virtual bool initWithTarget(Ref* target, ObjectSelector selector);
    void setTarget(Ref* target, ObjectSelector selector);
    template <class T>
    void setTarget(T* target, void (T::*method)(Ref*)) {
        setTarget(target, selector(method));
    }

    // Calls the target back when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return m_enabled; }
    virtual bool isSelected() const { return m_selected; }
    // The item's area in its menu's space (its bounding box).
    virtual Rect rect() const { return boundingBox(); }

protected:
    Ref* m_target = nullptr;          // called back on activate; not retained
    ObjectSelector m_selector = nullptr; // member of m_target; null means no call
    bool m_enabled = true;            // takes touches and calls back
    bool m_selected = false;          // pressed
};

} // namespace engine
