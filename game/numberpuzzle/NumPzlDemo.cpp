#include "numberpuzzle/NumPzlDemo.h"

#include <cmath>
#include <string>

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/runtime/engine.h"

namespace {

constexpr float kFirstX = 114.f;
constexpr float kTopY = 783.f;
constexpr float kSlideTime = 0.1f;
constexpr float kBlankJump = 0.11f;
constexpr const char* kNumberFont = "Jellee-Roman.ttf";
constexpr int kGlowZ = 3;
constexpr int kPlateZ = 5;
constexpr int kOverlayZ = 1;

float offScreen() { return 9000.f + static_cast<float>(eng::rnd::arc4random() % 1000); }

}  // namespace

eng::Scene* NumPzlDemo::createScene() { return screen::sceneOf<NumPzlDemo>(); }

NumPzlDemo* NumPzlDemo::create() { return eng::createInit<NumPzlDemo>(); }

bool NumPzlDemo::init() {
    if (!eng::Layer::init()) return false;
    isRateUsPopup = false;
    isPushScene = false;

    const bool tall = idioms::device() == idioms::Device::TallPhone;
    tileCount = kTiles;
    cellStep = 180.f;
    tileScale = 0.73f;
    for (int k = 0; k < kTiles; ++k)
        cells[k] = {kFirstX + cellStep * static_cast<float>(k % kSide), kTopY - cellStep * static_cast<float>(k / kSide)};
    startCells = kStartCells;

    background = eng::Sprite::create("bg.png");
    background->setPosition(384, 512);
    addChild(background, 0);

    topPanel = eng::Sprite::create("ui_panel.png");
    topPanel->setPosition(384, tall ? 1215.f : 1125.f);
    if (tall) topPanel->setScaleY(1.45f);
    addChild(topPanel, 0);

    tutorialPlate = eng::Sprite::create("tutorial_btn.png");
    tutorialPlate->setPosition(384, topPanel->getPositionY() - (tall ? 20.f : 0.f));
    addChild(tutorialPlate, kPlateZ);

    backBtn = eng::Sprite::create("back_btn.png");
    backBtn->setPosition(70, tutorialPlate->getPositionY());
    addChild(backBtn, 0);

    replayBtn = eng::Sprite::create("replay_button.png");
    replayBtn->setPosition(698, tutorialPlate->getPositionY());
    addChild(replayBtn, 0);

    boardBackdrop = eng::Sprite::create("black_part_middle.png");
    boardBackdrop->setPosition(384, 512);
    addChild(boardBackdrop, 0);

    for (int i = 0; i < kTiles; ++i) {
        eng::Sprite* tile = eng::Sprite::create("box.png");
        tile->setPosition(cells[startCells[i]]);
        tile->setScale(tileScale);
        tile->setOpacity(254);
        addChild(tile, 0);
        tiles[i] = tile;

        eng::Label* number = eng::Label::create(std::to_string(i + 1), kNumberFont, 120);
        number->setColor({116, 59, 30});
        number->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
        number->enableOutline({0, 0, 0, 255}, 3);
        const eng::Size box = tile->getContentSize();
        number->setPosition(box.width / 2, box.height / 2);
        tile->addChild(number);
        numbers[i] = number;
    }

    overlay = eng::Sprite::create(idioms::kBlankPicture);
    overlay->setPosition(384, 512);
    overlay->setScale(1.f, 2.f);
    addChild(overlay, kOverlayZ);

    glow = eng::Sprite::create("box_glow.png");
    glow->setScale(tileScale);
    addChild(glow, kGlowZ);
    glowOn(5);

    hand = eng::Sprite::create("hand_ind.png");
    hand->setAnchorPoint({0.4f, 0.8f});
    const eng::Size glowBox = glow->getContentSize();
    hand->setPosition(glowBox.width / 2, glowBox.height / 2 - 70);
    glow->addChild(hand);
    hand->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.1f), eng::ScaleTo::create(0.3f, 1.0f)), idioms::kForever));

    tiles[kBlank]->setOpacity(0);
    numbers[kBlank]->setScale(0.f);

    // The cued tile's z is set after the overlay was added at the same z, so it draws above it.
    tiles[5]->setLocalZOrder(1);
    tiles[5]->setOpacity(255);

    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce(&NumPzlDemo::setTouchOn, kEntryDelay);
    scheduleOnce(&NumPzlDemo::keyPadEnable, kEntryDelay);

    screen::finish(this, {.background = background,
                          .phoneY = 1.35f,
                          .tallY = 1.63f,
                          .multiplyStretch = true,
                          .banner = {.shown = false, .dropPhone = 165.f, .dropTall = 300.f},
                          .multiplySqueeze = true});
    if (tall) background->setPositionY(background->getPositionY() - 13.f);
    return true;
}

void NumPzlDemo::setTouchOn() { idioms::inputOn(this, idioms::kDispatcher); }

void NumPzlDemo::keyPadEnable() { idioms::inputOn(this, idioms::kBackKey); }

void NumPzlDemo::keyPadDisable() { idioms::inputOff(this, idioms::kBackKey); }

void NumPzlDemo::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void NumPzlDemo::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }

bool NumPzlDemo::isSolved() const {
    for (int i = 0; i < kTiles; ++i)
        if (tiles[i]->getPosition() != cells[i]) return false;
    return true;
}

int NumPzlDemo::selectBoxPos(int tile) const {
    if (tile < 0 || tile >= kTiles) return -1;
    for (int k = 0; k < kTiles; ++k)
        if (tiles[tile]->getPosition() == cells[k]) return k;
    return -1;
}

bool NumPzlDemo::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = idioms::storeLocation(this, touch);
    const bool solved = isSolved();

    for (int i = 0; i < kTiles; ++i) {
        if (tiles[kBlank]->getNumberOfRunningActions() > 0) break;
        eng::Sprite* tile = tiles[i];
        if (!tile->getBoundingBox().containsPoint(at) || tile->getOpacity() != 255) continue;
        if (solved) {
            eng::log("Pzl Done");
            return true;
        }
        idioms::playEffect(idioms::kTapSound);
        tile->setOpacity(254);
        glowOff();
        scheduleCue(i);
        slide(i);
        return true;
    }

    if (!solved) return true;
    eng::log("Pzl Done");
    // The back key may pop the tutorial while a press runs: the press then starts nothing.
    if (idioms::hitButton(backBtn, at, idioms::BusyTest::NoAction)) {
        idioms::press(backBtn, {.wait = 1.0f},
                      screen::whenLive(this, [] { eng::Director::getInstance()->popScene(); }, "tutorial back"));
    } else if (idioms::hitButton(replayBtn, at, idioms::BusyTest::NoAction)) {
        idioms::press(replayBtn, {.wait = 1.0f}, screen::whenLive(this, [this] { reset(); }, "tutorial replay"));
    }
    return true;
}

void NumPzlDemo::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack) return;
    isPushScene = false;
    eng::Director::getInstance()->popScene();
}

// The board's slide rule on the tutorial's cells: the tapped tile and every tile between it and
// the blank move one cell toward the blank; the blank jumps to the tapped cell.
void NumPzlDemo::slide(int t) {
    tappedTile = t;
    tappedCell = selectBoxPos(t);
    if (tappedCell < 0) return;
    const eng::Vec2 b = tiles[kBlank]->getPosition();
    const eng::Vec2 tp = tiles[t]->getPosition();
    const eng::Vec2 c = cells[tappedCell];
    const float s = cellStep;
    const bool column = tp.x == b.x && std::abs(tp.y - b.y) >= s;
    const bool row = tp.y == b.y && std::abs(tp.x - b.x) >= s;
    if (!column && !row) return;

    for (int k = 0; k < kTiles; ++k) {
        if (k == kBlank) continue;
        const eng::Vec2 p = tiles[k]->getPosition();
        eng::Vec2 by;
        if (column && p.x == b.x) {
            if (b.y < p.y && p.y <= c.y) by = {0, -s};
            else if (c.y <= p.y && p.y < b.y) by = {0, s};
        } else if (!column && p.y == b.y) {
            if (b.x < p.x && p.x <= c.x) by = {-s, 0};
            else if (c.x <= p.x && p.x < b.x) by = {s, 0};
        }
        if (by.x != 0 || by.y != 0) tiles[k]->runAction(eng::MoveBy::create(kSlideTime, by));
    }
    tiles[kBlank]->runAction(
        eng::Sequence::create(eng::DelayTime::create(kBlankJump), eng::MoveTo::create(0.f, c)));
}

// The next cue runs on the tile it concerns: a delay, the cue, then (except after the last
// slide) that tile becomes tappable.
void NumPzlDemo::scheduleCue(int tapped) {
    int on = -1;
    switch (tapped) {
    case 5: on = 4; break;
    case 4: on = 2; break;
    case 2: on = 11; break;
    case 11: on = 11; break;
    default: return;
    }
    eng::Action* step = eng::CallFunc::create([this, tapped] { cue(tapped); });
    if (tapped == 11)
        tiles[on]->runAction(eng::Sequence::create(eng::DelayTime::create(kCueDelay), step));
    else
        tiles[on]->runAction(
            eng::Sequence::create(eng::DelayTime::create(kCueDelay), step, eng::FadeTo::create(0.f, 255)));
}

void NumPzlDemo::cue(int tapped) {
    switch (tapped) {
    case 5:
        raise({5}, 0);
        glowOn(4);
        raise({4}, 1);
        break;
    case 4:
        raise({4}, 0);
        glowOn(2);
        raise({2, 1, 0}, 1);
        break;
    case 2:
        raise({2, 1, 0}, 0);
        raise({3, 7, 11}, 1);
        glowOn(11);
        break;
    case 11:
        raise({3, 7, 11}, 0);
        overlay->setScaleX(0.f);
        break;
    default: break;
    }
}

void NumPzlDemo::raise(std::initializer_list<int> which, int z) {
    for (int i : which) tiles[i]->setLocalZOrder(z);
}

void NumPzlDemo::glowOn(int tile) { glow->setPosition(tiles[tile]->getPosition()); }

void NumPzlDemo::glowOff() {
    const float x = offScreen();
    const float y = offScreen();
    glow->setPosition(x, y);
}

void NumPzlDemo::reset() {
    startCells = kStartCells;
    for (int i = 0; i < kTiles; ++i) tiles[i]->setPosition(cells[startCells[i]]);
    glowOn(5);
    tiles[5]->setLocalZOrder(1);
    tiles[5]->setOpacity(255);
    overlay->setScaleX(1.f);
}
