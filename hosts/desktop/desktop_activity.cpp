#include "hosts/desktop/desktop_activity.h"

#include <algorithm>

#include "engine/base/log.h"
#include "services/JavaCallbacks.h"

DesktopActivity::DesktopActivity(Options options) : options_(std::move(options)) {
    thread_ = std::thread([this] { run(); });
}

DesktopActivity::~DesktopActivity() {
    shutdown();
    if (&JavaCalls::get() == this) JavaCalls::install(nullptr);
}

void DesktopActivity::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool DesktopActivity::parseVideo(const std::string& text, Video& out) {
    if (text == "earn") out = Video::Earned;
    else if (text == "fail") out = Video::NotCompleted;
    else if (text == "none") out = Video::None;
    else return false;
    return true;
}

const char* DesktopActivity::videoName(Video video) {
    switch (video) {
    case Video::Earned: return "earn";
    case Video::NotCompleted: return "fail";
    case Video::None: break;
    }
    return "none";
}

void DesktopActivity::later(double seconds, std::function<void()> report) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        const auto due = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(std::max(0.0, seconds)));
        pending_.push_back({due, std::move(report)});
    }
    wake_.notify_all();
}

void DesktopActivity::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto next = std::min_element(pending_.begin(), pending_.end(),
                                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (std::chrono::steady_clock::now() < next->due) {
            wake_.wait_until(lock, next->due);
            continue;
        }
        std::function<void()> report = std::move(next->report);
        pending_.erase(next);
        // The callbacks hand their work to the engine's thread; they never wait for it.
        lock.unlock();
        report();
        lock.lock();
    }
}

void DesktopActivity::showVideo(const char* provider, bool earned) {
    eng::log("desktop activity: %s video playing for %.1f s, then %s", provider, options_.videoSeconds,
             earned ? "earned" : "not completed");
    if (earned)
        later(options_.videoSeconds, [] { JavaCallback::rewardAdShowDone(); });
    else
        later(options_.videoSeconds, [] { JavaCallback::rewardAdShowFailed(2); });
}

bool DesktopActivity::callStaticVoid(const char* classPath, const char* name, const char* signature) {
    const std::string method = name ? name : "";
    eng::log("desktop activity: %s%s", method.c_str(), signature ? signature : "");
    if (method == "exitGame") {
        if (options_.exitGame) options_.exitGame();
        return true;
    }
    if (method == "ShowrewardUnityAds") {
        showVideo("Unity", options_.video == Video::Earned);
        return true;
    }
    if (method == "initReward" || method == "startReviewFlow" || method == "showUnityBannerAd") return true;
    eng::log("desktop activity: no method %s in %s", method.c_str(), classPath ? classPath : "(no class)");
    return false;
}

bool DesktopActivity::callStaticBoolean(const char* classPath, const char* name, const char* signature) {
    const std::string method = name ? name : "";
    if (method == "showRewardAd") {
        const bool shows = options_.video != Video::None;
        eng::log("desktop activity: %s%s -> %s", method.c_str(), signature ? signature : "", shows ? "true" : "false");
        if (shows) showVideo("AdMob", options_.video == Video::Earned);
        return shows;
    }
    if (method == "ShowBannerAdShow") {
        // No banner on the desktop: the walk moves on, as on a device without one.
        eng::log("desktop activity: %s%s -> false", method.c_str(), signature ? signature : "");
        return false;
    }
    eng::log("desktop activity: no method %s%s in %s", method.c_str(), signature ? signature : "",
             classPath ? classPath : "(no class)");
    return false;
}
