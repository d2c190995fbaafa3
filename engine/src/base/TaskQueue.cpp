// The thread-safe FIFO behind the game-thread task queue.
#include "engine/base/TaskQueue.h"

namespace engine {

void TaskQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

std::size_t TaskQueue::runPending() {
    std::deque<Task> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_tasks);
    }
    // Run outside the lock: a task may post more work, which waits for the next frame.
    for (Task& task : batch) task();
    return batch.size();
}

std::size_t TaskQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

void TaskQueue::clear() {
    std::deque<Task> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_tasks);
}

} // namespace engine
