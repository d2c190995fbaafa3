// Gestures played over frames.
#include "Hands.h"

#include <algorithm>

namespace bot {

void Hands::tap(Point at) {
    m_frames.push_back({{Event::Kind::Down, at}});
    m_frames.push_back({{Event::Kind::Up, at}});
}

// Queues steps + 2 frames: Down, the moves, Up. From x 0 to x 100 in 4 steps, the moves land on
// 25, 50, 75 and 100.
void Hands::stroke(Point from, Point to, int steps) {
    // Keeps the division below off zero; a count under 1 still gives one move, straight to the
    // end.
    steps = std::max(1, steps);
    m_frames.push_back({{Event::Kind::Down, from}});
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        m_frames.push_back({{Event::Kind::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}}});
    }
    m_frames.push_back({{Event::Kind::Up, to}});
}

void Hands::drag(Point from, Point to, int steps) { stroke(from, to, steps); }

void Hands::cut(Point from, Point to, int steps) { stroke(from, to, steps); }

void Hands::back() { m_frames.push_back({{Event::Kind::Back, {}}}); }

void Hands::wait(int frames) {
    // An empty event list still takes up a frame: frame() pops it and sends nothing. Zero or less
    // queues nothing.
    for (int i = 0; i < frames; ++i) m_frames.push_back({});
}

void Hands::frame(Fingers& fingers) {
    if (m_frames.empty()) return;
    const std::vector<Event> events = std::move(m_frames.front());
    m_frames.pop_front();
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Kind::Down:
            // Finger 0 is the one finger used, so it is lifted where it last was before it goes
            // down again.
            if (m_down) fingers.up(0, m_last);
            fingers.down(0, e.at);
            m_down = true;
            break;
        case Event::Kind::Move:
            if (m_down) fingers.move(0, e.at);
            break;
        case Event::Kind::Up:
            if (m_down) fingers.up(0, e.at);
            m_down = false;
            break;
        case Event::Kind::Back: fingers.back(); break;
        }
        // Back carries no position, and storing its blank point would spoil the place where
        // clear() lifts the finger.
        if (e.kind != Event::Kind::Back) m_last = e.at;
    }
}

void Hands::clear() {
    m_frames.clear();
    // m_down stays set until frame() plays this Up, so busy() holds for one more frame and later
    // gestures queue behind the lift.
    if (m_down) m_frames.push_back({{Event::Kind::Up, m_last}});
}

} // namespace bot
