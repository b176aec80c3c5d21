// The Block Move board's answer to the player: picking a block, its one-pitch steps while the
// finger moves, the move counted when the finger lifts, the win and the way out (the back
// button and the back key open the exit popup).
#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LCBlockMove.h"
#include "common/ExitGame.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/particle_system.h"

namespace {

constexpr const char* kMoveSound = "wood.mp3";
constexpr const char* kExitPopup = "BlockMovePzl: exit popup";
const std::string kOverlayWait = "BlockMovePzl.overlayWait";

bool inputBlocked() { return isRateUsPopup || isPushScene || isLvlDone; }

}  // namespace

// ---- touches ----

bool BlockMovePzl::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (inputBlocked()) return true;

    if (idioms::hitButton(backBtn, location, idioms::BusyTest::NoAction) && overlay->getOpacity() == 0 &&
        idioms::mayOpenPopup(this, kExitPopup)) {
        isPushScene = true;
        idioms::press(backBtn, {.wait = 1.0f}, screen::whenLive(this, [this] { backButtonLanded(); }, kExitPopup));
        return true;
    }
    if (handleLowerButtons()) return true;

    if (pickedHorizontal == -1 && pickBlock(0, horizontalCount, pickedHorizontal)) return true;
    if (pickedVertical == -1) pickBlock(kPerAxis, kPerAxis + verticalCount, pickedVertical);
    return true;
}

// The first idle block of [first, end) under the finger is picked, or handed to the remover
// while it is armed or its tutorial covers the board. True when a block was under the finger.
bool BlockMovePzl::pickBlock(int first, int end, int& picked) {
    for (int index = first; index < end; ++index) {
        eng::Sprite* b = blockSprite[size_t(index)];
        if (!isIdle(index) || !b->getBoundingBox().containsPoint(location)) continue;
        if (!removeMode && overlay->getOpacity() == 0) {
            lastTouch = location;
            dragStart = dragTarget = b->getPosition();
            picked = index;
        } else {
            handToRemoval(index);
        }
        return true;
    }
    return false;
}

void BlockMovePzl::onTouchesMoved(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (inputBlocked() || overlay->getOpacity() == 255) return;

    if (pickedHorizontal != -1 && isIdle(pickedHorizontal)) {
        const int b = pickedHorizontal;
        applyStep(b, bmrules::horizontalStep(grid, boxOf(b), blockSprite[size_t(b)]->getPosition(),
                                             blockLength[size_t(b)], location, lastTouch, takenCells()));
    } else if (pickedVertical != -1 && isIdle(pickedVertical)) {
        const int b = pickedVertical;
        applyStep(b, bmrules::verticalStep(grid, boxOf(b), blockSprite[size_t(b)]->getPosition(), location,
                                           lastTouch, takenCells()));
    } else {
        return;  // the last touch point stays as it is
    }
    lastTouch = location;
}

void BlockMovePzl::applyStep(int index, bmrules::Step step) {
    if (step == bmrules::Step::None) return;
    eng::Sprite* b = blockSprite[size_t(index)];
    const eng::Vec2 delta = bmrules::stepDelta(step, pitch);
    dragTarget = b->getPosition() + delta;
    stepTo_[size_t(index)] = dragTarget;
    eng::Action* move = eng::MoveBy::create(kStepTime, delta);
    move->setTag(kStepActionTag);
    b->runAction(move);
    // The cells ahead are taken from now on, so that a block held by another finger cannot
    // step into them in the same frame.
    const eng::Rect box = boxOf(index);
    bmrules::Taken ahead{};
    bmrules::markTaken(grid, {box.origin + delta, box.size}, ahead);
    for (int i = 0; i < cellCount; ++i)
        if (ahead[size_t(i)]) cellMarker[size_t(i)]->setOpacity(kTaken);
}

void BlockMovePzl::onTouchesEnded(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    // Not gated: the drag that solved the level still counts.
    endPicks();
}

// Not gated on isPushScene either: the cancel comes as a popup opens or closes, and a block
// left picked would follow the next drag from anywhere.
void BlockMovePzl::onTouchesCancelled(eng::Touch*, eng::Event*) { endPicks(); }

void BlockMovePzl::endPicks() {
    if ((pickedHorizontal != -1 || pickedVertical != -1) && bmrules::countsAsMove(dragStart, dragTarget)) {
        ++moveCounter;
        moveLabel->setText("Move - " + std::to_string(moveCounter));
        idioms::playEffect(kMoveSound);
    }
    pickedHorizontal = pickedVertical = -1;
}

// ---- the win ----

void BlockMovePzl::win() {
    unscheduleUpdate();
    // One sequence sets the moves and then opens the overlay that reads them, whatever the
    // frame timing.
    keyBlock()->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.7f, {3 * pitch, 0}), eng::CallFunc::create(screen::whenLive(this, [this] {
            currentBest = moveCounter;
            eng::log("currentBest=%d", currentBest);
        }, "BlockMovePzl: the moves of the win")),
        eng::DelayTime::create(0.3f),
        eng::CallFunc::create(screen::whenLive(this, [this] { openOverlay(); }, "BlockMovePzl: level complete"))));
    eng::log("Pzl Done");
    winParticles->resetSystem();
    isLvlDone = true;
}

// An exit popup or an offer opened before the win keeps the screen until it closes; the overlay
// comes on the first frame after, while the board is still the screen. Only a popup is waited
// for: a back-button press may still hold isPushScene, and it lands refused on a solved board.
void BlockMovePzl::openOverlay() {
    idioms::openWhenClear(this, kOverlayWait, "BlockMovePzl: level complete", [this] { buildOverlay(); }, false);
}

void BlockMovePzl::buildOverlay() {
    lcbmp = LCBlockMove::create();
    if (!lcbmp) {
        // Nothing would switch input on again (a skip may have switched it off): the solved
        // board keeps its back key.
        eng::log("BlockMovePzl: the level-complete overlay failed to build");
        idioms::inputOn(this, idioms::kBoth);
        return;
    }
    idioms::markPopup(lcbmp);
    addChild(lcbmp, 1000);
}

// ---- leaving ----

void BlockMovePzl::openExitPopup() {
    if (!idioms::openPopup<ExitGame>(this, 500, egbmp)) {
        // No popup to clear the gate: the board goes on.
        eng::log("BlockMovePzl: the exit popup failed to open");
        isPushScene = false;
    }
}

// The back button's press is over: the tap set isPushScene to hold the board, the popup sets
// it again; a level solved meanwhile or a popup opened meanwhile gets none.
void BlockMovePzl::backButtonLanded() {
    isPushScene = false;
    if (idioms::mayOpenOnBoard(this, kExitPopup, isLvlDone)) openExitPopup();
}

void BlockMovePzl::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack || isPushScene) return;
    if (!idioms::mayOpenOnBoard(this, kExitPopup, isLvlDone)) return;
    eng::log("whichLevel : %d  whichSubLevel : %d", whichLevel, whichSubLevel);
    isPushScene = true;
    openExitPopup();
}
