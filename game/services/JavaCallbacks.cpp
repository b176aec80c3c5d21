#include "services/JavaCallbacks.h"

#include <functional>

#include "common/GameState.h"
#include "engine/base/log.h"
#include "engine/platform/audio.h"
#include "engine/platform/task_queue.h"
#include "services/NativeAdNetwork.h"
#include "services/NativeBridge.h"

namespace {

// Runs `fn` on the engine's thread at the start of the next frame.
void onEngineThread(std::function<void()> fn) { eng::TaskQueue::shared().post(std::move(fn)); }

// Every ad callback makes sure the service exists; creating it reads and writes the settings
// store, so that part always happens on the engine's thread.
void withAdNetwork(std::function<void(NativeAdNetwork&)> fn) {
    onEngineThread([fn = std::move(fn)] { fn(*NativeAdNetwork::getInstance()); });
}

void ensureAdNetwork() {
    if (!NativeAdNetwork::existingInstance()) withAdNetwork([](NativeAdNetwork&) {});
}

// The result is atomic, so it is set at once when the service exists; before that the write
// waits for the service to be created on the engine's thread.
void setRewardResult(void (NativeAdNetwork::*setter)()) {
    if (NativeAdNetwork* net = NativeAdNetwork::existingInstance())
        (net->*setter)();
    else
        withAdNetwork([setter](NativeAdNetwork& n) { (n.*setter)(); });
}

void reportNetwork(int network, int& variable, const char* name) {
    if (network == 1 || network == 2) variable = network;
    eng::log("%s=======%d", name, variable);
}

}  // namespace

namespace JavaCallback {

void rewardAdShowDone() { setRewardResult(&NativeAdNetwork::rewardAdWatchComplate); }

void rewardAdShowFailed(int code) {
    eng::log("Reward Not Completed");
    if (code == 2)
        setRewardResult(&NativeAdNetwork::rewardAdNotComplate);
    else
        ensureAdNetwork();
}

void bannerAdNotShow() {
    withAdNetwork([](NativeAdNetwork& net) { net.BannerAdGetSequence(); });
}

void bannerAdScaleGet(int type) {
    withAdNetwork([type](NativeAdNetwork&) {
        if (type == 1 || type == 2) eng::log("Cur View Scale %f", NativeBridge::GetUserDefaultFloat("AdScale"));
    });
}

void bannerAdScaleFaild() {
    withAdNetwork([](NativeAdNetwork& net) {
        if (NativeBridge::GetUserDefaultFloat("AdScale") == 1.0f) return;
        NativeBridge::SetUserDefaultFloat("AdScale", 1.0f);
        net.resetViewScale();
    });
}

void fulladClose() {
    withAdNetwork([](NativeAdNetwork& net) { net.FullAdClose(); });
}

void openadCloseAnroid() {
    eng::log("openadCloseAnroid==");
    ensureAdNetwork();
}

std::string applovinIdSet() {
    ensureAdNetwork();
    return std::string();
}

void ISWhichAdsBannerLoaded(int network) {
    withAdNetwork([network](NativeAdNetwork&) {
        reportNetwork(network, Check_Which_Ads_Banner_Globle, "Check_Which_Ads_Banner_Globle");
    });
}

void ISWhichAdsInterstitialLoaded(int network) {
    withAdNetwork([network](NativeAdNetwork&) {
        reportNetwork(network, Check_Which_Ads_Interstitial_Globle, "Check_Which_Ads_Interstitial_Globle");
    });
}

void IsReviewDone(bool done) {
    onEngineThread([done] { NativeBridge::SetUserDefaultBool("Is_Review_Done", done); });
}

// Back from an ad: music comes back only when the player has it on, and effects only when
// they are on too (they were muted to 0.001 by soundOff).
void soundOn() {
    onEngineThread([] {
        NativeBridge::getInstance();
        if (!MUSIC) return;
        eng::Audio::shared().setBackgroundMusicVolume(0.25f);
        if (SFX) eng::Audio::shared().setEffectsVolume(1.0f);
    });
}

void soundOff() {
    onEngineThread([] {
        NativeBridge::getInstance();
        eng::Audio::shared().setBackgroundMusicVolume(0.0f);
        eng::Audio::shared().setEffectsVolume(0.001f);
    });
}

void shareComplate() {
    onEngineThread([] { NativeBridge::getInstance(); });
}

}  // namespace JavaCallback
