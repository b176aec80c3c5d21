#pragma once
// What each native callback of the two Java activity classes does. The exported JNI symbols
// (hosts/jni) and the stand-in activities call these; any thread may call them.
//
// Only `rewardAdResult` is written at once (it is atomic); everything else (settings, volumes,
// the scene action, the banner walk and its Java calls) is posted to the engine's task queue
// and happens at the start of the next frame. Log lines are written at once where they do not
// depend on engine state.
#include <string>

namespace JavaCallback {

// Ad activity.
void rewardAdShowDone();
void rewardAdShowFailed(int code);
void bannerAdNotShow();
void bannerAdScaleGet(int type);
void bannerAdScaleFaild();
void fulladClose();
void openadCloseAnroid();
std::string applovinIdSet();
void ISWhichAdsBannerLoaded(int network);
void ISWhichAdsInterstitialLoaded(int network);

// Main activity.
void IsReviewDone(bool done);
void soundOn();
void soundOff();
void shareComplate();

}  // namespace JavaCallback
