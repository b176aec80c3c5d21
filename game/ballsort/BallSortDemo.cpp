#include "ballsort/BallSortDemo.h"

#include <cstdio>

#include "ballsort/BallSort.h"
#include "ballsort/BallSortState.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"

namespace {

constexpr int kFull = 251;
constexpr int kEmpty = 255;

// A picture name from its pattern and the ball set or skin (already clamped to 0..3).
std::string picture(const char* format, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

}  // namespace

eng::Scene* BallSortDemo::createScene() { return screen::sceneOf<BallSortDemo>(); }

BallSortDemo* BallSortDemo::create() { return eng::createInit<BallSortDemo>(); }

bool BallSortDemo::init() {
    if (!eng::Layer::init()) return false;
    isPushScene = true;
    isBallSort = true;
    isRateUsPopup = false;
    flgBall = storedBallSortChoice("globleBall");
    flgSkin = storedBallSortChoice("globleSkin");

    const bool tall = idioms::device() == idioms::Device::TallPhone;
    background = eng::Sprite::create(picture("b_bg_%d.png", flgSkin + 1));
    background->setPosition(384, 512);
    addChild(background, 0);
    panel = eng::Sprite::create(picture("b_bg_%d_panel.png", flgSkin + 1));
    addChild(panel, 0);
    title = eng::Label::create("DEMO", idioms::kFont, 65);
    addChild(title, 0);
    const float titleY = tall ? 1205.f : 1130.f;
    title->setPosition(384, titleY);
    if (tall) {
        panel->setPosition(384, titleY + 30);
        panel->setScaleY(1.7f);
    } else {
        panel->setPosition(384, titleY);
    }

    filledCount = 1;
    tubeCount = kTubes;
    colour = {};

    for (int i = 0; i < kTubes; ++i) tubePos[i] = {534.f - 300.f * i, 450.f};
    for (int i = 0; i < kTubes; ++i) {
        tubes[i] = eng::Sprite::create(picture("b_tube_theme_%d.png", flgSkin % 2));
        tubes[i]->setAnchorPoint({0.5f, 0.13f});
        tubes[i]->setPosition(tubePos[i]);
        addChild(tubes[i], 2);
        for (int k = 0; k < kSlots; ++k) slotPos[i][k] = {tubePos[i].x, tubePos[i].y + kSlotPitch * k + 2};
        slotPos[i][kHoverSlot] = {tubePos[i].x, tubePos[i].y + kHoverRise};
    }

    for (int k = 0; k < kSlots; ++k) {
        const int c = colour[0][k];
        eng::Sprite* ball = eng::Sprite::create(picture("b_theme_%d_%d.png", flgBall + 1, c + 1));
        ball->setPosition(slotPos[0][k]);
        addChild(ball, 0, c);
        balls[0][k] = ball;
    }
    // The lone ball starts in the left tube.
    balls[0][3]->setPosition(slotPos[1][0]);
    tubes[0]->setOpacity(252);
    tubes[1]->setOpacity(254);

    hand = eng::Sprite::create("hand_ind.png");
    hand->setAnchorPoint({0.4f, 0.8f});
    hand->setPosition(balls[0][3]->getPosition());
    addChild(hand, 100);
    hand->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.5f), eng::ScaleTo::create(0.3f, 0.6f)), idioms::kForever));

    screen::listen(this);
    idioms::inputOff(this, idioms::kDispatcher);
    scheduleOnce(&BallSortDemo::setTouchOn, 0.5f);

    screen::finish(this, {.background = background, .phoneY = 1.1f, .tallY = 1.45f});

    liftRow = liftCol = liftTube = -1;
    isLvlDone = false;
    busy = false;
    return true;
}

void BallSortDemo::setTouchOn() {
    isPushScene = false;
    idioms::inputOn(this, idioms::kDispatcher);
}

eng::Sprite* BallSortDemo::ballAt(eng::Vec2 slot, int* row, int* col) const {
    for (int r = 0; r < kTubes; ++r)
        for (int c = 0; c < kSlots; ++c)
            if (balls[r][c] && balls[r][c]->getPosition() == slot) {
                if (row) *row = r;
                if (col) *col = c;
                return balls[r][c];
            }
    return nullptr;
}

bool BallSortDemo::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    const eng::Vec2 at = idioms::storeLocation(this, touch);
    if (isPushScene || isRateUsPopup || isLvlDone || busy) return true;

    for (loopTube = 0; loopTube < kTubes; ++loopTube) {
        const int t = loopTube;
        eng::Sprite* tube = tubes[t];
        const int opacity = tube->getOpacity();
        // Only the tube the hand points at reacts, and only while it holds one to four balls.
        if (!tube->getBoundingBox().containsPoint(at) || tube->getPositionX() != hand->getPositionX() ||
            opacity <= 250 || opacity >= kEmpty)
            continue;
        if (liftTube == -1) {
            targetTube = t;
            funCommon();
            if (balls[0][0]) hand->setPosition(balls[0][0]->getPosition());
        } else if (t != liftTube && opacity > kFull) {
            scratch = 254 - opacity;
            eng::Sprite* top = ballAt(slotPos[t][scratch], nullptr, nullptr);
            eng::Sprite* lifted = balls[liftRow][liftCol];
            if (top && lifted && top->getTag() == lifted->getTag()) landOn(t);
        }
    }
    return true;
}

void BallSortDemo::landOn(int t) {
    hand->setPosition(9000.f + static_cast<float>(eng::rnd::arc4random() % 1000),
                      9000.f + static_cast<float>(eng::rnd::arc4random() % 1000));
    eng::Sprite* from = tubes[liftTube];
    from->setOpacity(from->getOpacity() + 1);
    targetTube = t;
    tubes[t]->setOpacity(tubes[t]->getOpacity() - 1);
    busy = true;
    scratch = 254 - tubes[t]->getOpacity();

    eng::Sprite* ball = balls[liftRow][liftCol];
    ball->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.15f, slotPos[liftTube][kHoverSlot]), eng::MoveTo::create(0.15f, slotPos[t][kHoverSlot]),
        eng::CallFunc::create([] { idioms::playEffect("put.mp3"); }), eng::MoveTo::create(0.15f, slotPos[t][scratch]),
        eng::JumpBy::create(0.15f, {0, 0}, 15.f, 1), eng::DelayTime::create(1.0f),
        eng::CallFunc::create(screen::whenLive(this, [this] { finish(); }, "BallSortDemo end"))));
}

void BallSortDemo::funCommon() {
    if (targetTube < 0 || targetTube >= kTubes) return;
    scratch = 254 - tubes[targetTube]->getOpacity();
    if (scratch < 0 || scratch >= kSlots) return;
    int row = -1, col = -1;
    eng::Sprite* ball = ballAt(slotPos[targetTube][scratch], &row, &col);
    if (!ball) return;
    idioms::playEffect("pop.mp3");
    liftRow = row;
    liftCol = col;
    liftTube = targetTube;
    busy = true;
    ball->runAction(eng::Sequence::create(eng::MoveTo::create(0.15f, slotPos[targetTube][kHoverSlot]),
                                          eng::CallFunc::create([this] { busy = false; })));
    ball->setLocalZOrder(1);
}

void BallSortDemo::finish() {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setBool("isBallSortDemo", true);
    store.flush();
    liftRow = liftCol = liftTube = -1;
    busy = false;
    whichLevel = 0;
    eng::Director::getInstance()->pushScene(eng::TransitionFade::create(1.0f, BallSort::createScene()));
}



void BallSortDemo::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void BallSortDemo::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }
