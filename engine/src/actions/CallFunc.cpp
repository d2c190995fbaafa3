// Call-back actions, with and without the node.
#include "engine/actions/CallFunc.h"

#include "ActionSupport.h"
#include "engine/actions/CallFuncN.h"
#include "engine/scene/Node.h"

namespace engine {

// Calls a stored function, or a member selector on a target object, when update arrives; the node
// variant also passes the node the action runs on. Creation fills one of the two forms, and
// execute tries the function first. With neither form usable, it does nothing.
CallFunc* CallFunc::create(Ref* target, VoidSelector selector) {
    auto* action = new CallFunc();
    action->m_callTarget = target;
    action->m_selector = selector;
    return autoreleased(action, true);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    return autoreleased(action, true);
}

// An empty function means the action holds a target and selector, so the copy is built from those.
CallFunc* CallFunc::clone() const {
    return m_function ? create(m_function) : create(m_callTarget.get(), m_selector);
}

void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
    if (m_function) {
        std::function<void()> function = m_function; // the call may release this action
        function();
    } else if (m_callTarget && m_selector) {
        // This local reference keeps the object alive through its own method, even if the call
        // drops this action and its m_callTarget.
        RefPtr<Ref> target = m_callTarget;
        (target.get()->*m_selector)();
    }
}

CallFuncN* CallFuncN::create(Ref* target, NodeSelector selector) {
    auto* action = new CallFuncN();
    action->m_callTarget = target;
    action->m_selector = selector;
    return autoreleased(action, true);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->m_function = std::move(function);
    return autoreleased(action, true);
}

CallFuncN* CallFuncN::clone() const {
    return m_function ? create(m_function) : create(m_callTarget.get(), m_selector);
}

void CallFuncN::update(float) { execute(); }

void CallFuncN::execute() {
    RefPtr<Node> node(m_target); // the call may remove the node
    if (m_function) {
        // Runs from a copy, because the call may destroy this action and m_function with it.
        std::function<void(Node*)> function = m_function;
        function(node.get());
    } else if (m_callTarget && m_selector) {
        RefPtr<Ref> target = m_callTarget;
        (target.get()->*m_selector)(node.get());
    }
}

} // namespace engine
