// Calls back, at once: a member function of a target (retained until the action goes) or a plain
// function. A null target or selector means no call.
#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Selector.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, VoidSelector selector);
    static CallFunc* create(std::function<void()> function);
    // `CallFunc::create(this, &TitleLogoCILayer::done)`; the member may belong to a base class.
    template <class T, class U>
    static CallFunc* create(T* target, void (U::*method)()) {
        static_assert(std::is_base_of_v<U, T>, "the member must belong to the target's class");
        return create(static_cast<Ref*>(target), selector(method));
    }

    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;
    // Makes the call.
    virtual void execute();
    Ref* getTargetCallback() const { return m_callTarget.get(); }

protected:
    CallFunc() = default;

    RefPtr<Ref> m_callTarget;        // object whose member is called (retained)
    VoidSelector m_selector = nullptr; // the member
    std::function<void()> m_function; // or a plain function
};

} // namespace engine
