// The bot's hands: gestures queued over frames (a tap, a drag in steps, a cut stroke, the back
// key), each frame's touch events handed to a `Fingers` (the host's Java touch entries).
#pragma once

#include <deque>
#include <vector>

#include "Sight.h"

namespace bot {

// Where a frame's touch events go.
class Fingers {
public:
    virtual ~Fingers() = default;
    virtual void down(int id, Point at) = 0;
    virtual void move(int id, Point at) = 0;
    virtual void up(int id, Point at) = 0;
    virtual void back() = 0;
};

class Hands {
public:
    // Down this frame, up the next.
    void tap(Point at);
    // Down at `from`, `steps` moves (one a frame) ending at `to`, then up there.
    void drag(Point from, Point to, int steps);
    // A stroke from `from` to `to` across a line: as a drag, but quick.
    void cut(Point from, Point to, int steps = 6);
    void back();
    // Nothing for this many frames (after what is queued).
    void wait(int frames);

    bool busy() const { return !m_frames.empty(); }
    // Gestures still to come, in frames.
    size_t framesQueued() const { return m_frames.size(); }
    // This frame's events, sent to `fingers`.
    void frame(Fingers& fingers);
    // Drops what is queued; a finger that is down is lifted first by the next frame.
    void clear();

private:
    struct Event {
        enum class Kind { Down, Move, Up, Back } kind;
        Point at;
    };
    void stroke(Point from, Point to, int steps);

    std::deque<std::vector<Event>> m_frames; // events of each coming frame, this frame first
    bool m_down = false;                      // a finger is on the screen
    Point m_last;                             // where it is
};

} // namespace bot
