// What a touch handler implements. A handler registers with the touch dispatcher either as a
// targeted delegate (one touch at a time, claims touches in onTouchBegan) or as a standard delegate
// (sets of touches); it only needs to override the calls of the kind it registers as.
#pragma once

#include <vector>

namespace engine {

class Touch;

using TouchSet = std::vector<Touch*>;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    // Targeted: return true to claim the touch; only claimed touches send moved, ended and cancelled.
    virtual bool onTouchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }

    // Standard (multi-touch): every touch the targeted delegates did not swallow.
    virtual void onTouchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesCancelled(const TouchSet& touches) { (void)touches; }
};

} // namespace engine
