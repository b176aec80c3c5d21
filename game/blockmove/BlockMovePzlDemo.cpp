#include "blockmove/BlockMovePzlDemo.h"

#include <cstdio>

#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMoveRules.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LevelBlockMove.h"
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"

namespace {

constexpr float kStepTime = 0.08f;
const eng::Color3B kHudColour(255, 188, 151);

// Reference cells of the fixed level: the key block, horizontal block 1, the vertical block.
constexpr int kKeyCell = 15;
constexpr int kStepCell = 6;
constexpr int kColumnCell = 17;

std::string picture(const char* fmt, int a, int b = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

}  // namespace

eng::Scene* BlockMovePzlDemo::createScene() { return screen::sceneOf<BlockMovePzlDemo>(); }

BlockMovePzlDemo* BlockMovePzlDemo::create() { return eng::createInit<BlockMovePzlDemo>(); }

bool BlockMovePzlDemo::init() {
    if (!eng::Layer::init()) return false;
    const bool tall = idioms::device() == idioms::Device::TallPhone;

    isBlockMovePzl = true;
    isPushScene = true;
    isLvlDone = false;
    isRateUsPopup = false;
    isBallSort = false;
    pickedHorizontal = pickedVertical = -1;
    horizontalLengths = "22";
    verticalLengths = "3";
    gridSize = 5;

    background = eng::Sprite::create("mb_bg.png");
    background->setPosition(384, 512);
    background->setScale(1.f);
    addChild(background, 0);
    topPanel = eng::Sprite::create("mb_ui_panel.png");
    addChild(topPanel, 0);
    levelBox = eng::Sprite::create("mb_lvl_and_move_btn.png");
    levelBox->setScale(1.f);
    addChild(levelBox, 0);
    boardFrame = eng::Sprite::create("mb_box_big.png");
    boardFrame->setScale(1.f);
    addChild(boardFrame, 0);
    const eng::Size lbs = levelBox->getContentSize();
    demoLabel = eng::Label::create("DEMO", idioms::kFont, 45);
    demoLabel->setColor(kHudColour);
    demoLabel->setPosition(lbs.width / 2, lbs.height / 2 - 32);
    levelBox->addChild(demoLabel, 0);

    if (tall) {
        topPanel->setPosition(384, 1225);
        topPanel->setScale(1.f, 1.27f);
        boardFrame->setPosition(384, 602);
        levelBox->setPosition(384, topPanel->getPositionY() + 5);
    } else {
        topPanel->setPosition(384, 1110);
        topPanel->setScale(1.f);
        boardFrame->setPosition(384, 562);
        levelBox->setPosition(384, topPanel->getPositionY() + 20);
    }

    grid = bmrules::gridFor(gridSize, tall);
    cellCount = grid.count;
    cellTable = grid.cell;
    pitch = grid.pitch;
    halfPitch = grid.halfPitch;

    eng::Sprite* grid = eng::Sprite::create(picture("mb_box_%d.png", gridSize));
    const eng::Size fs = boardFrame->getContentSize();
    grid->setPosition(fs.width / 2, fs.height / 2);
    boardFrame->addChild(grid, 0);

    for (int i = 0; i < cellCount; ++i) {
        eng::Sprite* marker = eng::Sprite::create(picture("%d_box_single.png", gridSize - 5));
        marker->setPosition(cellTable[i]);
        marker->setScale(1.f);
        addChild(marker, 0);
        cellMarker[i] = marker;
    }

    horizontalCount = verticalCount = 0;
    blockLength.fill(0);
    for (std::size_t i = 0; i < horizontalLengths.size(); ++i) {
        blockLength[i] = horizontalLengths[i] - '0';
        ++horizontalCount;
    }
    for (std::size_t i = 0; i < verticalLengths.size(); ++i) {
        blockLength[kVertical + i] = verticalLengths[i] - '0';
        ++verticalCount;
    }
    lvlPos();

    exitGate = eng::Sprite::create(picture("%d_box_move_part_ipad.png", gridSize - 5));
    exitGate->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    exitGate->setPosition(859, startPosition[kKeyBlock].y);
    exitGate->setScale(1.f);
    addChild(exitGate, 0);

    auto addBlock = [this](int block, bool horizontal) {
        const int length = blockLength[block];
        const int size = gridSize - 5;
        const std::string art = !horizontal          ? picture("%d_by_%d.png", size, length)
                                : block == kKeyBlock ? picture("%d_block_main.png", size)
                                                     : picture("%d_bx_%d.png", size, length);
        eng::Sprite* sprite = eng::Sprite::create(art);
        sprite->setScale(1.f);
        sprite->setPosition(startPosition[block]);
        addChild(sprite, 0, length);
        blockSprite[block] = sprite;

        eng::Sprite* ghost = eng::Sprite::create(picture(horizontal ? "%d_bx_glow_%d.png" : "%d_by_glow_%d.png", size, length));
        ghost->setOpacity(0);
        addChild(ghost, 0);
        blockSprite[kGhost + block] = ghost;

        const eng::Size bs = sprite->getContentSize();
        eng::Sprite* arrow = eng::Sprite::create(horizontal ? "mb_demo_arrow_1.png" : "mb_demo_arrow_2.png");
        const eng::Vec2 slide = horizontal ? eng::Vec2(50, 0) : eng::Vec2(0, 70);
        arrow->setPosition(horizontal ? eng::Vec2(120, bs.height / 2) : eng::Vec2(bs.width / 2, 150));
        arrow->setOpacity(0);
        sprite->addChild(arrow, 0);
        arrow->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(1.0f, slide), eng::MoveBy::create(0.f, -slide))));
        blockSprite[kArrow + block] = arrow;
    };
    for (int i = 0; i < horizontalCount; ++i) addBlock(i, true);
    for (int j = 0; j < verticalCount; ++j) addBlock(kVertical + j, false);

    ghostOf(kStepBlock)->setPosition(startPosition[kStepBlock] + eng::Vec2(2 * pitch, 0));
    ghostOf(kColumnBlock)->setPosition(startPosition[kColumnBlock] + eng::Vec2(0, 2 * pitch));
    ghostOf(kKeyBlock)->setPosition(startPosition[kKeyBlock] + eng::Vec2(3 * pitch, 0));

    exitArrow = eng::Sprite::create("mb_arrow_ani_2.png");
    exitArrow->setPosition(exitGate->getPositionX() - 107, exitGate->getPositionY());
    addChild(exitArrow, 0);
    exitArrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(0.3f, 200), eng::FadeTo::create(0.3f, 255))));

    screen::finish(this, {.background = background,
                          .phoneY = 1.33f,
                          .tallY = 1.6f,
                          .multiplyStretch = true,
                          .banner = {.globalZ = 15.f, .shown = false},
                          .multiplySqueeze = true});

    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce(screen::whenLive(this, [this] { setTouchOn(); }, "BlockMovePzlDemo: entry"), 1.5f,
                 "BlockMovePzlDemo.entry");
    scheduleUpdate();
    background->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.5f),
        eng::CallFunc::create(screen::whenLive(this, [] { isPushScene = false; }, "BlockMovePzlDemo: entry gate"))));

    ghostOf(kStepBlock)->setOpacity(255);
    arrowOf(kStepBlock)->setOpacity(255);
    return true;
}

void BlockMovePzlDemo::lvlNo() {
    horizontalLengths = "22";
    verticalLengths = "3";
    gridSize = 5;
}

void BlockMovePzlDemo::lvlPos() {
    startPosition[kKeyBlock] = cellTable[kKeyCell];
    startPosition[kStepBlock] = cellTable[kStepCell];
    startPosition[kColumnBlock] = cellTable[kColumnCell];
    for (int i = 0; i < horizontalCount; ++i)
        if (blockLength[i] == 2) startPosition[i].x += halfPitch;
    for (int j = 0; j < verticalCount; ++j)
        if (blockLength[kVertical + j] == 2) startPosition[kVertical + j].y -= halfPitch;
}

void BlockMovePzlDemo::setTouchOn() { idioms::inputOn(this, idioms::kDispatcher); }

void BlockMovePzlDemo::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void BlockMovePzlDemo::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }

int BlockMovePzlDemo::step() const {
    if (isLvlDone) return 4;
    if (ghostOf(kStepBlock)->getOpacity() == 255) return 1;
    if (ghostOf(kColumnBlock)->getOpacity() == 255) return 2;
    return 3;
}

bool BlockMovePzlDemo::isFree(int cell) const {
    return cell >= 0 && cell < cellCount && cellMarker[cell]->getOpacity() == 255;
}

bool BlockMovePzlDemo::isIdle(int block) const { return blockSprite[block]->getNumberOfRunningActions() == 0; }

bmrules::Taken BlockMovePzlDemo::takenCells() const {
    bmrules::Taken taken{};
    for (int i = 0; i < cellCount; ++i) taken[i] = !isFree(i);
    return taken;
}

void BlockMovePzlDemo::occupancyPass() {
    bmrules::Taken taken{};
    for (int b = 0; b < horizontalCount; ++b) bmrules::markTaken(grid, blockSprite[b]->getBoundingBox(), taken);
    for (int b = 0; b < verticalCount; ++b)
        bmrules::markTaken(grid, blockSprite[kVertical + b]->getBoundingBox(), taken);
    for (int i = 0; i < cellCount; ++i) cellMarker[i]->setOpacity(taken[i] ? idioms::kBusy : idioms::kIdle);
}

void BlockMovePzlDemo::applyRule(int block) {
    eng::Sprite* sprite = blockSprite[block];
    const bmrules::Taken taken = takenCells();
    const bmrules::Step step =
        block < kVertical ? bmrules::horizontalStep(grid, sprite->getBoundingBox(), sprite->getPosition(),
                                                    blockLength[block], location, lastTouch, taken)
                          : bmrules::verticalStep(grid, sprite->getBoundingBox(), sprite->getPosition(), location,
                                                  lastTouch, taken);
    if (step != bmrules::Step::None) sprite->runAction(eng::MoveBy::create(kStepTime, bmrules::stepDelta(step, pitch)));
}

bool BlockMovePzlDemo::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (isRateUsPopup || isPushScene) return true;

    auto pickable = [this](int block) {
        return isIdle(block) && blockSprite[block]->getBoundingBox().containsPoint(location) &&
               ghostOf(block)->getOpacity() == 255;
    };
    for (int i = 0; i < horizontalCount && pickedHorizontal < 0; ++i) {
        if (!pickable(i)) continue;
        lastTouch = location;
        pickedHorizontal = i;
    }
    for (int j = 0; j < verticalCount && pickedVertical < 0; ++j) {
        if (!pickable(kVertical + j)) continue;
        lastTouch = location;
        pickedVertical = kVertical + j;
    }
    return true;
}

void BlockMovePzlDemo::onTouchesMoved(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (isRateUsPopup || isPushScene || isLvlDone) return;
    if (pickedHorizontal >= 0 && isIdle(pickedHorizontal))
        applyRule(pickedHorizontal);
    else if (pickedVertical >= 0 && isIdle(pickedVertical))
        applyRule(pickedVertical);
    else
        return;
    lastTouch = location;
}

void BlockMovePzlDemo::onTouchesEnded(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (pickedHorizontal >= 0 || pickedVertical >= 0) idioms::playEffect("wood.mp3");
    pickedHorizontal = pickedVertical = -1;
}

void BlockMovePzlDemo::onTouchesCancelled(eng::Touch*, eng::Event*) { pickedHorizontal = pickedVertical = -1; }

void BlockMovePzlDemo::update(float) {
    if (bmrules::keyHasWon(grid, blockSprite[kKeyBlock]->getPosition())) {
        win();
        return;
    }
    occupancyPass();
    scriptStep();
}

void BlockMovePzlDemo::finishStep(int block, int next) {
    arrowOf(block)->setOpacity(0);
    ghostOf(block)->setOpacity(0);
    blockSprite[block]->setPosition(ghostOf(block)->getPosition());
    ghostOf(next)->setOpacity(255);
    arrowOf(next)->setOpacity(255);
    idioms::playEffect("wood.mp3");
    pickedHorizontal = pickedVertical = -1;
}

void BlockMovePzlDemo::scriptStep() {
    auto onTarget = [this](int block) {
        return blockSprite[block]->getPosition() == ghostOf(block)->getPosition() &&
               ghostOf(block)->getOpacity() == 255;
    };
    if (onTarget(kStepBlock))
        finishStep(kStepBlock, kColumnBlock);
    else if (onTarget(kColumnBlock))
        finishStep(kColumnBlock, kKeyBlock);
}

void BlockMovePzlDemo::win() {
    unscheduleUpdate();
    blockSprite[kKeyBlock]->runAction(eng::MoveBy::create(0.5f, eng::Vec2(3 * pitch, 0)));
    eng::log("Pzl Done");
    isLvlDone = true;
    ghostOf(kKeyBlock)->setOpacity(0);
    arrowOf(kKeyBlock)->setOpacity(0);
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create(screen::whenLive(this, [] {
        eng::SettingsStore& store = eng::SettingsStore::shared();
        store.setBool(bmkeys::kDemo, true);
        store.flush();
        // The level the player chose: whichLevel and whichSubLevel are as the list left them.
        eng::Scene* next = BlockMovePzl::createScene();
        if (!next) next = LevelBlockMove::createScene();  // a solved tutorial with nothing to do is a dead end
        if (next) eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
    }, "BlockMovePzlDemo: the board after the tutorial"))));
}
