// The Ball Sort board's answer to the player: taps on the buttons and tubes, the ball
// animations, the undo history, restart, the solved check and the back key.
#include <algorithm>

#include "ballsort/BallSort.h"
#include "ballsort/BallSortState.h"
#include "ballsort/LCBallSort.h"
#include "ballsort/Setting.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"

namespace {

constexpr const char* kPop = "pop.mp3";
constexpr const char* kPut = "put.mp3";
constexpr const char* kSettingsWhat = "BallSort settings popup";
constexpr const char* kOverlayWhat = "BallSort level complete";
const std::string kOverlayWaitKey = "overlayWait";

// The little hop a ball makes when it lands.
eng::Action* landHop(float duration = 0.05f) { return eng::JumpBy::create(duration, {0, 0}, 15, 1); }

// The board's buttons answer only while they run no action; the press has no busy opacity.
idioms::Press plainPress(float wait, bool sound) {
    idioms::Press p;
    p.wait = wait;
    p.sound = sound;
    return p;
}

}  // namespace

// ---- lookups ----

eng::Sprite* BallSort::ballAt(int tube, int slot) const {
    if (tube < 0 || tube >= tubeCount || slot < 0 || slot > kHoverSlot) return nullptr;
    const eng::Vec2 at = slotPos[tube][slot];
    for (int i = 0; i < filledCount; ++i)
        for (int k = 0; k < kSlots; ++k)
            if (ballSprite[i][k] && ballSprite[i][k]->getPosition() == at) return ballSprite[i][k];
    return nullptr;
}

int BallSort::topSlot(int tube) const { return 254 - tubeSprite[tube]->getOpacity(); }

// ---- touches ----

bool BallSort::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (isRateUsPopup || isPushScene || busy || isLvlDone) return true;

    using idioms::BusyTest;
    if (idioms::hitButton(settingBtn, location, BusyTest::NoAction)) {
        if (!idioms::mayOpenPopup(this, kSettingsWhat)) return true;
        isPushScene = true;
        idioms::press(settingBtn, plainPress(1.0f, true), screen::whenLive(this, [this] { openSettings(); }, kSettingsWhat));
        return true;
    }
    if (idioms::hitButton(undoBtn, location, BusyTest::NoAction)) {
        idioms::playEffect(idioms::kTapSound);
        eng::SettingsStore& store = eng::SettingsStore::shared();
        const int stock = store.getInt("globleUndo");
        if (stock >= 1 && valUndo >= 1) {
            idioms::playEffect("hint.mp3");
            store.setInt("globleUndo", stock - 1);
            store.flush();
            undoLabel->setText(std::to_string(stock - 1));
            // Busy at once, so no move can land between the tap and the undo.
            busy = true;
            idioms::press(undoBtn, plainPress(0.3f, false), screen::whenLive(this, [this] { undoMove(); }, "BallSort undo"));
        } else if (stock <= 0) {
            idioms::press(undoBtn, plainPress(0.3f, false), [this] { undoRefill(); });
        }
        return true;
    }
    if (idioms::hitButton(restartBtn, location, BusyTest::NoAction)) {
        busy = true;
        idioms::press(restartBtn, {.wait = 1.0f}, screen::whenLive(this, [this] { restartLevel(); }, "BallSort restart"),
                      [this] { busy = false; });
        return true;
    }
    if (idioms::hitButton(skipBtn, location, BusyTest::NoAction)) {
        // Idle again before the wait: the skip's request, not the button, is what is busy then.
        idioms::press(skipBtn, {.wait = 2.0f, .busy = true, .restore = idioms::Restore::BeforeWait},
                      [this] { skipRequest(); });
        return true;
    }
    for (int t = 0; t < tubeCount; ++t) {
        if (!tubeSprite[t]->getBoundingBox().containsPoint(location)) continue;
        if (handleTubeTap(t)) return true;
    }
    return true;
}



bool BallSort::handleTubeTap(int t) {
    const int opacity = tubeSprite[t]->getOpacity();
    const bool lifted = liftTube != -1 && liftRow != -1 && liftCol != -1;
    if (opacity >= opacityFor(4) && opacity <= opacityFor(1)) {
        if (liftTube == -1) {
            tapTube = t;
            funCommon();
        } else if (liftRow == -1 || liftCol == -1) {
            // half-set lift: nothing to move
        } else if (t == liftTube) {
            putBack();
        } else if (opacity >= opacityFor(3)) {
            eng::Sprite* top = ballAt(t, topSlot(t));
            if (top && top->getTag() == tag[liftRow][liftCol])
                moveOnto(t);
            else
                refuse(t, false);
        } else {
            refuse(t, true);
        }
        return false;
    }
    if (opacity == opacityFor(0)) {
        if (lockedTubeTapped(t)) return true;
        if (lifted) moveIntoEmpty(t);
    }
    return false;
}

bool BallSort::lockedTubeTapped(int t) {
    if (t != tubeCount - 1 || !isExtraTubeLocked()) return false;
    videoIcon->runAction(eng::DelayTime::create(3.0f));
    idioms::playEffect(idioms::kTapSound);
    funHintPopup();
    return true;
}

// ---- lift, put back, move, refuse ----

void BallSort::funCommon() {
    const int s = tapTube >= 0 && tapTube < tubeCount ? topSlot(tapTube) : -1;
    eng::Sprite* ball = s >= 0 && s < kSlots ? ballAt(tapTube, s) : nullptr;
    if (!ball) {
        // Nothing to lift: whatever set the busy flag for this lift must not keep it.
        busy = false;
        return;
    }
    idioms::playEffect(kPop);
    for (int i = 0; i < filledCount; ++i)
        for (int k = 0; k < kSlots; ++k)
            if (ballSprite[i][k] == ball) liftRow = i, liftCol = k;
    liftTube = tapTube;
    lift_ = {tapTube, liftRow, liftCol, ball->getPosition()};

    busy = true;
    ball->setLocalZOrder(1);
    ball->runAction(eng::Sequence::create(eng::MoveTo::create(0.1f, slotPos[tapTube][kHoverSlot]),
                                          eng::CallFunc::create([this] { busy = false; })));
}

void BallSort::clearLift() { liftRow = liftCol = liftTube = -1; }

void BallSort::putBack() {
    eng::Sprite* ball = ballSprite[liftRow][liftCol];
    busy = true;
    idioms::playEffect(kPut);
    ball->runAction(eng::Sequence::create(eng::MoveTo::create(0.1f, slotPos[liftTube][topSlot(liftTube)]), landHop(),
                                          eng::CallFunc::create([this] {
                                              clearLift();
                                              busy = false;
                                          })));
}

void BallSort::moveOnto(int t) {
    eng::Sprite* ball = ballSprite[liftRow][liftCol];
    const int from = liftTube;
    tubeSprite[from]->setOpacity(static_cast<std::uint8_t>(tubeSprite[from]->getOpacity() + 1));
    doneTag[from] = false;
    tapTube = t;
    tubeSprite[t]->setOpacity(static_cast<std::uint8_t>(tubeSprite[t]->getOpacity() - 1));
    const eng::Vec2 landing = slotPos[t][topSlot(t)];
    busy = true;
    ball->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.1f, slotPos[from][kHoverSlot]), eng::MoveTo::create(0.1f, slotPos[t][kHoverSlot]),
        eng::CallFunc::create([] { idioms::playEffect(kPut); }), eng::MoveTo::create(0.1f, landing), landHop(),
        eng::CallFunc::create([this] {
            clearLift();
            busy = false;
            pzlDone();
        })));
    recordMove(t);
}

void BallSort::moveIntoEmpty(int t) {
    eng::Sprite* ball = ballSprite[liftRow][liftCol];
    const int from = liftTube;
    idioms::playEffect(kPop);
    tubeSprite[from]->setOpacity(static_cast<std::uint8_t>(tubeSprite[from]->getOpacity() + 1));
    doneTag[from] = false;
    tapTube = t;
    tubeSprite[t]->setOpacity(static_cast<std::uint8_t>(opacityFor(1)));
    busy = true;
    ball->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.1f, slotPos[t][kHoverSlot]), eng::CallFunc::create([] { idioms::playEffect(kPut); }),
        eng::MoveTo::create(0.1f, slotPos[t][0]), landHop(), eng::CallFunc::create([this] {
            clearLift();
            busy = false;
        })));
    recordMove(t);
}

void BallSort::refuse(int t, bool fullTube) {
    eng::Sprite* ball = ballSprite[liftRow][liftCol];
    tapTube = t;
    busy = true;
    idioms::playEffect(kPut);
    // The lifted ball goes home and the tapped tube's top ball is lifted instead; the lift
    // keeps the busy flag until it ends.
    ball->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.1f, slotPos[liftTube][topSlot(liftTube)]), landHop(), eng::CallFunc::create([this] {
            clearLift();
            funCommon();
        }),
        fullTube ? eng::DelayTime::create(0.1f) : nullptr,
        fullTube ? eng::CallFunc::create([this] { pzlDone(); }) : nullptr));
}

// The history keeps the newest kUndoDepth moves: a full history drops its oldest entry.
void BallSort::recordMove(int to) {
    if (valUndo >= kUndoDepth) {
        std::move(undoFrom.begin() + 1, undoFrom.end(), undoFrom.begin());
        std::move(undoTo.begin() + 1, undoTo.end(), undoTo.begin());
        std::move(undoBallRow.begin() + 1, undoBallRow.end(), undoBallRow.begin());
        std::move(undoBallCol.begin() + 1, undoBallCol.end(), undoBallCol.begin());
        std::move(undoPos.begin() + 1, undoPos.end(), undoPos.begin());
        valUndo = kUndoDepth - 1;
    }
    undoFrom[valUndo] = lift_.from;
    undoBallRow[valUndo] = lift_.row;
    undoBallCol[valUndo] = lift_.col;
    undoPos[valUndo] = lift_.pos;
    undoTo[valUndo] = to;
    ++valUndo;
}

// ---- settings, undo, restart ----

void BallSort::openSettings() {
    // The press set isPushScene itself at the tap; the gate asks about everything else.
    if (!idioms::mayOpenPopup(this, kSettingsWhat, idioms::PushSceneFlag::OpenersOwn)) return;
    openBall = flgBall;
    openSkin = flgSkin;
    schedule(&BallSort::isThemeChange);
    if (!idioms::openPopup<Setting>(this, 500, bs)) isPushScene = false;
}

void BallSort::undoMove() {
    if (valUndo <= 0) {
        // The history was emptied meanwhile (a delayed restart): nothing to take back, so the
        // undo the tap spent is given back.
        eng::SettingsStore& store = eng::SettingsStore::shared();
        const int stock = store.getInt("globleUndo") + 1;
        store.setInt("globleUndo", stock);
        store.flush();
        undoLabel->setText(std::to_string(stock));
        if (!resetting_) busy = false;
        return;
    }
    if (liftTube != -1 && liftRow != -1 && liftCol != -1) {
        eng::Sprite* held = ballSprite[liftRow][liftCol];
        held->runAction(eng::Sequence::create(eng::MoveTo::create(0.1f, lift_.pos), landHop(),
                                              eng::CallFunc::create([this] { clearLift(); })));
    }
    busy = true;
    const int n = --valUndo;
    tubeSprite[undoFrom[n]]->setOpacity(static_cast<std::uint8_t>(tubeSprite[undoFrom[n]]->getOpacity() - 1));
    tubeSprite[undoTo[n]]->setOpacity(static_cast<std::uint8_t>(tubeSprite[undoTo[n]]->getOpacity() + 1));
    doneTag[undoTo[n]] = false;
    eng::Sprite* ball = ballSprite[undoBallRow[n]][undoBallCol[n]];
    ball->runAction(eng::Sequence::create(eng::DelayTime::create(0.15f),
                                          eng::MoveTo::create(0.1f, slotPos[undoFrom[n]][kHoverSlot]),
                                          eng::MoveTo::create(0.1f, undoPos[n]), landHop(),
                                          eng::CallFunc::create([this] { busy = false; })));
    eng::log("valUndo=%d", valUndo);
    if (eng::SettingsStore::shared().getInt("globleUndo") == 0) {
        undoLabel->setScale(0.f);
        undoBtn->setPicture("undo_video_btn.png");
    }
}

void BallSort::restartLevel() {
    if (adFlg++ == 2) {
        adFlg = 0;
        runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::DelayTime::create(1.0f),
                                        eng::CallFunc::create(screen::whenLive(this, [this] { delayedReset(); },
                                                                               "BallSort delayed reset"))));
    } else {
        resetBoard();
    }
}

void BallSort::resetBoard() {
    for (int d = 0; d < tubeCount; ++d) {
        if (d >= filledCount) {
            tubeSprite[d]->setOpacity(static_cast<std::uint8_t>(opacityFor(0)));
            continue;
        }
        tubeSprite[d]->setOpacity(static_cast<std::uint8_t>(opacityFor(4)));
        for (int k = 0; k < kSlots; ++k)
            ballSprite[d][k]->runAction(
                eng::Sequence::create(eng::MoveTo::create(0.2f, slotPos[d][k]), landHop(0.2f)));
    }
    clearLift();
    valUndo = 0;
}

// The third restart resets late, when the player may have moved again: the balls' running
// animations (and the end callbacks that would clear the lift and the busy flag) are stopped
// first, and the board stays busy until the balls are home.
void BallSort::delayedReset() {
    if (isLvlDone) return;  // solved meanwhile: the overlay is on its way
    for (int d = 0; d < filledCount; ++d)
        for (int k = 0; k < kSlots; ++k) ballSprite[d][k]->stopAllActions();
    busy = true;
    resetting_ = true;
    resetBoard();
    scheduleOnce([this](float) {
        resetting_ = false;
        busy = false;
    }, 0.4f, "delayedResetDone");
}

// ---- solved check, overlay, back key ----

bool BallSort::pzlDone() {
    complete = 0;
    for (int t = 0; t < tubeCount; ++t) {
        if (tubeSprite[t]->getOpacity() != opacityFor(4)) continue;
        eng::Sprite* bottom = ballAt(t, 0);
        if (!bottom) continue;
        int same = 1;
        for (int k = 1; k < kSlots; ++k)
            if (eng::Sprite* b = ballAt(t, k); b && b->getTag() == bottom->getTag()) ++same;
        if (same != kSlots) continue;
        if (!doneTag[t]) {
            doneTag[t] = true;
            idioms::playEffect("particle.mp3");
            burstParticles(t);
        }
        ++complete;
        eng::log("complete=%d doneTag[%d]=%d", complete, t, doneTag[t] ? 1 : 0);
    }
    if (complete != filledCount) return false;
    if (!isLvlDone) {
        isLvlDone = true;
        runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                        eng::CallFunc::create(screen::whenLive(this, [this] { openOverlay(); }, kOverlayWhat))));
    }
    return true;
}

// The overlay records the level, so it is never dropped: a popup opened while the last ball
// was in the air (the back key does not wait for it) is closed first, or leads away.
void BallSort::openOverlay() {
    idioms::openWhenClear(this, kOverlayWaitKey, kOverlayWhat, [this] {
        if (idioms::mayOpenPopup(this, kOverlayWhat)) idioms::openPopup<LCBallSort>(this, 1000, lcsd2);
    });
}

void BallSort::onKeyReleased(int keyCode) {
    // Solved: the overlay must record the level before anything may lead away.
    if (keyCode != eng::keycode::kBack || isPushScene || isLvlDone) return;
    if (!idioms::mayOpenPopup(this, kSettingsWhat)) return;
    eng::log("whichSubLevel= %d", whichSubLevel);
    isPushScene = true;
    if (!idioms::openPopup<Setting>(this, 500, bs)) isPushScene = false;
}
