// The action manager: runs every node's actions once a frame (as the scheduler's first update).
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Actions are retained while they run; targets are not (a node's destructor removes its actions).
// While an action steps, its target is retained, so a call-back may remove the node or stop its
// actions safely. Actions added during a frame's action step are first stepped in the next frame.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target`. `paused` applies when the target is new to the manager; a known
    // target keeps its paused state. An action that is already running is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    // Stops and removes the target's actions; a paused target stays paused.
    void removeAllActionsFromTarget(Node* target);
    // Removes the target's actions and forgets its paused state (a node being destroyed).
    void forgetTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first running action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // A paused target's actions do not step (and count no time). Pausing a target without actions
    // is remembered for the actions it runs later.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every running action once.
    void update(float dt);

private:
    struct Slot;
    struct Element;

    Element* find(const Node* target) const;
    Element* elementFor(Node* target, bool paused);
    void removeSlot(Element* element, std::size_t index);
    void dropIfUnused(Element* element);
    void collectGarbage();

    bool m_updating = false;                             // inside update(): defer erasures
    std::vector<std::unique_ptr<Element>> m_elements;    // targets in order of their first action
    std::unordered_map<const Node*, Element*> m_index;   // live elements by target
};

} // namespace engine
