// NativeBridge's settings operations and the effects of the remaining Java callbacks.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/actions/action.h"
#include "services/JavaCallbacks.h"
#include "services_fixture.h"

using ::testing::ElementsAre;

TEST_F(ServicesTest, TypedSettingsOperationsFlushEveryWrite) {
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("never"), 0);
    EXPECT_FALSE(NativeBridge::GetUserDefaultBool("never"));
    EXPECT_EQ(NativeBridge::GetUserDefaultFloat("never"), 0.0f);
    EXPECT_EQ(NativeBridge::GetUserDefaultString("never"), "");

    NativeBridge::SetUserDefaultInt("i", 42);
    NativeBridge::SetUserDefaultBool("b", true);
    NativeBridge::SetUserDefaultFloat("f", 0.63f);
    NativeBridge::SetUserDefaultString("s", "UNITY");
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("i"), 42);
    EXPECT_TRUE(NativeBridge::GetUserDefaultBool("b"));
    EXPECT_FLOAT_EQ(NativeBridge::GetUserDefaultFloat("f"), 0.63f);
    EXPECT_EQ(NativeBridge::GetUserDefaultString("s"), "UNITY");

    const auto& writes = eng::SettingsStore::shared().writes();
    ASSERT_EQ(writes.size(), 4u);
    for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].flushIndex, i);
    EXPECT_EQ(eng::SettingsStore::shared().flushCount(), 4u);
}

TEST_F(ServicesTest, CallbackEffectsWaitForTheEngineThread) {
    JavaCallback::IsReviewDone(true);
    JavaCallback::soundOff();
    JavaCallback::fulladClose();
    JavaCallback::ISWhichAdsBannerLoaded(2);
    EXPECT_FALSE(eng::SettingsStore::shared().has("Is_Review_Done"));
    EXPECT_TRUE(audio_->calls.empty());
    EXPECT_EQ(NativeAdNetwork::existingInstance(), nullptr);
    EXPECT_EQ(Check_Which_Ads_Banner_Globle, 0);

    eng::TaskQueue::shared().drain();
    EXPECT_TRUE(eng::SettingsStore::shared().getBool("Is_Review_Done"));
    EXPECT_FALSE(audio_->calls.empty());
    EXPECT_NE(NativeAdNetwork::existingInstance(), nullptr);
    EXPECT_EQ(Check_Which_Ads_Banner_Globle, 2);
}

TEST_F(ServicesTest, IsReviewDoneStoresEitherValueFlushed) {
    for (bool done : {true, false}) {
        eng::SettingsStore::shared().clearRecord();
        JavaCallback::IsReviewDone(done);
        eng::TaskQueue::shared().drain();
        EXPECT_EQ(eng::SettingsStore::shared().getBool("Is_Review_Done"), done);
        ASSERT_EQ(eng::SettingsStore::shared().writes().size(), 1u);
        EXPECT_EQ(eng::SettingsStore::shared().flushCount(), 1u);
    }
}

struct SoundCase {
    bool music, sfx;
    std::vector<std::string> expected;  // audio calls of soundOn
};

TEST_F(ServicesTest, SoundOnRestoresOnlyWhatThePlayerHasOn) {
    const SoundCase cases[] = {
        {true, true, {"musicVolume 0.25", "effectsVolume 1"}},
        {true, false, {"musicVolume 0.25"}},  // effects stay muted when switched off
        {false, true, {}},
        {false, false, {}},
    };
    for (const SoundCase& c : cases) {
        MUSIC = c.music;
        SFX = c.sfx;
        audio_->calls.clear();
        JavaCallback::soundOn();
        eng::TaskQueue::shared().drain();
        std::vector<std::string> got;
        for (const auto& call : audio_->calls) got.push_back(call.text());
        EXPECT_EQ(got, c.expected) << "MUSIC " << c.music << " SFX " << c.sfx;
    }
    EXPECT_NE(NativeBridge::existingInstance(), nullptr);
}

TEST_F(ServicesTest, SoundOffMutesMusicAndNearlyMutesEffects) {
    MUSIC = SFX = true;
    JavaCallback::soundOff();
    eng::TaskQueue::shared().drain();
    EXPECT_EQ(eng::Audio::shared().backgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(eng::Audio::shared().effectsVolume(), 0.001f);
    EXPECT_NE(NativeBridge::existingInstance(), nullptr);
}

TEST_F(ServicesTest, ShareComplateOnlyCreatesTheBridge) {
    JavaCallback::shareComplate();
    EXPECT_EQ(NativeBridge::existingInstance(), nullptr);
    eng::TaskQueue::shared().drain();
    NativeBridge* bridge = NativeBridge::existingInstance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(NativeBridge::getInstance(), bridge);
    EXPECT_TRUE(audio_->calls.empty());
    EXPECT_TRUE(eng::SettingsStore::shared().writes().empty());
    EXPECT_TRUE(javaNames().empty());
}

TEST_F(ServicesTest, BannerScaleGetLogsForTypesOneAndTwo) {
    NativeBridge::SetUserDefaultFloat("AdScale", 0.76f);
    for (int type : {0, 1, 2, 3}) {
        eng::logs::clear();
        JavaCallback::bannerAdScaleGet(type);
        eng::TaskQueue::shared().drain();
        EXPECT_EQ(eng::logs::count("Cur View Scale 0.760000"), (type == 1 || type == 2) ? 1u : 0u) << type;
    }
}

TEST_F(ServicesTest, BannerScaleFaildRescalesTheRunningSceneOnce) {
    eng::Scene* scene = runScene();
    scene->setScale(1.0f, 0.76f);
    NativeBridge::SetUserDefaultFloat("AdScale", 0.76f);
    NativeAdNetwork::getInstance();
    eng::SettingsStore::shared().clearRecord();

    JavaCallback::bannerAdScaleFaild();
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u) << "nothing happens off the engine's thread";
    frames(1);
    EXPECT_FLOAT_EQ(eng::SettingsStore::shared().getFloat("AdScale"), 1.0f);
    ASSERT_EQ(eng::SettingsStore::shared().writes().size(), 1u);
    EXPECT_EQ(eng::SettingsStore::shared().flushCount(), 1u);
    frames(6);  // 0.05 s and a little more
    EXPECT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);

    // With AdScale at 1 already nothing is touched.
    scene->setScale(1.0f, 0.5f);
    eng::SettingsStore::shared().clearRecord();
    JavaCallback::bannerAdScaleFaild();
    frames(1);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    frames(6);
    EXPECT_EQ(scene->getScaleY(), 0.5f);
    EXPECT_TRUE(eng::SettingsStore::shared().writes().empty());
}

TEST_F(ServicesTest, ResetViewScaleUsesTheStoredScaleAndToleratesNoScene) {
    NativeAdNetwork* net = NativeAdNetwork::getInstance();
    net->resetViewScale();  // no running scene
    EXPECT_TRUE(eng::logs::contains("resetViewScale: no running scene"));

    eng::Scene* scene = runScene();
    NativeBridge::SetUserDefaultFloat("AdScale", 0.63f);
    net->resetViewScale();
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u);
    frames(3);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_EQ(scene->getScaleY(), 0.63f);
}

TEST_F(ServicesTest, FullAdCloseStampsBothTimes) {
    NativeAdNetwork* net = NativeAdNetwork::getInstance();
    eng::clock::advance(120);
    JavaCallback::fulladClose();
    eng::TaskQueue::shared().drain();
    EXPECT_EQ(net->fullAdShowTime, 1'700'000'120);
    EXPECT_EQ(net->lastFullAdCloseTime, 1'700'000'120);
}

TEST_F(ServicesTest, NetworkReportsKeepOnlyOneAndTwo) {
    struct Case {
        int reported;
        int expected;
    };
    const Case cases[] = {{1, 1}, {0, 1}, {2, 2}, {3, 2}, {-1, 2}, {1, 1}};
    for (const Case& c : cases) {
        eng::logs::clear();
        JavaCallback::ISWhichAdsBannerLoaded(c.reported);
        JavaCallback::ISWhichAdsInterstitialLoaded(c.reported);
        eng::TaskQueue::shared().drain();
        EXPECT_EQ(Check_Which_Ads_Banner_Globle, c.expected);
        EXPECT_EQ(Check_Which_Ads_Interstitial_Globle, c.expected);
        EXPECT_TRUE(eng::logs::contains("Check_Which_Ads_Banner_Globle=======" + std::to_string(c.expected)));
        EXPECT_TRUE(eng::logs::contains("Check_Which_Ads_Interstitial_Globle=======" + std::to_string(c.expected)));
    }
}

TEST_F(ServicesTest, SmallCallbacks) {
    EXPECT_EQ(JavaCallback::applovinIdSet(), "");
    JavaCallback::openadCloseAnroid();
    EXPECT_TRUE(eng::logs::contains("openadCloseAnroid=="));
    eng::TaskQueue::shared().drain();
    EXPECT_NE(NativeAdNetwork::existingInstance(), nullptr) << "every ad callback makes sure the service exists";
    EXPECT_TRUE(javaNames().empty());
}
