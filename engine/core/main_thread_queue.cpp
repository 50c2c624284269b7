#include "engine/core/main_thread_queue.h"

#include <utility>

namespace engine {

void MainThreadQueue::Post(Work work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    std::deque<Work> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (Work& work : batch) work();
    return batch.size();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

MainThreadQueue& MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace engine
