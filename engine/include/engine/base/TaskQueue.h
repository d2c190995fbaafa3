// The game-thread task queue: work handed over by other threads (Java callbacks) and carried out on
// the game thread at the start of its next frame, in arrival order.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class TaskQueue {
public:
    using Task = std::function<void()>;

    // Queues a task; callable from any thread. Empty tasks are ignored.
    void post(Task task);
    // Runs, on the calling (game) thread, every task queued before this call, oldest first, and
    // returns how many ran. Tasks that these tasks post wait for the next call, so a task that
    // re-posts itself cannot stall the frame.
    std::size_t runPending();
    std::size_t pendingCount() const;
    // Drops the queued tasks without running them.
    void clear();

private:
    mutable std::mutex m_mutex; // guards m_tasks against posting threads
    std::deque<Task> m_tasks;   // queued tasks, oldest first
};

} // namespace engine
