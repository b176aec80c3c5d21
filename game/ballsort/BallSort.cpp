// The Ball Sort board: building the screen, the level's tubes and balls, the re-skin check.
// Moves, undo and restart are in BallSortMoves.cpp, the video rewards in BallSortRewards.cpp.
#include "ballsort/BallSort.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ballsort/BallSortLevels.h"
#include "ballsort/BallSortState.h"
#include "common/Design.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/particle_system.h"

namespace {


// Tube x positions of the layouts, one row each.
const std::vector<float> kRow3 = {192, 384, 576};
const std::vector<float> kRow4Narrow = {162, 310, 458, 606};
const std::vector<float> kRow4Wide = {96, 288, 480, 672};
const std::vector<float> kRow5 = {88, 236, 384, 532, 680};
const std::vector<float> kRow5Inner = {128, 256, 384, 512, 640};
const std::vector<float> kRow6 = {65, 193, 321, 449, 577, 705};

struct LayoutRow {
    float y;
    const std::vector<float>* xs;
};

// The rows (top first) for 1..15 filled tubes.
std::vector<LayoutRow> layoutFor(int filled) {
    switch (filled) {
    case 1: return {{450, &kRow3}};
    case 2: return {{450, &kRow4Narrow}};
    case 3: return {{450, &kRow5}};
    case 4: return {{590, &kRow3}, {120, &kRow3}};
    case 5: return {{590, &kRow4Wide}, {120, &kRow3}};
    case 6: return {{590, &kRow4Wide}, {120, &kRow4Wide}};
    case 7: return {{590, &kRow5}, {120, &kRow5}};
    case 8: return {{590, &kRow6}, {120, &kRow5Inner}};
    case 9: return {{590, &kRow6}, {120, &kRow6}};
    case 10: return {{760, &kRow4Narrow}, {395, &kRow5}, {25, &kRow4Narrow}};
    case 11: return {{760, &kRow5}, {395, &kRow4Narrow}, {25, &kRow5}};
    case 12: return {{760, &kRow5}, {395, &kRow5}, {25, &kRow5}};
    case 13: return {{760, &kRow5}, {395, &kRow6}, {25, &kRow5}};
    case 14: return {{760, &kRow6}, {395, &kRow6}, {25, &kRow5}};
    case 15: return {{760, &kRow6}, {395, &kRow6}, {25, &kRow6}};
    default: return {};
    }
}

// Stored choices are indices into the art; anything outside 0..3 plays the first set.
int clampIndex(int v) { return std::clamp(v, 0, 3); }

std::string pictureOf(const char* format, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}
std::string ballPicture(int set, int colour) { return pictureOf("b_theme_%d_%d.png", clampIndex(set) + 1, colour + 1); }
std::string backgroundPicture(int skin) { return pictureOf("b_bg_%d.png", clampIndex(skin) + 1); }
std::string panelPicture(int skin) { return pictureOf("b_bg_%d_panel.png", clampIndex(skin) + 1); }
std::string tubePicture(int skin) { return pictureOf("b_tube_theme_%d.png", clampIndex(skin) % 2); }

// The completion burst of a tube, stopped until the tube is finished.
eng::ParticleSystem* makeTubeParticle() {
    eng::ParticleSystem* p = eng::ParticleSystemQuad::create("particle_texture4.plist");
    p->stopSystem();
    return p;
}

eng::Sprite* addSprite(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setPosition(at);
    s->setScale(designX(1), designY(1));
    parent->addChild(s, z);
    return s;
}

}  // namespace

eng::Scene* BallSort::createScene() { return screen::sceneOf<BallSort>(); }

BallSort* BallSort::create() { return eng::createInit<BallSort>(); }

BallSort::~BallSort() = default;

bool BallSort::init() {
    isPushScene = true;
    isBallSort = true;
    isRateUsPopup = false;
    flgBall = storedBallSortChoice("globleBall");
    flgSkin = storedBallSortChoice("globleSkin");

    eng::SettingsStore& store = eng::SettingsStore::shared();
    const bool tall = idioms::device() == idioms::Device::TallPhone;

    background = addSprite(this, backgroundPicture(flgSkin), {designX(384), designY(512)}, 0);
    topPanel = addSprite(this, panelPicture(flgSkin), {}, 0);
    lvlLabel = eng::Label::create("LVL " + std::to_string(whichSubLevel + 1), idioms::kFont, 55);
    lvlLabel->setScale(designX(1), designY(1));
    addChild(lvlLabel, 0);
    settingBtn = addSprite(this, "b_setting_btn.png", {}, 0);
    restartBtn = addSprite(this, "b_suffle_btn.png", {}, 0);
    skipBtn = addSprite(this, "skip_lvl_btn.png", {}, 0);
    undoBtn = addSprite(this, "b_undo_btn.png", {}, 0);

    store.setInt("globleUndo", 3);
    store.flush();
    undoLabel = eng::Label::create(std::to_string(store.getInt("globleUndo")), idioms::kFont, 45);
    undoLabel->setPosition(designX(95), designY(40));
    undoBtn->addChild(undoLabel);
    hintIcon = addSprite(this, "b_hint_+3_icon.png", {designX(384), designY(512)}, 100);
    hintIcon->setVisible(false);

    const float rowY = tall ? 1205.f : 1130.f;
    topPanel->setPosition(designX(384), designY(tall ? 1235.f : 1130.f));
    if (tall) topPanel->setScaleY(1.7f * designY(1));
    lvlLabel->setPosition(designX(330), designY(rowY));
    settingBtn->setPosition(designX(50), designY(rowY));
    restartBtn->setPosition(designX(140), designY(rowY));
    undoBtn->setPosition(designX(540), designY(rowY));
    skipBtn->setPosition(designX(688), designY(rowY));

    if (whichLevel == 4)
        funLvlHard();
    else
        funLvl();

    for (int t = 0; t < tubeCount; ++t) {
        tubeSprite[t] = eng::Sprite::create(tubePicture(flgSkin));
        tubeSprite[t]->setAnchorPoint({0.5f, 0.13f});
        tubeSprite[t]->setScale(designX(1), designY(1));
        addChild(tubeSprite[t], 2);
        tubeParticle[t] = makeTubeParticle();
        addChild(tubeParticle[t], 3);
    }

    const bool pastTable = isPastTable();
    for (int t = 0; t < tubeCount; ++t)
        placeTube(t, pastTable && t < filledCount ? tubePos[tubeOrder[t]] : tubePos[t]);

    // The lock of the extra tube stands above the last tube.
    videoIcon = addSprite(this, "b_tube_video_icon.png", tubeSprite[tubeCount - 1]->getPosition() + eng::Vec2(0, designY(110)), 0);
    if (filledCount <= 6) {
        videoIcon->setOpacity(0);
    } else if (store.getBool("BallSortLvl10")) {
        // Granted by the tenth level before: the lock pulses and vanishes.
        videoIcon->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.0f),
            eng::Repeat::create(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.1f), eng::ScaleTo::create(0.3f, 1.0f)), 3),
            eng::FadeTo::create(0.f, 0)));
    }
    store.setBool("BallSortLvl10", false);
    store.flush();

    for (int i = 0; i < filledCount; ++i) {
        for (int k = 0; k < kSlots; ++k) {
            eng::Sprite* ball = eng::Sprite::create(ballPicture(flgBall, tag[i][k]));
            ball->setPosition(slotPos[i][k]);
            addChild(ball, 0, tag[i][k]);
            ballSprite[i][k] = ball;
            tubeSprite[i]->setOpacity(static_cast<std::uint8_t>(tubeSprite[i]->getOpacity() - 1));
        }
    }

    eng::log("whichSubLevel : %d", whichSubLevel);
    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce(&BallSort::setTouchOn, 0.5f);
    scheduleOnce(&BallSort::keyPadEnable, 0.5f);

    screen::finish(this, {.background = background, .phoneY = 1.1f, .tallY = 1.45f});

    valUndo = 0;
    liftRow = liftCol = liftTube = -1;
    lift_ = {};
    isLvlDone = false;
    busy = false;
    return true;
}

void BallSort::placeTube(int t, eng::Vec2 at) {
    tubeSprite[t]->setPosition(at);
    for (int k = 0; k < kSlots; ++k) slotPos[t][k] = at + eng::Vec2(designX(1), designY(2 + 66.f * k));
    slotPos[t][kHoverSlot] = at + eng::Vec2(designX(1), designY(290));
    tubeParticle[t]->setPosition(at + eng::Vec2(0, designY(70)));
}

bool BallSort::isPastTable() const {
    return whichLevel == 4 ? whichSubLevel >= kBallSortHardRows : whichSubLevel > kBallSortNormalRows - 1;
}

void BallSort::funLvl() { loadRow(ballSortNormalRow(ballSortNormalRowFor(whichLevel, whichSubLevel)), false); }

void BallSort::funLvlHard() { loadRow(ballSortHardRow(ballSortHardRowFor(whichSubLevel)), true); }

void BallSort::loadRow(const BallSortRow& row, bool hard) {
    // The lookups only hand out rows that passed validation (1..15 tubes of four balls).
    for (auto& s : tubeStr) s.clear();
    filledCount = std::min(row.filledCount(), 15);
    for (int i = 0; i < filledCount; ++i) {
        tubeStr[i] = row.tubeStr[i];
        for (int k = 0; k < kSlots; ++k) {
            tag[i][k] = row.tag[i][k];
            if (hard) eng::log("tag[%d][%d]=%d", i, k, tag[i][k]);
        }
    }
    funTubeSet();
}

void BallSort::funTubeSet() {
    tubeCount = filledCount + (filledCount < 7 ? 2 : 3);
    int index = 0;
    for (const LayoutRow& row : layoutFor(filledCount))
        for (float x : *row.xs)
            if (index < kMaxTubes) tubePos[index++] = {designX(x), designY(row.y)};
    if (index == 0) eng::log("BallSort: no tube layout for %d filled tubes", filledCount);

    // A random order of the filled tubes' places, used past the tables.
    for (int i = 0; i < filledCount; ++i) {
        bool taken = true;
        while (taken) {
            tubeOrder[i] = static_cast<int>(eng::rnd::arc4random() % static_cast<unsigned>(filledCount));
            taken = false;
            for (int j = 0; j < i; ++j)
                if (tubeOrder[j] == tubeOrder[i]) taken = true;
        }
    }
}

void BallSort::isThemeChange(float) {
    // A board being left keeps its look; the check dies with it.
    if (isPushScene || !screen::isLive(this)) return;
    const int set = clampIndex(flgBall);
    const int skin = clampIndex(flgSkin);
    if (flgBall != openBall)
        for (int i = 0; i < filledCount; ++i)
            for (int k = 0; k < kSlots; ++k) ballSprite[i][k]->setPicture(ballPicture(set, tag[i][k]));
    if (flgSkin != openSkin) {
        background->setPicture(backgroundPicture(skin));
        topPanel->setPicture(panelPicture(skin));
        for (int t = 0; t < tubeCount; ++t) tubeSprite[t]->setPicture(tubePicture(skin));
    }
    unschedule(&BallSort::isThemeChange);
}

void BallSort::setTouchOn() {
    isPushScene = false;
    idioms::inputOn(this, idioms::kDispatcher);
}

void BallSort::keyPadEnable() { idioms::inputOn(this, idioms::kBackKey); }

void BallSort::burstParticles(int t) {
    if (t >= 0 && t < tubeCount && tubeParticle[t]) tubeParticle[t]->resetSystem();
}

bool BallSort::isExtraTubeLocked() const {
    return videoIcon && videoIcon->getOpacity() != 0 && videoIcon->getNumberOfRunningActions() == 0;
}
