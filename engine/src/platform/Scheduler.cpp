// Bookkeeping of the scheduler: per-frame update entries kept sorted, interval timers per target, and
// deferred removal so that callbacks may schedule and unschedule freely while a frame runs.
#include "engine/platform/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Frame times arrive as floats (1/60 s is not exact); an interval that the steps reach up to this
// much is taken as reached, so k steps of dt fire an interval of k x dt on the k-th step.
constexpr double kTimeTolerance = 1e-6;
} // namespace

struct Scheduler::Timer {
    UpdateSelector selector = nullptr;      // member to call, or null for `callback`
    std::string key;                        // name of a function timer
    std::function<void(float)> callback;    // function to call when there is no selector
    double interval = 0.0;                  // seconds between calls
    double delay = 0.0;                     // seconds before the first call
    bool useDelay = false;                  // the first call still waits for `delay`
    unsigned int repeat = kRepeatForever;   // calls after the first, or kRepeatForever
    unsigned int timesExecuted = 0;         // calls made so far
    double elapsed = 0.0;                   // time counted since the last call
    bool dead = false;                      // unscheduled; erased at the next clean-up
    bool fresh = false;                     // scheduled during this frame: starts with the next
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;                  // object the update belongs to (not retained)
    Target* record = nullptr;               // its record (paused state)
    int priority = 0;                       // lower runs first
    std::uint64_t sequence = 0;             // scheduling order within a priority
    std::function<void(float)> callback;    // the update itself
    bool dead = false;                      // unscheduled; erased at the next clean-up
};

struct Scheduler::Target {
    Ref* target = nullptr;                  // the object (not retained)
    bool paused = false;                    // nothing of it runs or counts time
    bool dead = false;                      // dropped from the index; erased at the next clean-up
    UpdateEntry* update = nullptr;          // its live per-frame update, or null
    std::vector<std::unique_ptr<Timer>> timers; // its interval selectors, in scheduling order
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        log("Scheduler: time scale %f refused", static_cast<double>(scale));
        return;
    }
    m_timeScale = scale;
}

Scheduler::Target* Scheduler::findTarget(const Ref* target) const {
    auto it = m_targetIndex.find(target);
    return it == m_targetIndex.end() ? nullptr : it->second;
}

Scheduler::Target* Scheduler::targetFor(Ref* target, bool paused) {
    if (Target* record = findTarget(target)) return record;
    auto record = std::make_unique<Target>();
    record->target = target;
    record->paused = paused;
    Target* raw = record.get();
    m_targets.push_back(std::move(record));
    m_targetIndex[target] = raw;
    return raw;
}

void Scheduler::dropTargetIfUnused(Target* record) {
    if (record->dead || record->paused || record->update) return;
    for (const auto& timer : record->timers) {
        if (!timer->dead) return;
    }
    record->dead = true;
    m_targetIndex.erase(record->target);
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, std::function<void(float)> callback) {
    if (!target || !callback) return;
    Target* record = targetFor(target, paused);
    if (record->update) return; // one update per target
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->record = record;
    entry->priority = priority;
    entry->sequence = m_nextSequence++;
    entry->callback = std::move(callback);
    record->update = entry.get();
    // Merged into the sorted list when the next frame starts.
    m_pendingUpdates.push_back(std::move(entry));
}

void Scheduler::removeUpdate(Target* record) {
    if (!record->update) return;
    record->update->dead = true;
    record->update = nullptr;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    Target* record = findTarget(target);
    if (!record) return;
    removeUpdate(record);
    dropTargetIfUnused(record);
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    Target* record = findTarget(target);
    return record && record->update;
}

Scheduler::Timer* Scheduler::findTimer(Target* record, UpdateSelector selector, const std::string& key) const {
    for (const auto& timer : record->timers) {
        if (timer->dead) continue;
        if (selector ? timer->selector == selector : (!timer->selector && timer->key == key)) return timer.get();
    }
    return nullptr;
}

void Scheduler::addTimer(Ref* target, UpdateSelector selector, const std::string& key,
                         std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!target || (!selector && !callback)) return;
    if (!std::isfinite(interval) || interval < 0.0f) interval = 0.0f;
    if (!std::isfinite(delay) || delay < 0.0f) delay = 0.0f;
    Target* record = targetFor(target, paused);
    if (Timer* existing = findTimer(record, selector, key)) {
        existing->interval = interval;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->selector = selector;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    timer->repeat = repeat;
    timer->fresh = m_updating;
    record->timers.push_back(std::move(timer));
}

void Scheduler::schedule(Ref* target, UpdateSelector selector, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector) return;
    addTimer(target, selector, {}, {}, interval, repeat, delay, paused);
}

void Scheduler::schedule(Ref* target, const std::string& key, std::function<void(float)> callback, float interval,
                         unsigned int repeat, float delay, bool paused) {
    addTimer(target, nullptr, key, std::move(callback), interval, repeat, delay, paused);
}

void Scheduler::removeTimer(Target* record, Timer* timer) {
    timer->dead = true;
    dropTargetIfUnused(record);
}

void Scheduler::unschedule(Ref* target, UpdateSelector selector) {
    Target* record = findTarget(target);
    if (!record || !selector) return;
    if (Timer* timer = findTimer(record, selector, {})) removeTimer(record, timer);
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    Target* record = findTarget(target);
    if (!record) return;
    if (Timer* timer = findTimer(record, nullptr, key)) removeTimer(record, timer);
}

bool Scheduler::isScheduled(const Ref* target, UpdateSelector selector) const {
    Target* record = findTarget(target);
    return record && selector && findTimer(record, selector, {});
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
    Target* record = findTarget(target);
    return record && findTimer(record, nullptr, key);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    Target* record = findTarget(target);
    if (!record) return;
    removeUpdate(record);
    for (auto& timer : record->timers) timer->dead = true;
    dropTargetIfUnused(record);
}

void Scheduler::forgetTarget(Ref* target) {
    Target* record = findTarget(target);
    if (!record) return;
    removeUpdate(record);
    for (auto& timer : record->timers) timer->dead = true;
    record->paused = false;
    dropTargetIfUnused(record);
}

void Scheduler::unscheduleAll() {
    for (auto& record : m_targets) {
        if (record->dead) continue;
        if (record->update && record->update->priority != kSystemPriority) removeUpdate(record.get());
        for (auto& timer : record->timers) timer->dead = true;
        record->paused = false;
        dropTargetIfUnused(record.get());
    }
}

void Scheduler::pauseTarget(Ref* target) {
    if (!target) return;
    targetFor(target, true)->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    Target* record = findTarget(target);
    if (!record) return;
    record->paused = false;
    dropTargetIfUnused(record);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    Target* record = findTarget(target);
    return record && record->paused;
}

void Scheduler::runTimers(Target* record, double dt) {
    // Index walk: a callback may schedule more timers on this target (they are fresh and wait).
    for (std::size_t i = 0; i < record->timers.size(); ++i) {
        if (record->dead || record->paused) return;
        Timer* timer = record->timers[i].get();
        if (timer->dead || timer->fresh) continue;
        timer->elapsed += dt;
        double due = timer->useDelay ? timer->delay : timer->interval;
        if (timer->elapsed + kTimeTolerance < due) continue;
        float passed = static_cast<float>(timer->elapsed);
        timer->elapsed = 0.0;
        timer->useDelay = false;
        ++timer->timesExecuted;
        if (timer->repeat != kRepeatForever && timer->timesExecuted > timer->repeat) {
            // Done after this call; marked first so the call may schedule the selector anew.
            timer->dead = true;
        }
        RefPtr<Ref> keepAlive(record->target); // the call may remove the target from the scene
        if (timer->selector) {
            (record->target->*(timer->selector))(passed);
        } else {
            timer->callback(passed); // dead timers are only erased after the frame
        }
    }
}

void Scheduler::update(float dt) {
    ENGINE_ASSERT(!m_updating, "Scheduler::update called from inside a scheduled callback");
    if (m_updating) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const double scaled = static_cast<double>(dt) * static_cast<double>(m_timeScale);
    const float scaledF = static_cast<float>(scaled);

    // What was scheduled since the last frame joins the sorted list now.
    if (!m_pendingUpdates.empty()) {
        auto byOrder = [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
        };
        m_pendingUpdates.erase(std::remove_if(m_pendingUpdates.begin(), m_pendingUpdates.end(),
                                              [](const auto& e) { return e->dead; }),
                               m_pendingUpdates.end());
        std::stable_sort(m_pendingUpdates.begin(), m_pendingUpdates.end(), byOrder);
        std::size_t middle = m_updates.size();
        for (auto& entry : m_pendingUpdates) m_updates.push_back(std::move(entry));
        m_pendingUpdates.clear();
        std::inplace_merge(m_updates.begin(), m_updates.begin() + static_cast<std::ptrdiff_t>(middle), m_updates.end(),
                           byOrder);
    }

    m_updating = true;
    // m_updates does not change size during the frame: new entries wait in m_pendingUpdates.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry* entry = m_updates[i].get();
        if (entry->dead || entry->record->paused) continue;
        RefPtr<Ref> keepAlive(entry->target); // an update may remove its own node
        entry->callback(scaledF);
    }
    // m_targets may grow while timers run; new records only hold fresh timers.
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        Target* record = m_targets[i].get();
        if (record->dead || record->paused || record->timers.empty()) continue;
        runTimers(record, scaled);
    }
    m_updating = false;
    collectGarbage();
}

void Scheduler::collectGarbage() {
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), [](const auto& e) { return e->dead; }),
                    m_updates.end());
    for (auto& record : m_targets) {
        auto& timers = record->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->dead; }),
                     timers.end());
        for (auto& timer : timers) timer->fresh = false;
    }
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(), [](const auto& r) { return r->dead; }),
                    m_targets.end());
}

} // namespace engine
