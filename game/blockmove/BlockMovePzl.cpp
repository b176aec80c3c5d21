// The Block Move board: building the screen and the level's blocks, and the per-frame pass
// (the win test, then the cell occupancy). Dragging and the win are in BlockMovePzlMoves.cpp,
// the remover, replay and skip in BlockMovePzlRewards.cpp.
#include "blockmove/BlockMovePzl.h"

#include <cstdio>

#include "blockmove/BlockMoveState.h"
#include "common/Design.h"
#include "common/GameState.h"
#include "common/Nav.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/particle_system.h"

namespace {

const eng::Color3B kHudColour(255, 188, 151);
const eng::Color3B kCountColour(72, 23, 24);

eng::Vec2 at(float x, float y) { return {designX(x), designY(y)}; }

std::string pictureOf(const char* format, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

eng::Sprite* addSprite(eng::Node* parent, const std::string& picture, eng::Vec2 position, int z = 0) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setPosition(position);
    s->setScale(designX(1), designY(1));
    parent->addChild(s, z);
    return s;
}

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, eng::Vec2 position) {
    eng::Label* l = eng::Label::create(text, idioms::kFont, size, eng::Size(), eng::TextHAlignment::Center);
    l->setPosition(position);
    l->setColor(kHudColour);
    parent->addChild(l, 0);
    return l;
}

eng::Vec2 halfOf(const eng::Node* n) { return {n->getContentSize().width / 2, n->getContentSize().height / 2}; }

}  // namespace

eng::Scene* BlockMovePzl::createScene() {
    std::string why;
    if (!bmrules::boardRecord(whichLevel, whichSubLevel, &why)) {
        eng::log("BlockMovePzl: no board for pack %d level %d (%s); back to the level list", whichLevel,
                 whichSubLevel, why.c_str());
        if (eng::Scene* list = nav::blockMoveLevels()) return list;
        return nav::home();
    }
    return screen::sceneOf<BlockMovePzl>();
}

BlockMovePzl* BlockMovePzl::create() { return eng::createInit<BlockMovePzl>(); }

bool BlockMovePzl::init() {
    if (!eng::Layer::init()) return false;
    std::string why;
    if (!bmrules::boardRecord(whichLevel, whichSubLevel, &why)) {
        eng::log("BlockMovePzl: no board for pack %d level %d (%s)", whichLevel, whichSubLevel, why.c_str());
        return false;
    }

    isBlockMovePzl = true;
    isPushScene = true;
    writeMaxLvl();
    removeMode = false;
    isLvlDone = false;
    isRateUsPopup = false;
    isBallSort = false;
    pickedHorizontal = pickedVertical = -1;
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setInt(bmkeys::kReplayAds, 0);
    store.flush();
    eng::log("whichLevel : %d  whichSubLevel : %d", whichLevel, whichSubLevel);

    lvlNo();
    const bool tall = idioms::device() == idioms::Device::TallPhone;
    buildHud(tall);

    // The cell table, in design units.
    grid = bmrules::gridFor(gridSize, tall);
    cellCount = grid.count;
    for (int i = 0; i < cellCount; ++i) grid.cell[size_t(i)] = at(grid.cell[size_t(i)].x, grid.cell[size_t(i)].y);
    pitch = grid.pitch = grid.cell[1].x - grid.cell[0].x;
    halfPitch = grid.halfPitch = pitch * 0.5f;

    parLabel->setColor(kHudColour);
    moveLabel->setColor(parLabel->getColor());
    levelLabel->setColor(parLabel->getColor());

    gridPicture = eng::Sprite::create(pictureOf("mb_box_%d.png", gridSize));
    gridPicture->setPosition(halfOf(boardFrame));
    boardFrame->addChild(gridPicture, 0);

    for (int i = 0; i < cellCount; ++i) {
        cellMarker[size_t(i)] = addSprite(this, pictureOf("%d_box_single.png", gridSize - 5), grid.cell[size_t(i)], -1);
        cellMarker[size_t(i)]->setVisible(false);  // only its opacity is used
    }

    horizontalCount = verticalCount = 0;
    blockLength.fill(0);
    for (char c : horizontalLengths) blockLength[size_t(horizontalCount++)] = c - '0';
    for (char c : verticalLengths) blockLength[size_t(kPerAxis + verticalCount++)] = c - '0';

    overlay = addSprite(this, idioms::kBlankPicture, at(384, 512), 0);
    overlay->setScale(2.f, 2.f);

    lvlPos();
    exitGate = addSprite(this, pictureOf("%d_box_move_part_ipad.png", gridSize - 5), {designX(859), startPosition[0].y}, 0);
    exitGate->setAnchorPoint({1.f, 0.5f});

    buildBlocks();

    exitArrow = addSprite(this, "mb_arrow_ani_2.png", exitGate->getPosition() - eng::Vec2(designX(107), 0), 0);
    exitArrow->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::FadeTo::create(0.3f, 200), eng::FadeTo::create(0.3f, 255)), idioms::kForever));

    winParticles = eng::ParticleSystemQuad::create("full_particle.plist");
    winParticles->setPosition(at(384, 512));
    winParticles->setScale(1.f);
    winParticles->stopSystem();
    addChild(winParticles, 0);

    grantSprite = addSprite(this, "mbc_+1_hint_earn.png", at(384, 512), 100);
    grantSprite->setVisible(false);

    screen::finish(this, {.background = background,
                          .phoneY = 1.33f,
                          .tallY = 1.6f,
                          .multiplyStretch = true,
                          .banner = {.globalZ = 15.f, .shown = false}});

    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    // The entry's end belongs to this board only: on a board already being left it would open
    // the next screen's gate early.
    scheduleOnce(screen::whenLive(this, [this] {
        setTouchOn();
        keyPadEnable();
    }, "BlockMovePzl: entry"), kEntryDelay, "BlockMovePzl.entry");
    moveCounter = 0;
    scheduleUpdate();
    backBtn->runAction(eng::Sequence::create(
        eng::DelayTime::create(kEntryDelay),
        eng::CallFunc::create(screen::whenLive(this, [] { isPushScene = false; }, "BlockMovePzl: entry gate"))));

    hand = addSprite(this, "hand_ind.png", {}, 100);
    hand->setScale(0.5f);
    hand->setAnchorPoint({0.4f, 0.8f});
    parkOffScreen(hand);
    removeText = eng::Label::create("Tap on Block to Remove", idioms::kFont, 50);
    removeText->setScale(1.f);
    addChild(removeText, 100);
    parkOffScreen(removeText);

    // The remover's one-time tutorial waits for level index 2 of any pack; before it the
    // remover is dimmed.
    const bool removerTaught = store.getBool(bmkeys::kRemoverDemo);
    if (!removerTaught && whichSubLevel == 2) {
        overlay->setLocalZOrder(1);
        removerBtn->setLocalZOrder(10);
        hand->setPosition(removerBtn->getPosition());
        hand->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.6f), eng::ScaleTo::create(0.3f, 0.5f)), idioms::kForever));
        return true;
    }
    if (!removerTaught)
        for (eng::Node* n : {static_cast<eng::Node*>(removerBtn), static_cast<eng::Node*>(removerBadge),
                             static_cast<eng::Node*>(removerCount), static_cast<eng::Node*>(removerCaption)})
            n->setOpacity(100);
    overlay->setOpacity(0);
    return true;
}

void BlockMovePzl::buildHud(bool tall) {
    background = addSprite(this, "mb_bg.png", at(384, 512));
    topPanel = addSprite(this, "mb_ui_panel.png", {});
    levelBox = addSprite(this, "mb_lvl_and_move_btn.png", {});
    backBtn = addSprite(this, "mb_back_btn.png", {});
    replayBtn = addSprite(this, "mb_replay_btn.png", {});
    boardFrame = addSprite(this, "mb_box_big.png", {});
    levelLabel = addLabel(levelBox, "Level - " + std::to_string(whichSubLevel + 1), 40,
                          halfOf(levelBox) - eng::Vec2(0, 32));
    moveBox = addSprite(this, "mb_lvl_and_move_btn.png", {});
    moveLabel = addLabel(moveBox, "Move - 0", 40, halfOf(moveBox) - eng::Vec2(0, 32));
    bestBox = addSprite(this, "mb_best_btn.png", {});
    crown = eng::Sprite::create("mb_best_crown.png");
    crown->setPosition(45, bestBox->getContentSize().height / 2 - 50);
    bestBox->addChild(crown, 0);
    parLabel = addLabel(bestBox, "Best\n" + std::to_string(best), 30,
                        {115, bestBox->getContentSize().height / 2 - 50});
    removerBtn = addSprite(this, "mb_hint_btn.png", {});
    removerBadge = eng::Sprite::create("mb_hint_round.png");
    removerBadge->setPosition(removerBtn->getContentSize().width * 0.9f, removerBtn->getContentSize().height * 0.9f);
    removerBtn->addChild(removerBadge, 0);
    removerCount = addLabel(removerBadge, std::to_string(storedRemoverStock()), 28, halfOf(removerBadge) - eng::Vec2(0, 2));
    removerCount->setColor(kCountColour);
    skipBtn = addSprite(this, "mb_skip_lvl_btn.png", {});
    auto caption = [](eng::Sprite* button, const char* picture) {
        eng::Sprite* c = eng::Sprite::create(picture);
        c->setPosition(button->getContentSize().width / 2, -15);
        button->addChild(c, 0);
        return c;
    };
    removerCaption = caption(removerBtn, "remove_block_tex.png");
    replayCaption = caption(replayBtn, "replay_tex.png");
    skipCaption = caption(skipBtn, "skip_level_tex.png");

    // The rows that depend on the device class.
    const float panelY = tall ? 1225.f : 1110.f;
    topPanel->setPosition(at(384, panelY));
    if (tall) topPanel->setScale(designX(1), designY(1.27f));
    const float L = panelY + (tall ? 5.f : 20.f);
    levelBox->setPosition(at(240, L));
    backBtn->setPosition(at(60, L - 20));
    moveBox->setPosition(at(465, L));
    bestBox->setPosition(at(670, L + 20));
    const float bottomY = tall ? 110.f : 95.f;
    removerBtn->setPosition(at(184, bottomY));
    replayBtn->setPosition(at(384, bottomY));
    skipBtn->setPosition(at(584, bottomY));
    boardFrame->setPosition(at(384, tall ? 602.f : 562.f));
}

void BlockMovePzl::buildBlocks() {
    const int prefix = gridSize - 5;
    for (int i = 0; i < horizontalCount; ++i) {
        const int length = blockLength[size_t(i)];
        const std::string picture = i == 0 ? pictureOf("%d_block_main.png", prefix) : pictureOf("%d_bx_%d.png", prefix, length);
        eng::Sprite* b = eng::Sprite::create(picture);
        b->setScale(1.f);
        b->setPosition(startPosition[size_t(i)]);
        addChild(b, 0, length);
        blockSprite[size_t(i)] = b;
    }
    for (int j = 0; j < verticalCount; ++j) {
        const int index = kPerAxis + j;
        const int length = blockLength[size_t(index)];
        eng::Sprite* b = eng::Sprite::create(pictureOf("%d_by_%d.png", prefix, length));
        b->setScale(1.f);
        b->setPosition(startPosition[size_t(index)]);
        addChild(b, 0, length);
        blockSprite[size_t(index)] = b;
    }
    for (int n = 0; n < blockCount(); ++n) {
        const int index = blockIndex(n);
        eng::Sprite* b = blockSprite[size_t(index)];
        const bool horizontal = index < kPerAxis;
        eng::Sprite* g = eng::Sprite::create(
            pictureOf(horizontal ? "%d_bx_glow_%d.png" : "%d_by_glow_%d.png", prefix, blockLength[size_t(index)]));
        g->setPosition(halfOf(b));
        g->setOpacity(0);
        b->addChild(g, 0);
        g->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::ScaleTo::create(1.1f, 0.97f), eng::ScaleTo::create(1.1f, 1.0f)), idioms::kForever));
        blockSprite[size_t(2 * kPerAxis + index)] = g;
    }
    // The key block never glows.
    if (eng::Sprite* keyGlow = glow(0)) {
        keyGlow->stopAllActions();
        keyGlow->setScale(0.f);
        keyGlow->setOpacity(0);
    }
}

void BlockMovePzl::parkOffScreen(eng::Node* node) {
    const std::uint32_t a = eng::rnd::arc4random();
    const std::uint32_t b = eng::rnd::arc4random();
    node->setPosition(float(9000 + a % 1000), float(9000 + b % 1000));
}

void BlockMovePzl::lvlNo() {
    bmrules::lvlNo(whichLevel, whichSubLevel, horizontalLengths, verticalLengths, best, gridSize);
}

void BlockMovePzl::lvlPos() {
    bmrules::lvlPos(whichLevel, whichSubLevel, grid.cell.data(), cellCount, designX(halfPitch), horizontalCount,
                    verticalCount, blockLength.data(), startPosition.data());
}

// ---- the per-frame pass ----

void BlockMovePzl::update(float) {
    // A board being left starts no win: its overlay would come on the scene fading away.
    if (eng::Sprite* key = keyBlock(); key && bmrules::keyHasWon(grid, key->getPosition()) && screen::isLive(this)) {
        win();
        return;
    }
    occupancyPass();
}

eng::Rect BlockMovePzl::boxOf(int index) const { return blockSprite[size_t(index)]->getBoundingBox(); }

bool BlockMovePzl::stepping(int index) const {
    return blockSprite[size_t(index)]->getActionByTag(kStepActionTag) != nullptr;
}

void BlockMovePzl::occupancyPass() {
    bmrules::Taken taken{};
    for (int n = 0; n < blockCount(); ++n) {
        const int index = blockIndex(n);
        if (removal_[size_t(index)] == Removal::Gone) continue;  // off the board for good
        const eng::Rect box = boxOf(index);
        bmrules::markTaken(grid, box, taken);
        if (stepping(index)) {
            // Where it is going counts as taken until it gets there.
            const eng::Vec2 ahead = stepTo_[size_t(index)] - blockSprite[size_t(index)]->getPosition();
            bmrules::markTaken(grid, {box.origin + ahead, box.size}, taken);
        }
    }
    for (int i = 0; i < cellCount; ++i) cellMarker[size_t(i)]->setOpacity(taken[size_t(i)] ? kTaken : kFree);
}

bmrules::Taken BlockMovePzl::takenCells() const {
    bmrules::Taken taken{};
    for (int i = 0; i < cellCount; ++i) taken[size_t(i)] = cellMarker[size_t(i)]->getOpacity() != kFree;
    return taken;
}

bool BlockMovePzl::isFree(int cell) const {
    return cell >= 0 && cell < cellCount && cellMarker[size_t(cell)]->getOpacity() == kFree;
}

bool BlockMovePzl::isIdle(int index) const {
    const eng::Sprite* b = block(index);
    return b && b->getNumberOfRunningActions() == 0;
}

// ---- input switches and leftovers nothing calls ----

void BlockMovePzl::setTouchOn() { idioms::inputOn(this, idioms::kDispatcher); }
void BlockMovePzl::keyPadEnable() { idioms::inputOn(this, idioms::kBackKey); }
void BlockMovePzl::keyPadDisable() { idioms::inputOff(this, idioms::kBackKey); }
void BlockMovePzl::clickedSound() { idioms::playEffect(idioms::kTapSound); }
void BlockMovePzl::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }

void BlockMovePzl::pauseUpdate(float) {
    if (!isPushScene) unschedule(&BlockMovePzl::pauseUpdate);
}
