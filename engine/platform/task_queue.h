#pragma once
// The only way into the engine's thread from another thread: work posted here runs on the
// engine's thread, in order, when the director drains the queue at the start of a frame.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class TaskQueue {
public:
    static TaskQueue& shared();

    void post(std::function<void()> task);  // any thread
    // Runs every task posted before the call (tasks posted meanwhile wait for the next drain).
    // Engine thread only. Returns how many ran.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
