#pragma once
// The desktop's stand-in for the app's Java activity: it answers every Java call the module
// makes. A rewarded video is "shown" for a short pause and then reported through the same
// callbacks a real activity calls, from the activity's own thread, as on a device.
//
//   Video::Earned        showRewardAd answers true; then rewardAdShowDone
//   Video::NotCompleted  showRewardAd answers true; then rewardAdShowFailed(2)
//   Video::None          showRewardAd answers false (no video); the walk's next provider,
//                        ShowrewardUnityAds, has none either: rewardAdShowFailed(2)
//
// exitGame ends the program through the callback given; every other call is logged.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/JavaCalls.h"

class DesktopActivity : public JavaCalls {
public:
    enum class Video { Earned, NotCompleted, None };

    struct Options {
        Video video = Video::Earned;
        double videoSeconds = 1.5;        // how long a video "plays"
        std::function<void()> exitGame;   // called on the engine's thread
    };

    explicit DesktopActivity(Options options);
    ~DesktopActivity() override;
    DesktopActivity(const DesktopActivity&) = delete;
    DesktopActivity& operator=(const DesktopActivity&) = delete;

    bool callStaticVoid(const char* classPath, const char* name, const char* signature) override;
    bool callStaticBoolean(const char* classPath, const char* name, const char* signature) override;

    // Drops the reports still waiting and ends the activity's thread. Safe to call twice.
    void shutdown();

    // "earn", "fail" or "none".
    static bool parseVideo(const std::string& text, Video& out);
    static const char* videoName(Video video);

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        std::function<void()> report;
    };
    // Runs `report` on the activity's thread `seconds` from now.
    void later(double seconds, std::function<void()> report);
    void showVideo(const char* provider, bool earned);
    void run();

    Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Pending> pending_;
    bool stopping_ = false;
    std::thread thread_;
};
