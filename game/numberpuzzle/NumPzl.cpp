// The Number Puzzle board: building the screen, its tiles and the shuffle. Touches, slides and
// the back key are in NumPzlMoves.cpp, the clock in NumPzlClock.cpp, the swap hint and its
// offer in NumPzlHint.cpp.
#include "numberpuzzle/NumPzl.h"

#include <string>

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/TimeFormat.h"
#include "common/WatchVideoOffer.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/particle_system.h"
#include "numberpuzzle/NumPzlRules.h"
#include "numberpuzzle/NumPzlState.h"

namespace {

constexpr const char* kHudFont = "Jellee-Roman.ttf";
const eng::Color3B kHudColour(255, 233, 164);

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, eng::Color3B colour, eng::Vec2 at) {
    eng::Label* l = eng::Label::create(text, kHudFont, size);
    l->setColor(colour);
    l->setPosition(at);
    parent->addChild(l, 0);
    return l;
}

eng::Vec2 half(const eng::Node* n) { return {n->getContentSize().width / 2, n->getContentSize().height / 2}; }

}  // namespace

eng::Scene* NumPzl::createScene() { return screen::sceneOf<NumPzl>(); }

NumPzl* NumPzl::create() { return eng::createInit<NumPzl>(); }

NumPzl::~NumPzl() = default;

bool NumPzl::init() {
    if (!eng::Layer::init()) return false;
    isNumberPzl = true;
    isRateUsPopup = false;
    isPushScene = false;
    isBallSort = false;
    isSudoku = false;
    eng::log("which Level : %d", whichLevel);
    const int level = numpzl::clampSizeIndex(whichLevel);
    if (level != whichLevel) {
        eng::log("NumPzl: size index %d is out of range, using %d", whichLevel, level);
        whichLevel = level;
    }
    const numpzl::SizeRow& row = numpzl::sizeRow(level);
    const bool tall = idioms::device() == idioms::Device::TallPhone;

    background = idioms::addSprite(this, "bg.png", {384, 512});
    topPanel = idioms::addSprite(this, "ui_panel.png", {384, tall ? 1215.f : 1125.f});
    if (tall) topPanel->setScaleY(1.45f);
    panelLeaf = idioms::addSprite(topPanel, "ui_panel_leaf.png", half(topPanel) + eng::Vec2(0, tall ? 37.f : 10.f));
    sizePlate = idioms::addSprite(this, "ui_5x5.png", {384, topPanel->getPositionY() - (tall ? 15.f : 0.f)});
    backBtn = idioms::addSprite(this, "back_btn.png", {70, sizePlate->getPositionY()});
    replayBtn = idioms::addSprite(this, "replay_button.png", {698, backBtn->getPositionY()});
    if (flgTimeMode) replayBtn->setScale(0.f);
    boardBackdrop = idioms::addSprite(this, "black_part_middle.png", {384, 512});
    const eng::Size backdrop = boardBackdrop->getContentSize();
    firstPrompt = eng::Label::create("Choose The First Number", kHudFont, 40);
    firstPrompt->setPosition(backdrop.width / 2, backdrop.height + 20);
    firstPrompt->setScale(0.f);
    boardBackdrop->addChild(firstPrompt, 0);
    secondPrompt = eng::Label::create("Choose The Second Number", kHudFont, 40);
    secondPrompt->setPosition(backdrop.width / 2, firstPrompt->getPositionY());
    secondPrompt->setScale(0.f);
    boardBackdrop->addChild(secondPrompt, 0);

    boardSide = row.n;
    tileCount = row.n * row.n;
    for (int k = 0; k < tileCount; ++k) cellPos[k] = {numpzl::cellX(row, k), numpzl::cellY(row, k)};
    cellStep = cellPos[1].x - cellPos[0].x;
    tileScale = row.tileScale;
    timeLimit = row.timeLimit;

    buildHud(tall);

    const std::vector<int> deal = numpzl::shuffleStartCells(boardSide);
    for (int i = 0; i < tileCount; ++i) startCell[i] = deal[static_cast<std::size_t>(i)];
    buildTiles();

    swapGlow = eng::Sprite::create("box_glow.png");
    swapGlow->setScale(tileScale);
    sendGlowAway();
    addChild(swapGlow, 3);

    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce(&NumPzl::setTouchOn, 1.5f);
    scheduleOnce(&NumPzl::keyPadEnable, 1.5f);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    winParticles = eng::ParticleSystemQuad::create("full_particle.plist");
    winParticles->setPosition(win.width / 2, win.height / 2);
    winParticles->setScale(1.f);
    addChild(winParticles, 0);
    winParticles->stopSystem();

    screen::finish(this, {.background = background, .phoneY = 1.1f, .tallY = 1.45f});
    return true;
}

void NumPzl::buildHud(bool tall) {
    sizeLabel = addLabel(sizePlate, std::to_string(boardSide) + "X" + std::to_string(boardSide), 50,
                         eng::Color3B(88, 19, 0), half(sizePlate) + eng::Vec2(0, 1));

    clockSeconds = clockMinutes = elapsedSeconds = moveCount = 0;
    if (flgTimeMode) {
        elapsedSeconds = timeLimit;
        clockMinutes = timeLimit / 60;
        clockSeconds = timeLimit % 60;
        eng::log("time=%d  ,  min=%d  ,  sec=%d", timeLimit, clockMinutes, clockSeconds);
    }

    const float timerY = sizePlate->getPositionY() - (tall ? 150.f : 135.f);
    movesPlate = idioms::addSprite(this, "moves_btn.png", {635, timerY}, 5);
    movesLabel = addLabel(movesPlate, "0", 30, kHudColour, {movesPlate->getContentSize().width - 50, half(movesPlate).y});
    timerPlate = idioms::addSprite(this, "timer_btn.png", {135, timerY});
    clockLabel = addLabel(timerPlate, timefmt::minutesSeconds(clockMinutes * 60 + clockSeconds), 30, kHudColour,
                          {182, half(timerPlate).y});
    tipsBtn = idioms::addSprite(this, "tips_btn.png", {384, timerY});

    hintBtn = idioms::addSprite(this, "n_hint_btn.png", {384, boardBackdrop->getPositionY() - 460}, 5);
    const eng::Size hint = hintBtn->getContentSize();
    hintBadge = idioms::addSprite(hintBtn, "n_hint_no_btn.png", {hint.width - 5, hint.height - 18});
    const int stock = eng::SettingsStore::shared().getInt("gHintNum");
    hintCountLabel = addLabel(hintBadge, stock < 1 ? "+" : std::to_string(stock), 35, eng::Color3B(255, 0, 0),
                              half(hintBadge) + eng::Vec2(0, 3));
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    grantPicture = idioms::addSprite(this, "hint_collect_img.png", {win.width / 2, win.height / 2}, 100);
    grantPicture->setVisible(false);
}

void NumPzl::buildTiles() {
    // The solved board shows for a second, then every tile moves to its start cell.
    for (int i = 0; i < tileCount; ++i) {
        eng::Sprite* tile = idioms::addSprite(this, "box.png", cellPos[i]);
        tile->setScale(tileScale);
        tile->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::MoveTo::create(0.3f, cellPos[startCell[i]])));
        tileSprite[i] = tile;
        numberSprite[i] = idioms::addSprite(tile, "num_" + std::to_string(i + 1) + ".png", half(tile) - eng::Vec2(0, 3));
    }
    tileSprite[blankTile()]->setOpacity(0);
    numberSprite[blankTile()]->setScale(0.f);
}

void NumPzl::sendGlowAway() {
    const float x = 9000.f + static_cast<float>(eng::rnd::arc4random() % 1000u);
    const float y = 9000.f + static_cast<float>(eng::rnd::arc4random() % 1000u);
    swapGlow->setPosition(x, y);
}

void NumPzl::setTouchOn() {
    idioms::inputOn(this, idioms::kDispatcher);
    schedule(&NumPzl::funTime, 1.0f);
}

void NumPzl::keyPadEnable() { idioms::inputOn(this, idioms::kBackKey); }

int NumPzl::cellOfTile(int tile) const {
    if (tile < 0 || tile >= tileCount) return -1;
    const eng::Vec2 at = tileSprite[tile]->getPosition();
    for (int k = 0; k < tileCount; ++k)
        if (cellPos[k] == at) return k;
    return -1;
}

bool NumPzl::isSolved() const {
    for (int i = 0; i < tileCount; ++i)
        if (tileSprite[i]->getPosition() != cellPos[i]) return false;
    return true;
}

bool NumPzl::solvedAt(const std::array<eng::Vec2, kMaxTiles>& to) const {
    for (int i = 0; i < tileCount; ++i)
        if (to[i] != cellPos[i]) return false;
    return true;
}

bool NumPzl::tilesMoving() const {
    for (int i = 0; i < tileCount; ++i)
        if (tileSprite[i]->getNumberOfRunningActions() > 0) return true;
    return false;
}

bool NumPzl::isOfferOpen() const { return idioms::WatchVideoOffer::isOpenOn(this); }
