// Menu items: the call-back and the selected and enabled states.
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Ref* target, ObjectSelector selector) {
    auto* item = new MenuItem();
    if (!item->initWithTarget(target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithTarget(Ref* target, ObjectSelector selector) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_target = target;
    m_selector = selector;
    m_enabled = true;
    m_selected = false;
    return true;
}

void MenuItem::setTarget(Ref* target, ObjectSelector selector) {
    m_target = target;
    m_selector = selector;
}

void MenuItem::activate() {
    if (!m_enabled || !m_target || !m_selector) return;
    // The call-back may remove the item (closing its pop-up): it lives until the call returns.
    RefPtr<MenuItem> keep(this);
    (m_target->*m_selector)(this);
}

void MenuItem::selected() { m_selected = true; }

void MenuItem::unselected() { m_selected = false; }

void MenuItem::setEnabled(bool enabled) { m_enabled = enabled; }

} // namespace engine
