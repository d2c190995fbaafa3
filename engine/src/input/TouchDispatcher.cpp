// Delegate lists, claims and the routing of touch events.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine {

// Turns arrays of raw touch samples into tracked Touch objects and routes them to registered
// delegates. collect() finds or creates touches by id, dispatch() offers them one at a time to the
// targeted handlers in priority order, and what is not swallowed goes as a set to the standard
// handlers. A targeted handler that claims a touch at its begin gets that touch's later phases.
// The active map owns touches while they are down, so the sets can carry plain pointers, and
// finishTouches() lets go of them after delivery. Handlers are shared so that delegates may
// unregister inside a callback.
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
    // Drops the handler's reference to the touch; a touch it never claimed changes nothing.
    void unclaim(const Touch* touch) {
        claimed.erase(std::remove_if(claimed.begin(), claimed.end(),
                                     [&](const RefPtr<Touch>& t) { return t.get() == touch; }),
                      claimed.end());
    }
};

TouchDispatcher::TouchDispatcher() : m_toDesign([](Point p) { return p; }) {}

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::setPointConverter(std::function<Point(Point)> converter) {
    // An empty converter falls back to the identity, so m_toDesign can be called without a check.
    m_toDesign = converter ? std::move(converter) : [](Point p) { return p; };
}

// Searches both lists because a delegate may stand in one of them at most; both add methods rely
// on this to refuse a second registration.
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
    // The number is taken before the search, which compares it. Being the newest, it puts the
    // handler behind those of equal priority: adding priority 0 to a list of -1, 0, 5 gives -1, 0,
    // new 0, 5.
    handler->sequence = m_nextSequence++;
    auto position = std::upper_bound(list.begin(), list.end(), handler, [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
    });
    list.insert(position, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    // A delegate already registered keeps its old kind, priority and swallowing; setPriority() is
    // the way to move it.
    if (!delegate || find(delegate)) return;
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    // The cast gives null for a delegate that is not a Ref. Nothing keeps such a delegate alive
    // here, so its owner must unregister it before destroying it.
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
        // Set before the erase: a dispatch looping over its own copy of the list sees the flag and
        // skips the delegate.
        handler->removed = true;
        list->erase(it);
        return;
    }
}

void TouchDispatcher::removeAllDelegates() {
    // The members are emptied before any handler is released, so a delegate whose destructor calls
    // back into the dispatcher finds empty lists rather than ones being torn down.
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
        // The same Handler object is put back, so its claimed touches survive the move. It gets a
        // new sequence number and therefore lands last among its new priority.
        std::shared_ptr<Handler> handler = *it;
        list->erase(it);
        handler->priority = priority;
        insertHandler(*list, std::move(handler));
        return;
    }
}

void TouchDispatcher::dispatchTargeted(Phase phase, TouchSet& remaining) {
    if (m_targeted.empty()) return;
    // The loop walks a copy because swallowed touches are erased from remaining on the way.
    TouchSet touches = remaining;
    for (Touch* touch : touches) {
        // After its begin, a touch that no targeted delegate claimed goes only to the standard
        // ones: no copy of the list is needed for it.
        if (phase != Phase::Began &&
            std::none_of(m_targeted.begin(), m_targeted.end(), [&](const auto& handler) { return handler->claims(touch); })) {
            continue;
        }
        // The copy is taken afresh for each touch, so a delegate registered during one touch's
        // callbacks can already be offered the next touch of the same event.
        const HandlerList handlers = m_targeted; // delegates may register or unregister meanwhile
        for (const auto& handler : handlers) {
            if (handler->removed) continue;
            bool mine = false;
            if (phase == Phase::Began) {
                bool claimed = handler->delegate->onTouchBegan(touch);
                // A delegate that unregistered inside its own onTouchBegan gets no claim and
                // swallows nothing, since it would not be there to receive the end.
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
                // The claim is dropped after the callback, so the handler still counts as the
                // owner while it handles the end.
                if (phase == Phase::Ended || phase == Phase::Cancelled) handler->unclaim(touch);
            }
            // A claim without swallowing lets the touch travel on, so several handlers can claim
            // the same one. A swallowing claim hides it from later targeted handlers and from the
            // standard ones: with touches A and B down and A swallowed, the standard delegates
            // receive just B.
            if (mine && handler->swallows) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }
}

namespace {

void deliverStandard(TouchDelegate* delegate, TouchDispatcher::Phase phase, const TouchSet& touches) {
    switch (phase) {
    case TouchDispatcher::Phase::Began: delegate->onTouchesBegan(touches); break;
    case TouchDispatcher::Phase::Moved: delegate->onTouchesMoved(touches); break;
    case TouchDispatcher::Phase::Ended: delegate->onTouchesEnded(touches); break;
    case TouchDispatcher::Phase::Cancelled: delegate->onTouchesCancelled(touches); break;
    }
}

} // namespace

void TouchDispatcher::dispatchStandard(Phase phase, const TouchSet& touches) {
    // An empty set is never delivered, which covers the event whose touches were all swallowed.
    if (touches.empty() || m_standard.empty()) return;
    if (m_standard.size() == 1) {
        // The usual case (one multi-touch screen): holding its handler is enough to survive an
        // unregistration from inside the call, and needs no copy of the list.
        const std::shared_ptr<Handler> only = m_standard.front();
        if (!only->removed) deliverStandard(only->delegate, phase, touches);
        return;
    }
    const HandlerList handlers = m_standard; // delegates may register or unregister meanwhile
    for (const auto& handler : handlers) {
        if (!handler->removed) deliverStandard(handler->delegate, phase, touches);
    }
}

void TouchDispatcher::dispatch(Phase phase, const TouchSet& touches) {
    // Suspension stops delivery but not tracking: collect() has already run, so positions and the
    // active map stay current while delegates hear nothing.
    if (touches.empty() || !m_dispatchEvents || m_suspended) return;
    const bool anyClaimed =
        phase == Phase::Began || std::any_of(m_targeted.begin(), m_targeted.end(), [&](const auto& handler) {
            return std::any_of(touches.begin(), touches.end(), [&](Touch* touch) { return handler->claims(touch); });
        });
    if (m_targeted.empty() || !anyClaimed) {
        // Nothing can swallow a touch: the standard delegates get them all as collected.
        dispatchStandard(phase, touches);
        return;
    }
    TouchSet remaining = touches;
    dispatchTargeted(phase, remaining);
    dispatchStandard(phase, remaining);
}

// Claims and the active map are cleared together; a claim left behind would keep a Touch that
// later events can no longer reach.
void TouchDispatcher::forgetAllTouches() {
    for (auto& handler : m_targeted) handler->claimed.clear();
    m_activeTouches.clear();
}

// Clears claims that dispatchTargeted() did not, as when the end arrived during suspension.
void TouchDispatcher::forgetTouch(Touch* touch) {
    for (auto& handler : m_targeted) handler->unclaim(touch);
}

TouchSet TouchDispatcher::collect(Phase phase, int count, const int ids[], const float xs[], const float ys[]) {
    TouchSet touches;
    // A missing array or a count of zero or less gives an empty set, which dispatch() ignores.
    if (count <= 0 || !ids || !xs || !ys) return touches;
    touches.reserve(static_cast<std::size_t>(std::min<int>(count, static_cast<int>(kMaxTouches))));
    for (int i = 0; i < count; ++i) {
        Point view(xs[i], ys[i]);
        if (!std::isfinite(view.x) || !std::isfinite(view.y)) {
            log("TouchDispatcher: touch %d with a point that is not finite ignored", ids[i]);
            continue;
        }
        auto it = m_activeTouches.find(ids[i]);
        if (phase == Phase::Began) {
            // This also catches the same id listed twice in one begin call, as the first entry is
            // already in the map.
            if (it != m_activeTouches.end()) {
                log("TouchDispatcher: touch %d began twice; the second begin is ignored", ids[i]);
                continue;
            }
            // A touch refused here never enters the map, so its later moves and end are dropped by
            // the lookup below.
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
            // An id repeated in one call counts once and its first sample wins; a second moveTo()
            // would overwrite the previous point.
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
    // Delivery comes first because the delegates need the touches alive and the targeted handlers
    // need their claims to be found.
    dispatch(phase, touches);
    for (Touch* touch : touches) {
        // Holds the touch while its claims and its map entry, possibly the last other references,
        // are dropped, so getId() still reads a live object.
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
