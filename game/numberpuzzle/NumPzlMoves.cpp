// The Number Puzzle board's answer to the player: the buttons, the tile taps and the slide
// rule, and the back key.
#include <array>
#include <cmath>

#include "common/ExitGame.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/particle_system.h"
#include "numberpuzzle/NumPzl.h"
#include "numberpuzzle/NumPzlDemo.h"
#include "numberpuzzle/NumPzlState.h"
#include "numberpuzzle/RestartGame.h"

bool NumPzl::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    touchId_ = touch->getId();
    if (isPushScene || isRateUsPopup) return true;
    if (isSolved()) {
        // After the solve a tap only replays the particles.
        eng::log("Pzl Done");
        winParticles->resetSystem();
        return true;
    }
    if (pressButtons()) return true;
    tapTiles();
    return true;
}

void NumPzl::onTouchesMoved(eng::Touch* touch, eng::Event*) { idioms::storeLocation(this, touch); }

void NumPzl::onTouchesEnded(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    // Lifted: the pick stands.
    if (touch->getId() == pickTouch_) pickTouch_ = -1;
}

void NumPzl::onTouchesCancelled(eng::Touch* touch, eng::Event*) {
    // Not tested against isPushScene: the cancel comes as a popup opens or closes. Never a
    // tap; a slide already made stays made.
    if (touch->getId() != pickTouch_) return;
    pickTouch_ = -1;
    if (swapMode && firstPick >= 0) unpick();
}

void NumPzl::onKeyReleased(int keyCode) {
    // Once solved the level complete is on its way; like a tap, the back key opens nothing under it.
    if (keyCode != eng::keycode::kBack || isPushScene || isSolved()) return;
    if (!idioms::mayOpenPopup(this, "exit popup")) return;
    pauseClock();
    openExitPopup();
}

bool NumPzl::pressButtons() {
    using idioms::BusyTest;
    // The board's buttons have no busy opacity: a running press keeps them busy.
    // The back and replay presses pause the board at the tap, so isPushScene keeps every
    // other opener away until their popup lands; there only the board's being left stops it.
    if (idioms::hitButton(backBtn, location, BusyTest::NoAction)) {
        if (!idioms::mayOpenPopup(this, "exit popup")) return true;
        idioms::playEffect(idioms::kTapSound);
        pauseClock();
        idioms::press(backBtn, {.wait = 1.0f, .sound = false},
                      screen::whenLive(this, [this] { openExitPopup(); }, "exit popup"));
        return true;
    }
    if (idioms::hitButton(tipsBtn, location, BusyTest::NoAction)) {
        if (!idioms::mayOpenPopup(this, "tutorial")) return true;
        idioms::press(tipsBtn, {.wait = 0.3f}, [this] { openTutorial(); });
        return true;
    }
    if (idioms::hitButton(replayBtn, location, BusyTest::NoAction)) {
        if (!idioms::mayOpenPopup(this, "restart confirmation")) return false;
        idioms::playEffect(idioms::kTapSound);
        pauseClock();
        idioms::press(replayBtn, {.wait = 1.0f, .sound = false},
                      screen::whenLive(this, [this] { openRestart(); }, "restart confirmation"));
        return false;
    }
    if (idioms::hitButton(hintBtn, location, BusyTest::Both)) pressHint();
    return false;
}

void NumPzl::tapTiles() {
    // A tile that is still moving must not get a second move: it would end off the grid or on
    // a taken cell. So no tile takes a tap while any tile runs an action (a slide, the blank's
    // jump, a swap).
    if (tilesMoving()) return;
    for (int i = 0; i < tileCount; ++i) {
        eng::Sprite* tile = tileSprite[i];
        if (tile->getOpacity() == 0 || !tile->getBoundingBox().containsPoint(location)) continue;
        if (swapMode)
            pickTile(i);
        else
            slide(i);
        return;
    }
}

void NumPzl::slide(int tile) {
    tappedTile = tile;
    tappedCell = cellOfTile(tile);
    if (tappedCell < 0) return;
    const eng::Vec2 t = tileSprite[tile]->getPosition();
    const eng::Vec2 b = tileSprite[blankTile()]->getPosition();
    const float s = cellStep;
    const bool column = t.x == b.x && std::fabs(t.y - b.y) >= s;
    const bool row = t.y == b.y && std::fabs(t.x - b.x) >= s;
    if (!column && !row) return;
    idioms::playEffect(idioms::kTapSound);

    // The tapped tile and every tile between it and the blank move one cell toward the blank.
    const eng::Vec2 c = cellPos[tappedCell];
    std::array<eng::Vec2, kMaxTiles> to;
    for (int k = 0; k < tileCount; ++k) to[k] = tileSprite[k]->getPosition();
    to[blankTile()] = c;
    for (int k = 0; k < tileCount; ++k) {
        const eng::Vec2 at = tileSprite[k]->getPosition();
        eng::Vec2 by;
        if (column) {
            if (at.x != b.x) continue;
            if (b.y < at.y && at.y <= c.y)
                by = {0, -s};
            else if (c.y <= at.y && at.y < b.y)
                by = {0, s};
            else
                continue;
        } else {
            if (at.y != b.y) continue;
            if (b.x < at.x && at.x <= c.x)
                by = {-s, 0};
            else if (c.x <= at.x && at.x < b.x)
                by = {s, 0};
            else
                continue;
        }
        tileSprite[k]->runAction(eng::MoveBy::create(kSlideTime, by));
        to[k] = at + by;
    }
    solvingMove_ = solvedAt(to);
    tileSprite[blankTile()]->runAction(
        eng::Sequence::create(eng::DelayTime::create(kBlankJump), eng::MoveTo::create(0.f, c)));
    ++moveCount;
    movesLabel->setText(std::to_string(moveCount));
}

void NumPzl::openExitPopup() {
    if (!idioms::openPopup(this, 500, pg2)) popupFailed("exit popup");
}

void NumPzl::openRestart() {
    if (!idioms::openPopup(this, 500, nrg)) popupFailed("restart confirmation");
}

void NumPzl::popupFailed(const char* what) {
    // The board stays as it was: clearing the flag lets the pause watch restart the clock.
    eng::log("NumPzl: the %s did not open; the game goes on", what);
    isPushScene = false;
}

void NumPzl::openTutorial() {
    // The tips press lands 0.4 s after its tap: a popup opened meanwhile (the back key) stays
    // on the board, and a board solved meanwhile keeps its level complete; the tutorial is
    // dropped rather than pushed over either.
    if (solvedOrSolving()) {
        eng::log("tutorial: the level is done; not opened");
        return;
    }
    if (!idioms::mayOpenPopup(this, "tutorial")) return;
    eng::Scene* demo = NumPzlDemo::createScene();
    // An empty scene would have no back key to return by.
    if (!demo || demo->getChildren().empty()) {
        eng::log("NumPzl: the tutorial did not open");
        return;
    }
    eng::Director::getInstance()->pushScene(eng::TransitionFade::create(1.0f, demo));
}
