// Showing and hiding.
#include "engine/actions/Show.h"

#include "ActionSupport.h"
#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

// Switches a node's visibility in update, whatever progress value is passed, and does nothing
// without a target. Show and Hide are each other's reverse, so reversing twice gives the first
// kind again.
Show* Show::create() { return autoreleased(new Show(), true); }

Show* Show::clone() const { return create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide(), true); }

Hide* Hide::clone() const { return create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

} // namespace engine
