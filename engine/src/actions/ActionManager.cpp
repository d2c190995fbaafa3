// Running actions per target, with deferred erasure so actions and call-backs may add, stop and
// remove actions (and nodes) while a frame's step is under way.
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Slot {
    RefPtr<Action> action;  // the running action (retained)
    bool removed = false;   // stopped during a step; erased at the next clean-up
    bool fresh = false;     // added during this frame's step: first stepped in the next frame
};

struct ActionManager::Element {
    Node* target = nullptr;   // node the actions run on (not retained)
    std::vector<Slot> slots;  // its actions in the order they were run
    bool paused = false;      // its actions do not step
    bool dead = false;        // dropped from the index; erased at the next clean-up
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

ActionManager::Element* ActionManager::elementFor(Node* target, bool paused) {
    if (Element* element = find(target)) return element;
    auto element = std::make_unique<Element>();
    element->target = target;
    element->paused = paused;
    Element* raw = element.get();
    m_elements.push_back(std::move(element));
    m_index[target] = raw;
    return raw;
}

void ActionManager::dropIfUnused(Element* element) {
    if (element->dead || element->paused) return;
    for (const Slot& slot : element->slots) {
        if (!slot.removed) return;
    }
    element->dead = true;
    m_index.erase(element->target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        log("ActionManager: an action that is already running is not run again");
        return;
    }
    Element* element = elementFor(target, paused);
    element->slots.push_back(Slot{RefPtr<Action>(action), false, m_updating});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element* element, std::size_t index) {
    RefPtr<Action> action = element->slots[index].action;
    if (m_updating) {
        element->slots[index].removed = true;
    } else {
        element->slots.erase(element->slots.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (action->getTarget()) action->stop();
    dropIfUnused(element);
    // `action` is released here, after the bookkeeping is consistent again.
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    std::vector<RefPtr<Action>> stopped;
    for (Slot& slot : element->slots) {
        if (!slot.removed) stopped.push_back(slot.action);
        slot.removed = true;
    }
    if (!m_updating) element->slots.clear();
    dropIfUnused(element);
    for (auto& action : stopped) {
        if (action->getTarget()) action->stop();
    }
}

void ActionManager::forgetTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    element->paused = false;
    removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& element : m_elements) {
        if (!element->dead) targets.push_back(element->target);
    }
    for (Node* target : targets) forgetTarget(target);
    if (!m_updating) collectGarbage();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (std::size_t i = 0; i < element->slots.size(); ++i) {
        if (!element->slots[i].removed && element->slots[i].action.get() == action) {
            removeSlot(element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->slots.size(); ++i) {
        if (!element->slots[i].removed && element->slots[i].action->getTag() == tag) {
            removeSlot(element, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (const Slot& slot : element->slots) {
        if (!slot.removed && slot.action->getTag() == tag) return slot.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    return static_cast<std::size_t>(
        std::count_if(element->slots.begin(), element->slots.end(), [](const Slot& s) { return !s.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    elementFor(target, true)->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    element->paused = false;
    dropIfUnused(element);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    ENGINE_ASSERT(!m_updating, "ActionManager::update called from inside an action");
    if (m_updating) return;
    m_updating = true;
    // Index walks: actions may run more actions (appended, fresh) on any target while we step.
    for (std::size_t e = 0; e < m_elements.size(); ++e) {
        Element* element = m_elements[e].get();
        if (element->dead || element->paused) continue;
        RefPtr<Node> keepAlive(element->target); // a call-back may remove the node from the scene
        for (std::size_t i = 0; i < element->slots.size(); ++i) {
            if (element->dead || element->paused) break;
            if (element->slots[i].removed || element->slots[i].fresh) continue;
            RefPtr<Action> action = element->slots[i].action;
            action->step(dt);
            if (element->dead) break;
            if (!element->slots[i].removed && action->isDone()) removeSlot(element, i);
        }
    }
    m_updating = false;
    collectGarbage();
}

void ActionManager::collectGarbage() {
    // Releasing actions can destroy nodes, whose destructors come back here; release them only once
    // every list is consistent.
    std::vector<RefPtr<Action>> released;
    for (auto& element : m_elements) {
        auto& slots = element->slots;
        for (Slot& slot : slots) {
            if (slot.removed) released.push_back(std::move(slot.action));
            slot.fresh = false;
        }
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.removed; }), slots.end());
    }
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(), [](const auto& e) { return e->dead; }),
                     m_elements.end());
    released.clear();
}

} // namespace engine
