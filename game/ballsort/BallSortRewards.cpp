// The Ball Sort board's video rewards: the locked extra tube's offer, the undo refill and the
// skip. Each asks the ad service for a video and polls its result every frame (RewardPoll).
#include <algorithm>

#include "ballsort/BallSort.h"
#include "ballsort/LMBallSort.h"
#include "common/GameState.h"
#include "common/ScreenIdioms.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "services/RewardPoll.h"

// ---- the locked extra tube ----

void BallSort::funHintPopup() { eng::log("BallSort: unlock offer not built yet"); }

void BallSort::ResumeBtnClicked() {}

void BallSort::cancleBtnClicked() {}

bool BallSort::offerButtonsBusy() const { return false; }

void BallSort::closeOffer(bool) {}

void BallSort::getReward() { videoIcon->setOpacity(0); }

// ---- undo refill ----

void BallSort::undoRefill() {
    RewardPoll::start(this, [this] { getReward1(); }, [this] { undoBtn->setOpacity(idioms::kIdle); }, kUndoPoll);
}

void BallSort::getReward1() {
    idioms::RewardFlight flight;
    flight.stockButton = undoBtn;
    flight.icon = hintIcon;
    flight.key = "globleUndo";
    flight.amount = 3;
    flight.badge = undoLabel;
    flight.label = undoLabel;
    flight.onLanded = [this](int) { undoBtn->setPicture("b_undo_btn.png"); };
    idioms::rewardFlight(this, flight);
}

// ---- skip ----

void BallSort::skipRequest() {
    RewardPoll::start(this, [this] { getRewardSkipLvl(); }, [this] { skipBtn->setOpacity(idioms::kIdle); }, kSkipPoll);
}

void BallSort::getRewardSkipLvl() {
    // A level solved before the video ended is recorded by its overlay; skipping it as well
    // would count it twice.
    if (isLvlDone) {
        eng::log("BallSort: skip reward ignored, the level is already solved");
        return;
    }
    // From here on no move may solve the level under the skip.
    idioms::inputOff(this, idioms::kBoth);
    skipBtn->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([this] { skipReward(); }),
                                             eng::FadeTo::create(0.f, idioms::kIdle)));
}

void BallSort::skipReward() {
    if (isLvlDone) {
        eng::log("BallSort: skip reward ignored, the level is already solved");
        return;
    }
    if (eng::Director::getInstance()->getRunningScene() != getScene()) {
        eng::log("BallSort: skip reward ignored, the board is already being left");
        return;
    }
    eng::SettingsStore& store = eng::SettingsStore::shared();
    const std::string key = "gBSPCLvl_" + std::to_string(whichLevel);
    int solved = store.getInt(key);
    if (solved < 0 || solved > 250) {
        eng::log("BallSort: stored %s = %d is out of range, clamped", key.c_str(), solved);
        solved = std::clamp(solved, 0, 250);
    }
    if (whichSubLevel >= solved) {
        store.setInt(key, solved + 1);
        store.flush();
    }
    ++whichSubLevel;
    eng::Scene* next = whichSubLevel >= 250 ? LMBallSort::createScene() : BallSort::createScene();
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
}
