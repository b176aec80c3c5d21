#include "services/RewardPoll.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "services/NativeAdNetwork.h"

namespace RewardPoll {

namespace {

struct Handlers {
    std::function<void()> onEarned;
    std::function<void()> onNotCompleted;
};

// One frame's poll. The result is consumed by compare-and-swap, so a callback that lands a new
// result between the read and the write of 0 is not lost, and no two polls take the same one.
void pollOnce(eng::Node* host, const std::string& key, const std::shared_ptr<Handlers>& handlers) {
    std::atomic<std::int32_t>& result = NativeAdNetwork::getInstance()->rewardAdResult;
    std::int32_t seen = result.load();
    if (seen != 1 && seen != 2) return;
    if (!result.compare_exchange_strong(seen, 0)) return;  // changed meanwhile: next frame
    eng::log(seen == 1 ? "Reward Complated" : "Reward UnComplated");
    host->unschedule(key);  // destroys the timer's copy of `handlers`; ours keeps them alive
    const std::function<void()>& fn = seen == 1 ? handlers->onEarned : handlers->onNotCompleted;
    if (fn) fn();
}

}  // namespace

void start(eng::Node* host, std::function<void()> onEarned, std::function<void()> onNotCompleted,
           const std::string& key) {
    if (!host) {
        eng::log("RewardPoll::start without a node; no video requested");
        return;
    }
    NativeAdNetwork::getInstance()->RewardAdShow();
    auto handlers = std::make_shared<Handlers>(Handlers{std::move(onEarned), std::move(onNotCompleted)});
    host->schedule([host, key, handlers](float) {
        // Local copies: the poll may unschedule (and so destroy) this very callback.
        std::shared_ptr<Handlers> keepHandlers = handlers;
        std::string keepKey = key;
        pollOnce(host, keepKey, keepHandlers);
    }, key);
}

void stop(eng::Node* host, const std::string& key) {
    if (host) host->unschedule(key);
}

bool isPolling(const eng::Node* host, const std::string& key) { return host && host->isScheduled(key); }

}  // namespace RewardPoll
