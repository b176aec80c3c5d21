// The Block Move board's lower buttons: the block remover (its stock, arming, the removal and
// the one-time tutorial on level index 2), replay, and skip; the free-remover and skip offers
// with their videos.
#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMoveState.h"
#include "common/Design.h"
#include "common/GameState.h"
#include "common/LevelProgress.h"
#include "common/Nav.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/asset_catalog.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

namespace {

constexpr const char* kHintSound = "hint.mp3";
constexpr const char* kSkipOffer = "BlockMovePzl: skip offer";
constexpr const char* kRemoverOffer = "BlockMovePzl: free-remover offer";
// p, b, s, q, u, v, w of the board's two offers.
constexpr idioms::OfferNumbers kBoardOffer{0.1f, 0.3f, 0.2f, 0.6f, 0.2f, 0.5f, 0.5f};

eng::Vec2 at(float x, float y) { return {designX(x), designY(y)}; }

// The press animation with no sound of its own (the taps play it first).
idioms::Press quietPress(float wait, bool busy = false) {
    idioms::Press p;
    p.wait = wait;
    p.sound = false;
    p.busy = busy;
    p.restore = idioms::Restore::BeforeWait;
    return p;
}

}  // namespace

// ---- the buttons ----

bool BlockMovePzl::handleLowerButtons() {
    using idioms::BusyTest;
    if (idioms::hitButton(removerBtn, location, BusyTest::Both)) return removerTapped();
    if (moveCounter >= 1 && idioms::hitButton(replayBtn, location, BusyTest::NoAction) && overlay->getOpacity() == 0) {
        replay();
        return true;
    }
    if (idioms::hitButton(skipBtn, location, BusyTest::NoAction) && overlay->getOpacity() == 0) {
        // One offer at a time: the press of another is on its way or its offer is open.
        if (offerPending_ || !idioms::mayOpenPopup(this, kSkipOffer)) return false;
        offerPending_ = true;
        idioms::playEffect(idioms::kTapSound);
        idioms::press(skipBtn, quietPress(2.0f, true), [this] { offerPressLanded(true); });
        return true;
    }
    return false;
}

bool BlockMovePzl::removerTapped() {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    const bool tutorial = !store.getBool(bmkeys::kRemoverDemo) && overlay->getOpacity() == 255;
    const int stock = storedRemoverStock();
    const bool offer = !tutorial && overlay->getOpacity() == 0 && stock < 1;
    // One offer at a time: the press of another is on its way or its offer is open.
    if (offer && (offerPending_ || !idioms::mayOpenPopup(this, kRemoverOffer))) return false;
    idioms::playEffect(idioms::kTapSound);
    if (tutorial) {
        // The tutorial's remover is free.
        removeText->setPosition(at(384, 0).x, replayBtn->getPositionY());
        removerBtn->setLocalZOrder(0);
        overlay->setLocalZOrder(0);
        parkOffScreen(hand);
        idioms::press(removerBtn, quietPress(1.0f), [this] { arm(true); });
        return false;
    }
    if (overlay->getOpacity() != 0) return false;
    if (offer) {
        offerPending_ = true;
        idioms::press(removerBtn, quietPress(2.0f, true), [this] { offerPressLanded(false); });
        return true;
    }
    idioms::playEffect(kHintSound);
    store.setInt(bmkeys::kRemover, stock - 1);
    store.flush();
    removerCount->setText(std::to_string(storedRemoverStock()));
    idioms::press(removerBtn, quietPress(1.0f), [this] { arm(false); });
    return false;
}

// ---- the remover ----

void BlockMovePzl::arm(bool tutorial) {
    removeMode = true;
    for (int n = 0; n < blockCount(); ++n) {
        const int index = blockIndex(n);
        if (index == 0) continue;  // the key block never glows
        glow(index)->setOpacity(255);
        if (tutorial) blockSprite[size_t(index)]->setLocalZOrder(1);  // above the cover
    }
}

void BlockMovePzl::handToRemoval(int index) {
    if (index == 0 || glow(index)->getOpacity() != 255) return;
    idioms::playEffect(idioms::kTapSound);
    removeMode = false;
    removal_[size_t(index)] = Removal::Removing;
    const std::uint32_t a = eng::rnd::arc4random();
    const std::uint32_t b = eng::rnd::arc4random();
    blockSprite[size_t(index)]->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.2f, 0.9f), eng::ScaleTo::create(0.2f, 1.0f), eng::DelayTime::create(0.3f),
        eng::Place::create({float(9000 + a % 1000), float(9000 + b % 1000)}), eng::ScaleTo::create(0.f, 0.f),
        eng::CallFunc::create([this, index] { removal_[size_t(index)] = Removal::Gone; })));
    for (int n = 0; n < blockCount(); ++n)
        if (const int i = blockIndex(n); i != 0) glow(i)->setOpacity(0);

    eng::SettingsStore& store = eng::SettingsStore::shared();
    if (!store.getBool(bmkeys::kRemoverDemo) && overlay->getOpacity() == 255) {
        for (eng::Node* n : {static_cast<eng::Node*>(removeText), static_cast<eng::Node*>(overlay)})
            n->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::FadeOut::create(0.3f)));
        store.setBool(bmkeys::kRemoverDemo, true);
        store.flush();
    }
}

// ---- replay ----

void BlockMovePzl::replay() {
    idioms::playEffect(idioms::kTapSound);
    eng::SettingsStore& store = eng::SettingsStore::shared();
    const int replays = storedReplayCount() + 1;
    store.setInt(bmkeys::kReplayAds, replays);
    store.flush();
    std::vector<eng::Action*> steps{eng::ScaleTo::create(0.2f, 0.9f), eng::ScaleTo::create(0.2f, 1.0f)};
    if (replays == 3) {
        store.setInt(bmkeys::kReplayAds, 0);
        store.flush();
        steps.push_back(eng::DelayTime::create(1.0f));  // every third replay waits a second more
    }
    steps.push_back(eng::CallFunc::create(screen::whenLive(this, [this] {
        // A level solved under the press keeps its blocks and the moves its stars are read from.
        if (isLvlDone) {
            eng::log("BlockMovePzl: replay refused, the level is solved");
            return;
        }
        reset();
    }, "BlockMovePzl: replay")));
    steps.push_back(eng::DelayTime::create(1.0f));
    replayBtn->runAction(eng::Sequence::create(steps));
}

void BlockMovePzl::reset() {
    // A block caught halfway through a step would otherwise stay between two cells.
    for (int n = 0; n < blockCount(); ++n) blockSprite[size_t(blockIndex(n))]->stopActionByTag(kStepActionTag);
    pickedHorizontal = pickedVertical = -1;
    dragStart = dragTarget = {};
    for (int n = 0; n < blockCount(); ++n) {
        const int index = blockIndex(n);
        if (isRemoved(index)) continue;  // removers spent stay spent
        blockSprite[size_t(index)]->setPosition(startPosition[size_t(index)]);
    }
    moveCounter = 0;
    moveLabel->setText("Move - 0");
}

// ---- the offers ----

bool BlockMovePzl::isOfferOpen() const { return idioms::WatchVideoOffer::isOpenOn(this); }

void BlockMovePzl::openOffer(bool skip) {
    idioms::OfferSpec layout;
    idioms::applyNumbers(layout, kBoardOffer);
    layout.openSound = false;
    layout.panel = {"freehint_pop.png", at(384, 650)};
    const float panelMid = eng::AssetCatalog::shared().pictureSize("freehint_pop.png").value_or(eng::Size(100, 100)).width / 2;
    layout.panelChildren = {{skip ? "mbc_skip_level_tag.png" : "mbc_free_hint_tag.png", {panelMid, 430}},
                            {skip ? "mbc_watch_skip_lvl_tex.png" : "mbc_watch_video_1hint.png", {panelMid, 260}}};
    layout.watch = {"mb_watch_video_btn.png", at(384, 510)};
    layout.close = {"mb_close_button.png", at(670, 790)};
    layout.pollKey = kRewardPoll;

    eng::Sprite* button = skip ? skipBtn : removerBtn;
    idioms::OfferHandlers handlers;
    if (skip)
        handlers.onEarned = [this] { getReward1(); };
    else
        handlers.onEarned = [this] { getReward(); };
    handlers.onNotCompleted = [button] { button->setOpacity(idioms::kIdle); };
    handlers.onClosed = [this, button] {
        button->setOpacity(idioms::kIdle);
        offerPending_ = false;
    };
    handlers.onWatchClosed = [this] { offerPending_ = false; };
    offer_ = idioms::WatchVideoOffer::open(this, layout, std::move(handlers));
    if (!offer_) offerPending_ = false;
}

// An offer's press is over: what held at the tap is asked again (the board is the screen, the
// level is not solved, nothing else opened meanwhile).
void BlockMovePzl::offerPressLanded(bool skip) {
    if (!idioms::mayOpenOnBoard(this, skip ? kSkipOffer : kRemoverOffer, isLvlDone)) {
        offerPending_ = false;
        return;
    }
    openOffer(skip);
}

void BlockMovePzl::funHintPopup() { openOffer(false); }
void BlockMovePzl::funSkipPopup() { openOffer(true); }

void BlockMovePzl::ResumeBtnClicked() {
    if (offer_) offer_->tap(idioms::WatchVideoOffer::Button::Watch);
}
void BlockMovePzl::cancleBtnClicked() {
    if (offer_) offer_->tap(idioms::WatchVideoOffer::Button::Close);
}
void BlockMovePzl::ResumeBtnClicked1() { ResumeBtnClicked(); }
void BlockMovePzl::cancleBtnClicked1() { cancleBtnClicked(); }

void BlockMovePzl::getReward() {
    idioms::RewardFlight flight;
    flight.stockButton = removerBtn;
    flight.icon = grantSprite;
    flight.key = bmkeys::kRemover;
    flight.amount = 1;
    flight.label = removerCount;
    idioms::rewardFlight(this, flight);
}

// ---- skip ----

// Checked when the video is earned and again when the skip applies.
bool BlockMovePzl::skipStillApplies() const {
    // A level solved meanwhile is recorded by its overlay; skipping it too would count it
    // twice and give the next level its stars.
    if (isLvlDone) {
        eng::log("BlockMovePzl: skip reward ignored, the level is already solved");
        return false;
    }
    if (!screen::isLive(this)) {
        eng::log("BlockMovePzl: skip reward ignored, the board is already being left");
        return false;
    }
    return true;
}

void BlockMovePzl::getReward1() {
    if (!skipStillApplies()) {
        skipBtn->setOpacity(idioms::kIdle);
        return;
    }
    // No move may solve the level under the skip.
    idioms::inputOff(this, idioms::kBoth);
    skipBtn->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([this] { skipReward(); }),
                                             eng::FadeTo::create(0.f, idioms::kIdle)));
}

void BlockMovePzl::skipReward() {
    // A step already under way when the video ended may still have won the level; its overlay
    // comes with the win and switches input on.
    if (!skipStillApplies()) return;
    currentBest = 0;
    progress::apply(bmkeys::crntLvl(whichLevel), bmrules::packSize(whichLevel), whichSubLevel);
    ++whichSubLevel;
    const int size = whichLevel >= 0 && whichLevel < 6 ? maxLvl[whichLevel] : 0;
    eng::Scene* next = nullptr;
    if (whichSubLevel < size) {
        next = BlockMovePzl::createScene();
    } else if (!(next = nav::blockMovePacks())) {
        eng::log("BlockMovePzl: no pack menu, going home");
        next = nav::home();
    }
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
}
