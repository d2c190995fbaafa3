// The touch dispatcher: turns the platform's pointer events into touches and hands them to the
// registered delegates by priority.
//
// Routing. Targeted delegates come first, lower priority values first and, within one priority,
// the first registered first. A targeted delegate that claims a touch (onTouchBegan returns true)
// receives its moved, ended and cancelled calls; a swallowing one also hides the touch from every
// delegate after it. Standard delegates then receive the touches nobody swallowed, as sets, in the
// same priority order. Delegates added during a dispatch take part from the next event on;
// delegates removed during a dispatch receive nothing more, not even later in the same event.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

class Touch;

class TouchDispatcher {
public:
    static constexpr int kMenuPriority = -128;         // engine menus: ahead of the scenes (0)
    static constexpr std::size_t kMaxTouches = 10;     // simultaneous touches tracked; more are ignored

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate that is also an engine object is retained while registered. Registering a
    // delegate that is already registered (either way) is ignored.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    // Changes a registered delegate's priority; it goes behind the others of its new priority.
    void setPriority(TouchDelegate* delegate, int priority);

    // Off: events still update the touches but reach no delegate (the game may switch it).
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }
    // Held by the director while a scene transition runs; delegates get nothing meanwhile.
    void setSuspended(bool suspended) { m_suspended = suspended; }
    bool isSuspended() const { return m_suspended; }

    // How view pixels become design points (the director installs its own conversion).
    void setPointConverter(std::function<Point(Point)> converter);

    // Platform events: pointer ids with view coordinates. A begin for an id that is already down,
    // a move or end for an unknown id, and points that are not finite are ignored with a log line.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    // Touches currently down.
    std::size_t activeTouchCount() const { return m_activeTouches.size(); }
    // Forgets every touch that is down (and every claim) without telling anyone: the director's end.
    void forgetAllTouches();

    // Delivers an event of already built touches (what the handle* calls end in).
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(Phase phase, const TouchSet& touches);

private:
    struct Handler;
    using HandlerList = std::vector<std::shared_ptr<Handler>>;

    Handler* find(const TouchDelegate* delegate) const;
    void insertHandler(HandlerList& list, std::shared_ptr<Handler> handler);
    void dispatchTargeted(Phase phase, TouchSet& remaining);
    void dispatchStandard(Phase phase, const TouchSet& touches);
    void forgetTouch(Touch* touch);
    // Delivers the last event of touches (ended or cancelled) and forgets them.
    void finishTouches(Phase phase, int count, const int ids[], const float xs[], const float ys[]);
    TouchSet collect(Phase phase, int count, const int ids[], const float xs[], const float ys[]);

    HandlerList m_targeted;                      // targeted delegates by (priority, registration)
    HandlerList m_standard;                      // standard delegates by (priority, registration)
    std::uint64_t m_nextSequence = 1;            // registration order
    bool m_dispatchEvents = true;                // the game's switch
    bool m_suspended = false;                    // the director's switch (transitions)
    std::function<Point(Point)> m_toDesign;      // view -> design conversion
    std::map<int, RefPtr<Touch>> m_activeTouches; // touches down, by platform id
};

} // namespace engine
