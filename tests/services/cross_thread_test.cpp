// Java callbacks arriving on other threads while the engine's thread runs frames. Built and run
// under ThreadSanitizer too (-DBW_TSAN=ON), where it must be clean.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "engine/scene/scene.h"
#include "services/JavaCallbacks.h"
#include "services/RewardPoll.h"
#include "services_fixture.h"

using Answer = FakeJavaCalls::Answer;

namespace {

void everyCallback(int round) {
    JavaCallback::rewardAdShowDone();
    JavaCallback::rewardAdShowFailed(round % 2 ? 2 : 1);
    JavaCallback::bannerAdNotShow();
    JavaCallback::bannerAdScaleGet(1 + round % 3);
    JavaCallback::bannerAdScaleFaild();
    JavaCallback::fulladClose();
    JavaCallback::openadCloseAnroid();
    EXPECT_EQ(JavaCallback::applovinIdSet(), "");
    JavaCallback::ISWhichAdsBannerLoaded(1 + round % 2);
    JavaCallback::ISWhichAdsInterstitialLoaded(round % 4);
    JavaCallback::IsReviewDone(true);
    JavaCallback::soundOff();
    JavaCallback::soundOn();
    JavaCallback::shareComplate();
}

}  // namespace

TEST_F(ServicesTest, CallbacksFromManyThreadsWhileFramesRun) {
    eng::Scene* scene = runScene();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    NativeBridge::SetUserDefaultFloat("AdScale", 0.76f);
    MUSIC = SFX = true;
    java_.script("showRewardAd", Answer::True);

    int outcomes = 0;
    std::function<void()> again = [&] {
        ++outcomes;
        RewardPoll::start(layer, again, again);
    };
    RewardPoll::start(layer, again, again);

    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&running] {
            for (int r = 0; r < kRounds; ++r) everyCallback(r);
            running.fetch_sub(1);
        });
    int steps = 0;
    while (running.load() > 0 || steps < 10) {
        frames(1);
        ++steps;
    }
    for (auto& t : threads) t.join();
    while (eng::TaskQueue::shared().pending() > 0) frames(1);
    frames(2);

    NativeAdNetwork* net = NativeAdNetwork::existingInstance();
    ASSERT_NE(net, nullptr);
    EXPECT_GT(outcomes, 0);
    EXPECT_EQ(net->bannerAdCursor, 2) << "the banner walk ran through the list once";
    EXPECT_TRUE(eng::SettingsStore::shared().getBool("Is_Review_Done"));
    EXPECT_EQ(eng::SettingsStore::shared().getFloat("AdScale"), 1.0f);
    EXPECT_EQ(Check_Which_Ads_Banner_Globle == 1 || Check_Which_Ads_Banner_Globle == 2, true);
    // The last volumes come from the last callbacks run: soundOff then soundOn.
    EXPECT_EQ(eng::Audio::shared().backgroundMusicVolume(), 0.25f);
    EXPECT_EQ(eng::Audio::shared().effectsVolume(), 1.0f);
    const auto engineThread = std::this_thread::get_id();
    for (const auto& call : java_.calls()) EXPECT_EQ(call.thread, engineThread) << call.name;

    // The poll still works after the storm: one more report, one more outcome.
    const int before = outcomes;
    net->rewardAdResult = 0;
    JavaCallback::rewardAdShowDone();
    frames(1);
    EXPECT_EQ(outcomes, before + 1);
}

TEST_F(ServicesTest, ServiceIsCreatedOnceOnTheEngineThreadWhateverCallsFirst) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int r = 0; r < 50; ++r) {
                if (t % 2) JavaCallback::rewardAdShowDone(); else JavaCallback::bannerAdNotShow();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(NativeAdNetwork::existingInstance(), nullptr);
    eng::TaskQueue::shared().drain();
    NativeAdNetwork* net = NativeAdNetwork::existingInstance();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->rewardAdResult.load(), 1);
    EXPECT_EQ(eng::SettingsStore::shared().getInt("BannerAdUserDefalt"), 2);
    EXPECT_EQ(RewardAd.size(), 2u) << "the lists were filled once";
}
