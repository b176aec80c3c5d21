#pragma once
// "Request a rewarded video and poll its result every frame", for every screen that grants a
// reward. The poll runs as a per-frame timer on the screen's node (so it ends with the node)
// and follows the polling contract: result 0 waits; result 1 logs "Reward Complated", writes 0,
// unschedules itself and calls onEarned; result 2 logs "Reward UnComplated", writes 0,
// unschedules itself and calls onNotCompleted.
//
//   RewardPoll::start(this, [this] { grantHint(); }, [this] { restoreHintButton(); });
#include <functional>
#include <string>

namespace eng {
class Node;
}

namespace RewardPoll {

inline const std::string kDefaultKey = "rewardPoll";

// Takes the ad service, calls RewardAdShow, then schedules the poll on `host` every frame
// under `key` (a poll already scheduled there is replaced).
void start(eng::Node* host, std::function<void()> onEarned, std::function<void()> onNotCompleted,
           const std::string& key = kDefaultKey);
void stop(eng::Node* host, const std::string& key = kDefaultKey);
bool isPolling(const eng::Node* host, const std::string& key = kDefaultKey);

}  // namespace RewardPoll
