// The scheduler: per-frame updates and interval selectors of engine objects, advanced once a frame
// by the director with the frame time times the global time scale.
//
// Order within a frame. Every frame runs, in this order: the per-frame updates, by priority (lower
// first) and, within one priority, in the order they were scheduled; then the interval selectors,
// target by target in the order the targets were first scheduled. The action manager is itself a
// per-frame update at the lowest priority, so actions step before any node's update. We keep that
// order because the game is written against it: a unit's move ends with call-back actions that
// change a base's count, and the battle field's update of the same frame already sees the change;
// sprites that schedule their own update see their actions' positions of this frame; and interval
// selectors (the download scene's 0.1 s tick) come last, once everything per-frame is settled.
//
// Anything scheduled while a frame is being processed starts with the next frame, so no callback
// counts time from before it existed; anything unscheduled during a frame is skipped at once.
//
// Targets are not retained, except for the length of their own call (so a node may remove itself
// from inside its update). A target must leave the scheduler before it dies: nodes do it in their
// destructor (forgetTarget); other objects call unscheduleAllForTarget or forgetTarget themselves.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"

namespace engine {

class Scheduler : public Ref {
public:
    static constexpr int kSystemPriority = INT_MIN; // the action manager's update
    static constexpr unsigned int kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler() override;

    // The global time scale: every update and selector receives dt x this factor.
    float getTimeScale() const { return m_timeScale; }
    void setTimeScale(float scale);

    // Advances everything by one frame of dt (before the time scale).
    void update(float dt);

    // --- per-frame updates --------------------------------------------------------------------
    // Registers `callback` to run every frame for `target`. A target has at most one update:
    // scheduling it again keeps the existing entry. `paused` applies when the target is new to the
    // scheduler; a target that is already known keeps its paused state.
    void scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // --- interval selectors -------------------------------------------------------------------
    // Calls (target->*selector)(elapsed) when `interval` seconds have passed since the last call (or
    // since scheduling), then starts counting from 0 again; an interval of 0 calls every frame. The
    // first call comes after `delay` instead when a delay is given; after repeat + 1 calls the
    // selector unschedules itself (kRepeatForever: never). Scheduling a selector that is already
    // scheduled for the target keeps the one entry and takes the new interval.
    void schedule(Ref* target, UpdateSelector selector, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(Ref* target, UpdateSelector selector, float interval, bool paused) {
        schedule(target, selector, interval, kRepeatForever, 0.0f, paused);
    }
    // The same with a plain function, known by (target, key).
    void schedule(Ref* target, const std::string& key, std::function<void(float)> callback, float interval,
                  unsigned int repeat, float delay, bool paused);
    void unschedule(Ref* target, UpdateSelector selector);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(const Ref* target, UpdateSelector selector) const;
    bool isScheduled(const Ref* target, const std::string& key) const;

    // Removes the target's update and selectors; a paused target stays paused.
    void unscheduleAllForTarget(Ref* target);
    // Removes everything of the target and forgets its paused state (an object being destroyed).
    void forgetTarget(Ref* target);
    // Removes everything but the system-priority updates (the action manager).
    void unscheduleAll();

    // A paused target's update and selectors neither run nor count time. Pausing a target that has
    // nothing scheduled yet is remembered for what it schedules later.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

private:
    struct Timer;
    struct UpdateEntry;
    struct Target;

    Target* findTarget(const Ref* target) const;
    Target* targetFor(Ref* target, bool paused);
    Timer* findTimer(Target* record, UpdateSelector selector, const std::string& key) const;
    void addTimer(Ref* target, UpdateSelector selector, const std::string& key, std::function<void(float)> callback,
                  float interval, unsigned int repeat, float delay, bool paused);
    void removeTimer(Target* record, Timer* timer);
    void removeUpdate(Target* record);
    void dropTargetIfUnused(Target* record);
    void runTimers(Target* record, double dt);
    void collectGarbage();

    float m_timeScale = 1.0f;                                  // global time scale
    bool m_updating = false;                                   // inside update(): defer structural changes
    std::uint64_t m_nextSequence = 1;                          // scheduling order of updates
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;       // sorted by (priority, sequence)
    std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates; // scheduled during update(), merged after
    std::vector<std::unique_ptr<Target>> m_targets;            // in order of first scheduling
    std::unordered_map<const Ref*, Target*> m_targetIndex;     // live records by target
};

} // namespace engine
