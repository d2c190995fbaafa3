// Calls back with the node that runs the action, at once: a member function of a target (retained
// until the action goes) or a plain function. A null target or selector means no call.
#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Selector.h"

namespace engine {

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Ref* target, NodeSelector selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    // `CallFuncN::create(this, &TitleLogoCILayer::done)` with `void done(Node*)`; the member may
    // belong to a base class.
    template <class T, class U>
    static CallFuncN* create(T* target, void (U::*method)(Node*)) {
        static_assert(std::is_base_of_v<U, T>, "the member must belong to the target's class");
        return create(static_cast<Ref*>(target), selector(method));
    }

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float t) override;
    virtual void execute();
    Ref* getTargetCallback() const { return m_callTarget.get(); }

protected:
    CallFuncN() = default;

    RefPtr<Ref> m_callTarget;             // object whose member is called (retained)
    NodeSelector m_selector = nullptr;    // the member
    std::function<void(Node*)> m_function; // or a plain function
};

} // namespace engine
