// Delegate lists, claims and the routing of touch events.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;       // the handler
    RefPtr<Ref> keepAlive;                   // the delegate as an engine object, when it is one
    int priority = 0;                        // lower values receive first
    std::uint64_t sequence = 0;              // registration order within a priority
    bool targeted = false;                   // targeted (one touch) or standard (sets)
    bool swallows = false;                   // targeted: claimed touches go no further
    bool removed = false;                    // unregistered; skipped by dispatches still running
    std::vector<RefPtr<Touch>> claimed;      // targeted: touches it claimed and that are still down

    bool claims(const Touch* touch) const {
        return std::any_of(claimed.begin(), claimed.end(), [&](const RefPtr<Touch>& t) { return t.get() == touch; });
    }
    void unclaim(const Touch* touch) {
        claimed.erase(std::remove_if(claimed.begin(), claimed.end(),
                                     [&](const RefPtr<Touch>& t) { return t.get() == touch; }),
                      claimed.end());
    }
};

TouchDispatcher::TouchDispatcher() : m_toDesign([](Point p) { return p; }) {}

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::setPointConverter(std::function<Point(Point)> converter) {
    m_toDesign = converter ? std::move(converter) : [](Point p) { return p; };
}

TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const {
    for (const HandlerList* list : {&m_targeted, &m_standard}) {
        for (const auto& handler : *list) {
            if (handler->delegate == delegate) return handler.get();
        }
    }
    return nullptr;
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const { return find(delegate) != nullptr; }

void TouchDispatcher::insertHandler(HandlerList& list, std::shared_ptr<Handler> handler) {
    handler->sequence = m_nextSequence++;
    auto position = std::upper_bound(list.begin(), list.end(), handler, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
    });
    list.insert(position, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || find(delegate)) return;
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->keepAlive = RefPtr<Ref>(dynamic_cast<Ref*>(delegate));
    handler->priority = priority;
    handler->targeted = true;
    handler->swallows = swallowsTouches;
    insertHandler(m_targeted, std::move(handler));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate || find(delegate)) return;
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->keepAlive = RefPtr<Ref>(dynamic_cast<Ref*>(delegate));
    handler->priority = priority;
    insertHandler(m_standard, std::move(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    for (HandlerList* list : {&m_targeted, &m_standard}) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& h) { return h->delegate == delegate; });
        if (it == list->end()) continue;
        // A dispatch under way still holds the handler (and so the delegate) until it finishes.
        std::shared_ptr<Handler> handler = *it;
        handler->removed = true;
        list->erase(it);
        return;
    }
}

void TouchDispatcher::removeAllDelegates() {
    HandlerList targeted;
    HandlerList standard;
    targeted.swap(m_targeted);
    standard.swap(m_standard);
    for (auto& handler : targeted) handler->removed = true;
    for (auto& handler : standard) handler->removed = true;
    // Released here; dispatches under way keep their own references.
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    for (HandlerList* list : {&m_targeted, &m_standard}) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& h) { return h->delegate == delegate; });
        if (it == list->end()) continue;
        std::shared_ptr<Handler> handler = *it;
        list->erase(it);
        handler->priority = priority;
        insertHandler(*list, std::move(handler));
        return;
    }
}

void TouchDispatcher::dispatchTargeted(Phase phase, TouchSet& remaining) {
    if (m_targeted.empty()) return;
    TouchSet touches = remaining;
    for (Touch* touch : touches) {
        const HandlerList handlers = m_targeted; // delegates may register or unregister meanwhile
        for (const auto& handler : handlers) {
            if (handler->removed) continue;
            bool mine = false;
            if (phase == Phase::Began) {
                bool claimed = handler->delegate->onTouchBegan(touch);
                if (claimed && !handler->removed) {
                    handler->claimed.emplace_back(touch);
                    mine = true;
                }
            } else if (handler->claims(touch)) {
                mine = true;
                switch (phase) {
                case Phase::Moved: handler->delegate->onTouchMoved(touch); break;
                case Phase::Ended: handler->delegate->onTouchEnded(touch); break;
                case Phase::Cancelled: handler->delegate->onTouchCancelled(touch); break;
                case Phase::Began: break;
                }
                if (phase == Phase::Ended || phase == Phase::Cancelled) handler->unclaim(touch);
            }
            if (mine && handler->swallows) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }
}

void TouchDispatcher::dispatchStandard(Phase phase, const TouchSet& touches) {
    if (touches.empty() || m_standard.empty()) return;
    const HandlerList handlers = m_standard;
    for (const auto& handler : handlers) {
        if (handler->removed) continue;
        switch (phase) {
        case Phase::Began: handler->delegate->onTouchesBegan(touches); break;
        case Phase::Moved: handler->delegate->onTouchesMoved(touches); break;
        case Phase::Ended: handler->delegate->onTouchesEnded(touches); break;
        case Phase::Cancelled: handler->delegate->onTouchesCancelled(touches); break;
        }
    }
}

void TouchDispatcher::dispatch(Phase phase, const TouchSet& touches) {
    if (touches.empty() || !m_dispatchEvents || m_suspended) return;
    TouchSet remaining = touches;
    dispatchTargeted(phase, remaining);
    dispatchStandard(phase, remaining);
}

void TouchDispatcher::forgetAllTouches() {
    for (auto& handler : m_targeted) handler->claimed.clear();
    m_activeTouches.clear();
}

void TouchDispatcher::forgetTouch(Touch* touch) {
    for (auto& handler : m_targeted) handler->unclaim(touch);
}

TouchSet TouchDispatcher::collect(Phase phase, int count, const int ids[], const float xs[], const float ys[]) {
    TouchSet touches;
    if (count <= 0 || !ids || !xs || !ys) return touches;
    for (int i = 0; i < count; ++i) {
        Point view(xs[i], ys[i]);
        if (!std::isfinite(view.x) || !std::isfinite(view.y)) {
            log("TouchDispatcher: touch %d with a point that is not finite ignored", ids[i]);
            continue;
        }
        auto it = m_activeTouches.find(ids[i]);
        if (phase == Phase::Began) {
            if (it != m_activeTouches.end()) {
                log("TouchDispatcher: touch %d began twice; the second begin is ignored", ids[i]);
                continue;
            }
            if (m_activeTouches.size() >= kMaxTouches) {
                log("TouchDispatcher: more than %zu touches; touch %d ignored", kMaxTouches, ids[i]);
                continue;
            }
            auto* touch = new Touch();
            touch->begin(ids[i], view, m_toDesign(view));
            m_activeTouches.emplace(ids[i], RefPtr<Touch>(touch));
            touch->release(); // the map holds it now
            touches.push_back(touch);
        } else {
            if (it == m_activeTouches.end()) continue; // never began, or ignored at its begin
            Touch* touch = it->second.get();
            if (std::find(touches.begin(), touches.end(), touch) != touches.end()) continue;
            touch->moveTo(view, m_toDesign(view));
            touches.push_back(touch);
        }
    }
    return touches;
}

void TouchDispatcher::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    dispatch(Phase::Began, collect(Phase::Began, count, ids, xs, ys));
}

void TouchDispatcher::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    dispatch(Phase::Moved, collect(Phase::Moved, count, ids, xs, ys));
}

void TouchDispatcher::finishTouches(Phase phase, int count, const int ids[], const float xs[], const float ys[]) {
    TouchSet touches = collect(phase, count, ids, xs, ys);
    dispatch(phase, touches);
    for (Touch* touch : touches) {
        RefPtr<Touch> keep(touch);
        forgetTouch(touch);
        m_activeTouches.erase(touch->getId());
    }
}

void TouchDispatcher::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    finishTouches(Phase::Ended, count, ids, xs, ys);
}

void TouchDispatcher::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    finishTouches(Phase::Cancelled, count, ids, xs, ys);
}

} // namespace engine
