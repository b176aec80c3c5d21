#pragma once
// The ad service: ordered provider lists, the rewarded-video and banner walks over them, and
// the result of the last rewarded-video request. One instance for the life of the process,
// created and used on the engine's thread; only `rewardAdResult` may be touched from others.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

// Provider lists, filled once when the service starts, mirrored in the settings store.
extern std::vector<std::string> BannerAd;
extern std::vector<std::string> FullAd;
extern std::vector<std::string> RewardAd;

// Seconds kept between full-screen ads; loaded at start (5 when unset), only logged.
extern int SECOND_AFTER_AD;

// Main activity class path used by the ad service and the review call.
extern const char* AppActivityPath;

// The network the activity last reported (1 or 2); only logged.
extern int Check_Which_Ads_Banner_Globle;
extern int Check_Which_Ads_Interstitial_Globle;

class NativeAdNetwork : public eng::Layer {
public:
    // Creates the service (running init) on first use. Engine thread only.
    static NativeAdNetwork* getInstance();
    // The service if it exists, without creating it. Any thread.
    static NativeAdNetwork* existingInstance();

    bool init() override;

    // Starts a rewarded-video request: result 0, cursor 0, then the walk. Returns before the
    // video has been seen; an exhausted list gives result 2 before returning.
    void RewardAdShow();
    // Starts the activity's rewarded-video service (Java initReward).
    void AndroidRewardAdLoad();
    // Starts the store's in-app review (Java startReviewFlow).
    void Rate_Us_Native();
    void rewardAdWatchComplate();  // result 1; any thread
    void rewardAdNotComplate();    // result 2; any thread
    // One step of the banner walk (run per bannerAdNotShow); the cursor never goes back.
    void BannerAdGetSequence();
    void FullAdClose();
    // Scales the running scene to (1, AdScale) in 0.05 s.
    void resetViewScale();

    std::int64_t lastFullAdCloseTime = 0;
    std::int64_t bannerAdCursor = 0;
    std::int64_t rewardAdCursor = 0;
    std::int64_t fullAdShowTime = 0;
    // 0 nothing yet, 1 earned, 2 not completed. Written by the Java callbacks on any thread;
    // consumed (set back to 0) by the requesting screen's poll.
    std::atomic<std::int32_t> rewardAdResult{0};

    // Drops the service and empties the provider lists (tests only; engine thread).
    static void resetForTests();

    // A stored count above this is treated as corrupt and only this many entries are read.
    static constexpr int kMaxProviders = 32;

private:
    NativeAdNetwork() = default;
    void rewardAdWalk();
};
