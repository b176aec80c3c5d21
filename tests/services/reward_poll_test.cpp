// The polling contract of the rewarding screens, through RewardPoll and the fake's follow-ups.
#include <gmock/gmock.h>

#include "engine/scene/scene.h"
#include "services/JavaCallbacks.h"
#include "services/RewardPoll.h"
#include "services_fixture.h"

using ::testing::ElementsAre;
using Answer = FakeJavaCalls::Answer;
using Report = FakeJavaCalls::Report;

namespace {

struct Outcomes {
    int earned = 0;
    int notCompleted = 0;
};

}  // namespace

class RewardPollTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        scene_ = runScene();
        layer_ = eng::Layer::create();
        scene_->addChild(layer_);
        net_ = NativeAdNetwork::getInstance();
    }

    void start(eng::Node* host, Outcomes& out, const std::string& key = RewardPoll::kDefaultKey) {
        RewardPoll::start(host, [&out] { ++out.earned; }, [&out] { ++out.notCompleted; }, key);
    }

    eng::Scene* scene_ = nullptr;
    eng::Layer* layer_ = nullptr;
    NativeAdNetwork* net_ = nullptr;
    Outcomes out_;
};

TEST_F(RewardPollTest, WaitsWhileZeroThenConsumesEachResultOnce) {
    struct Case {
        const char* name;
        std::function<void()> report;
        int earned, notCompleted;
        const char* log;
    };
    const Case cases[] = {
        {"earned", [] { JavaCallback::rewardAdShowDone(); }, 1, 0, "Reward Complated"},
        {"failed 2", [] { JavaCallback::rewardAdShowFailed(2); }, 0, 1, "Reward UnComplated"},
    };
    java_.script("showRewardAd", Answer::True);
    for (const Case& c : cases) {
        Outcomes out;
        eng::logs::clear();
        start(layer_, out);
        EXPECT_EQ(javaNames().back(), "showRewardAd()Z");
        frames(10);
        EXPECT_TRUE(RewardPoll::isPolling(layer_)) << c.name;
        EXPECT_EQ(out.earned + out.notCompleted, 0) << c.name;

        c.report();
        frames(1);
        EXPECT_EQ(out.earned, c.earned) << c.name;
        EXPECT_EQ(out.notCompleted, c.notCompleted) << c.name;
        EXPECT_EQ(net_->rewardAdResult.load(), 0) << c.name;
        EXPECT_FALSE(RewardPoll::isPolling(layer_)) << c.name;
        EXPECT_EQ(eng::logs::count(c.log), 1u) << c.name;

        c.report();  // a late duplicate report: nobody polls it any more
        frames(5);
        EXPECT_EQ(out.earned, c.earned) << c.name;
        EXPECT_EQ(out.notCompleted, c.notCompleted) << c.name;
        net_->rewardAdResult = 0;
    }
}

TEST_F(RewardPollTest, FailureCodeOtherThanTwoKeepsThePollWaiting) {
    java_.script("showRewardAd", Answer::True);
    start(layer_, out_);
    JavaCallback::rewardAdShowFailed(1);
    frames(30);
    EXPECT_TRUE(RewardPoll::isPolling(layer_));
    EXPECT_EQ(out_.earned + out_.notCompleted, 0);
    EXPECT_EQ(net_->rewardAdResult.load(), 0);

    JavaCallback::rewardAdShowDone();  // a later callback still reaches the waiting poll
    frames(1);
    EXPECT_EQ(out_.earned, 1);
}

TEST_F(RewardPollTest, ExhaustedListReportsNotCompletedOnTheFirstPoll) {
    java_.script("showRewardAd", Answer::False);
    java_.script("ShowrewardUnityAds", Answer::Missing);
    start(layer_, out_);
    EXPECT_EQ(net_->rewardAdResult.load(), 2) << "known before RewardAdShow returned";
    EXPECT_EQ(out_.notCompleted, 0) << "the screen hears of it from its poll";
    frames(1);
    EXPECT_EQ(out_.notCompleted, 1);
    EXPECT_EQ(out_.earned, 0);
    EXPECT_EQ(net_->rewardAdResult.load(), 0);
}

TEST_F(RewardPollTest, OnlyOnePollerConsumesAResult) {
    eng::Layer* other = eng::Layer::create();
    scene_->addChild(other);
    Outcomes second;
    java_.script("showRewardAd", Answer::True);
    start(layer_, out_);
    start(other, second);
    JavaCallback::rewardAdShowDone();
    frames(3);
    EXPECT_EQ(out_.earned + second.earned, 1);
    EXPECT_NE(RewardPoll::isPolling(layer_), RewardPoll::isPolling(other));
}

TEST_F(RewardPollTest, PollEndsWithItsNode) {
    java_.script("showRewardAd", Answer::True);
    start(layer_, out_);
    layer_->removeFromParent();  // the screen goes away before the video ends
    JavaCallback::rewardAdShowDone();
    frames(3);
    EXPECT_EQ(out_.earned, 0);
    EXPECT_EQ(net_->rewardAdResult.load(), 1) << "left for whichever poll comes next";
}

TEST_F(RewardPollTest, GrantMayStartTheNextRequest) {
    // A screen that offers again from inside its grant must not lose the new poll.
    java_.script("showRewardAd", Answer::True);
    int grants = 0;
    std::function<void()> onEarned = [&] {
        if (++grants == 1) RewardPoll::start(layer_, onEarned, [] {});
    };
    RewardPoll::start(layer_, onEarned, [] {});
    JavaCallback::rewardAdShowDone();
    frames(1);
    EXPECT_EQ(grants, 1);
    EXPECT_TRUE(RewardPoll::isPolling(layer_));
    JavaCallback::rewardAdShowDone();
    frames(1);
    EXPECT_EQ(grants, 2);
    EXPECT_FALSE(RewardPoll::isPolling(layer_));
}

TEST_F(RewardPollTest, FakeFollowUpsArriveThroughTheCallbacks) {
    struct Case {
        const char* name;
        std::vector<std::string> list;
        Report report;
        int frames;
        int earned, notCompleted;
    };
    const Case cases[] = {
        {"admob earned", {"ADMOB"}, Report::Earned, 5, 1, 0},
        {"admob not completed", {"ADMOB"}, Report::NotCompleted, 3, 0, 1},
        {"unity earned", {"UNITY"}, Report::Earned, 2, 1, 0},
        {"during the call", {"ADMOB"}, Report::Earned, 0, 1, 0},
    };
    for (const Case& c : cases) {
        NativeAdNetwork::resetForTests();
        storeRewardList(c.list);
        net_ = NativeAdNetwork::getInstance();
        java_.clear();
        java_.script("showRewardAd", Answer::True);
        java_.thenReport(c.list[0] == "ADMOB" ? "showRewardAd" : "ShowrewardUnityAds", c.report, c.frames);
        Outcomes out;
        start(layer_, out);
        // The report lands during frame `frames` (its drain) and that frame's poll consumes it.
        if (c.frames > 1) frames(c.frames - 1);
        EXPECT_EQ(out.earned + out.notCompleted, 0) << c.name;
        frames(1);
        EXPECT_EQ(out.earned, c.earned) << c.name;
        EXPECT_EQ(out.notCompleted, c.notCompleted) << c.name;
        frames(10);
        EXPECT_EQ(out.earned, c.earned) << c.name << ": exactly once";
    }
}

TEST_F(RewardPollTest, FakeFollowUpIsDroppedWhenTheFakeIsCleared) {
    java_.script("showRewardAd", Answer::True);
    java_.thenReport("showRewardAd", Report::Earned, 3);
    start(layer_, out_);
    java_.clear();
    frames(10);
    EXPECT_EQ(out_.earned, 0);
    EXPECT_TRUE(RewardPoll::isPolling(layer_));
}

TEST_F(ServicesTest, FakeRecordsScriptsAndLogsEveryCall) {
    double now = 2.0;
    java_.setClock([&] { return now; });
    java_.script("showRewardAd", Answer::True);
    java_.script("exitGame", Answer::Missing);
    JavaCalls& java = JavaCalls::get();
    EXPECT_TRUE(java.callStaticVoid("a/B", "initReward", "()V"));
    now = 3.5;
    EXPECT_TRUE(java.callStaticBoolean("a/B", "showRewardAd", "()Z"));
    EXPECT_FALSE(java.callStaticBoolean("a/B", "ShowBannerAdShow", "()Z"));
    EXPECT_FALSE(java.callStaticVoid("a/B", "exitGame", "()V"));

    EXPECT_THAT(javaNames(), ElementsAre("initReward()V", "showRewardAd()Z", "ShowBannerAdShow()Z", "exitGame()V"));
    const auto calls = java_.calls();
    EXPECT_EQ(calls[0].time, 2.0);
    EXPECT_EQ(calls[1].time, 3.5);
    EXPECT_FALSE(calls[3].found);
    EXPECT_EQ(java_.count("initReward"), 1u);
    EXPECT_EQ(java_.count("showRewardAd()Z"), 1u);
    EXPECT_TRUE(eng::logs::contains("java call initReward()V at 2.000s"));
    EXPECT_TRUE(eng::logs::contains("java call showRewardAd()Z at 3.500s -> true"));
    EXPECT_TRUE(eng::logs::contains("java call ShowBannerAdShow()Z at 3.500s -> false"));
    EXPECT_TRUE(eng::logs::contains("java call exitGame()V at 3.500s -> missing"));
}
