// The Ball Sort board's video rewards: the locked extra tube's offer, the undo refill and the
// skip. Each asks the ad service for a video and polls its result every frame (RewardPoll).
#include "ballsort/BallSort.h"
#include "ballsort/BallSortState.h"
#include "ballsort/LMBallSort.h"
#include "common/GameState.h"
#include "common/Design.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "services/RewardPoll.h"

namespace {
constexpr const char* kUndoVideoWhat = "BallSort undo video";
constexpr const char* kSkipVideoWhat = "BallSort skip video";
}  // namespace

// ---- the locked extra tube ----

void BallSort::funHintPopup() {
    if (!idioms::mayOpenPopup(this, "BallSort extra tube offer")) {
        videoIcon->stopAllActions();
        return;
    }
    idioms::OfferSpec layout;
    idioms::applyNumbers(layout, idioms::kBallSortExtraTube);
    layout.openSound = false;
    layout.panel = {"unlock_tube_pop.png", {designX(384), designY(550)}};
    layout.watch = {"u_watch_now_btn.png", {designX(384), designY(320)}};
    layout.close = {"unlock_close_button.png", {designX(670), designY(800)}};
    layout.pollKey = kUnlockPoll;
    idioms::OfferHandlers handlers;
    handlers.onEarned = screen::whenLive(this, [this] { getReward(); }, "BallSort extra tube");
    // Not completed: the tube simply stays locked.
    auto opened = idioms::WatchVideoOffer::open(this, layout, std::move(handlers));
    if (!opened) {
        // One is open already: the lock stays as it was.
        videoIcon->stopAllActions();
        return;
    }
    offer = opened;
}

void BallSort::ResumeBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Watch);
}

void BallSort::cancleBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Close);
}

bool BallSort::isOfferOpen() const { return idioms::WatchVideoOffer::isOpenOn(this); }

void BallSort::getReward() { videoIcon->setOpacity(0); }

// ---- undo refill ----

void BallSort::undoRefill() {
    // A delayed press: the level may have been solved, a popup opened or the board left since the tap.
    if (!idioms::mayOpenOnBoard(this, kUndoVideoWhat, isLvlDone)) return;
    RewardPoll::start(this, screen::whenLive(this, [this] { getReward1(); }, kUndoVideoWhat),
                      [this] { undoBtn->setOpacity(idioms::kIdle); }, kUndoPoll);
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
    if (!idioms::mayOpenOnBoard(this, kSkipVideoWhat, isLvlDone)) return;
    RewardPoll::start(this, [this] { getRewardSkipLvl(); }, [this] { skipBtn->setOpacity(idioms::kIdle); }, kSkipPoll);
}

// Checked when the video is earned and again a second later, when the skip applies.
bool BallSort::skipStillApplies() const {
    // A level solved before the video ended is recorded by its overlay; skipping it as well
    // would count it twice.
    if (isLvlDone) {
        eng::log("BallSort: skip reward ignored, the level is already solved");
        return false;
    }
    // A board already being left (also in the very frame its scene change was asked for)
    // must not switch input off or change the scene: the next screen may have switched input
    // on already, and nothing would switch it on again.
    if (!screen::isLive(this)) {
        eng::log("BallSort: skip reward ignored, the board is already being left");
        return false;
    }
    return true;
}

void BallSort::getRewardSkipLvl() {
    if (!skipStillApplies()) return;
    // From here on no move may solve the level under the skip.
    idioms::inputOff(this, idioms::kBoth);
    skipBtn->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([this] { skipReward(); }),
                                             eng::FadeTo::create(0.f, idioms::kIdle)));
}

void BallSort::skipReward() {
    if (!skipStillApplies()) return;
    applyBallSortProgress();  // the rule the level-complete overlay applies
    ++whichSubLevel;
    eng::Scene* next = whichSubLevel >= kBallSortLevelsPerMode ? LMBallSort::createScene() : BallSort::createScene();
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
}
