// The desktop program's stand-in activity and its SDL2_mixer sound backend.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"
#include "engine/platform/task_queue.h"
#include "hosts/desktop/desktop_activity.h"
#include "hosts/desktop/mixer_audio.h"
#include "services/JavaClasses.h"
#include "services/NativeAdNetwork.h"

namespace {

using Video = DesktopActivity::Video;

class DesktopActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::logs::setEcho(false);
        eng::logs::clear();
        NativeAdNetwork::resetForTests();
        net = NativeAdNetwork::getInstance();
    }
    void TearDown() override {
        eng::TaskQueue::shared().drain();
        NativeAdNetwork::resetForTests();
    }
    // Runs the engine's side (the task queue) until the reward result is set or 5 s pass.
    int waitForResult() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (net->rewardAdResult.load() == 0 && std::chrono::steady_clock::now() < end) {
            eng::TaskQueue::shared().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return net->rewardAdResult.load();
    }
    NativeAdNetwork* net = nullptr;
};

// Each video mode answers the reward walk as a device would, and the result arrives through
// the activity's callbacks.
TEST_F(DesktopActivityTest, VideosAnswerAndReportAsTheModeSays) {
    struct Case {
        Video video;
        bool admobShows;  // showRewardAd's answer
        const char* then;  // the method called after it: the next provider when AdMob had none
        int result;        // what reaches rewardAdResult
    };
    const Case cases[] = {
        {Video::Earned, true, nullptr, 1},
        {Video::NotCompleted, true, nullptr, 2},
        {Video::None, false, "ShowrewardUnityAds", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DesktopActivity::videoName(c.video));
        net->rewardAdResult = 0;
        DesktopActivity activity({.video = c.video, .videoSeconds = 0.05});
        EXPECT_EQ(activity.callStaticBoolean(BW_MAIN_ACTIVITY_PATH, "showRewardAd", "()Z"), c.admobShows);
        if (c.then) {
            EXPECT_TRUE(activity.callStaticVoid(BW_MAIN_ACTIVITY_PATH, c.then, "()V"));
        }
        EXPECT_EQ(waitForResult(), c.result);
    }
}

TEST_F(DesktopActivityTest, ExitEndsTheGameAndOtherCallsAreAnswered) {
    int exits = 0;
    DesktopActivity activity({.exitGame = [&exits] { ++exits; }});
    EXPECT_TRUE(activity.callStaticVoid(BW_MAIN_ACTIVITY_PATH, "exitGame", "()V"));
    EXPECT_EQ(exits, 1);
    for (const char* m : {"initReward", "startReviewFlow", "showUnityBannerAd"}) {
        EXPECT_TRUE(activity.callStaticVoid(BW_MAIN_ACTIVITY_PATH, m, "()V")) << m;
        EXPECT_TRUE(eng::logs::contains(std::string("desktop activity: ") + m + "()V")) << m;
    }
    EXPECT_FALSE(activity.callStaticBoolean(BW_MAIN_ACTIVITY_PATH, "ShowBannerAdShow", "()Z"));
    EXPECT_FALSE(activity.callStaticVoid(BW_MAIN_ACTIVITY_PATH, "noSuchMethod", "()V"));
    EXPECT_TRUE(eng::logs::contains("no method noSuchMethod"));
    EXPECT_EQ(exits, 1);
}

// A video still playing when the program ends reports nothing afterwards.
TEST_F(DesktopActivityTest, ShutdownDropsReportsStillWaiting) {
    {
        DesktopActivity activity({.video = Video::Earned, .videoSeconds = 0.2});
        EXPECT_TRUE(activity.callStaticBoolean(BW_MAIN_ACTIVITY_PATH, "showRewardAd", "()Z"));
        activity.shutdown();
        activity.shutdown();  // twice is harmless
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eng::TaskQueue::shared().drain();
    EXPECT_EQ(net->rewardAdResult.load(), 0);
}

// The sound backend on SDL's dummy audio driver: it plays what the catalog finds, at the
// volumes it is given, and stays silent (logged once) for a sound without a file.
TEST(MixerAudio, PlaysFoundSoundsAtTheVolumesSetAndSkipsMissingOnes) {
    eng::logs::setEcho(false);
    eng::logs::clear();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto dir = std::filesystem::temp_directory_path() / ("bw_mixer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Half a second of a quiet 440 Hz tone, 16-bit mono, under a name ending in .mp3 as the
        // placeholder sounds are.
        std::vector<Sint16> samples(11025);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<Sint16>(3000 * std::sin(2 * 3.14159265 * 440 * i / 22050.0));
        const Uint32 bytes = static_cast<Uint32>(samples.size() * 2);
        std::ofstream f(dir / "tap wood level.mp3", std::ios::binary);
        auto u32 = [&f](Uint32 v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&f](Uint16 v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8); u32(16); u16(1); u16(1);
        u32(22050); u32(44100); u16(2); u16(16); f.write("data", 4); u32(bytes);
        f.write(reinterpret_cast<const char*>(samples.data()), bytes);
    }
    auto& assets = eng::AssetCatalog::shared();
    assets.clearSearchPaths();
    assets.addSearchPath(dir.string());
    {
        MixerAudio audio;
        ASSERT_TRUE(audio.isOpen());
        audio.setMusicVolume(0.3f);
        audio.playMusic("tap wood level.mp3", true);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_VolumeMusic(-1), 38);  // 0.3 of 128
        audio.setEffectsVolume(0.5f);
        audio.playEffect("tap wood level.mp3", false, 1, 0, 1);
        EXPECT_GE(Mix_Playing(-1), 1);
        audio.stopAllEffects();
        EXPECT_EQ(Mix_Playing(-1), 0);
        audio.stopMusic();
        EXPECT_EQ(Mix_PlayingMusic(), 0);

        audio.playEffect("no such sound.mp3", false, 1, 0, 1);
        audio.playEffect("no such sound.mp3", false, 1, 0, 1);
        EXPECT_EQ(eng::logs::count("no such sound.mp3"), 1u);
        EXPECT_EQ(Mix_Playing(-1), 0);
        audio.shutdown();
        EXPECT_FALSE(audio.isOpen());
        audio.playEffect("tap wood level.mp3", false, 1, 0, 1);  // after shutdown: nothing, no crash
    }
    assets.clearSearchPaths();
    std::filesystem::remove_all(dir);
}

}  // namespace
