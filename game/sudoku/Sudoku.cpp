// The Sudoku board: building the screen, one generated puzzle per board, its mirror and the
// difficulty top-up. Touches and entry are in SudokuEntry.cpp, the clock and the second chance
// in SudokuClock.cpp, the hints in SudokuHints.cpp.
#include "sudoku/Sudoku.h"

#include <string>

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "sudoku/SudokuGen.h"
#include "sudoku/SudokuState.h"

namespace {

constexpr const char* kFont = "micross.ttf";
const eng::Color3B kInk(105, 69, 61);

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, eng::Vec2 at,
                     eng::TextHAlignment align = eng::TextHAlignment::Center) {
    eng::Label* l = eng::Label::create(text, kFont, size, eng::Size(), align);
    l->setPosition(at);
    parent->addChild(l, 0);
    return l;
}

}  // namespace

eng::Scene* Sudoku::createScene() { return screen::sceneOf<Sudoku>(); }

Sudoku* Sudoku::create() { return eng::createInit<Sudoku>(); }

Sudoku::~Sudoku() = default;

eng::Vec2 Sudoku::cellPosition(int flip, int r, int c, bool tall) {
    const float x = (flip & 1) ? 712.f - 82.f * c : 56.f + 82.f * c;
    const float y = (flip & 2) ? 290.f + 82.f * r : 950.f - 82.f * r;
    return {x, y + (tall ? 20.f : 0.f)};
}

bool Sudoku::init() {
    if (!eng::Layer::init()) return false;
    isPushScene = true;
    isSudoku = true;
    isRateUsPopup = false;
    isBallSort = false;
    isNumberPzl = false;
    const int level = sudokuDifficulty();
    const bool tall = idioms::device() == idioms::Device::TallPhone;

    buildTopBar(tall);

    SudokuGen::generateBoard();
    boardFlip = static_cast<int>(eng::rnd::arc4random() & 3u);
    eng::log("Select = %d", boardFlip);

    buildCells(tall);

    boardFrame = idioms::addSprite(this, "s_box_main.png", cellBox[4][4]->getPosition(), 2);
    boardFrame->setScale(0.f);
    boardFrame->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::ScaleTo::create(0.f, 1.f)));

    if (level == 0) topUp(5);
    if (level == 1) topUp(4);

    selectedRow = selectedCol = 8;
    paintSelection();

    hintIcon = idioms::addSprite(this, "p_+1_hint_icon.png", {384, 512}, 100);
    hintIcon->setVisible(false);

    screen::listen(this);
    idioms::gateEntry(this, 1.0f);
    screen::finish(this, {.background = background, .phoneY = 1.1f, .tallY = 1.45f});

    mistakeCount = 0;
    schedule(&Sudoku::funTime, 1.0f);
    return true;
}

void Sudoku::buildTopBar(bool tall) {
    const float backY = tall ? 1220.f : 1130.f;
    const float lineY = backY - (tall ? 110.f : 90.f);

    background = idioms::addSprite(this, "s_bg.png", {384, 512});
    topPanel = idioms::addSprite(this, "s_ui_panel.png", {384, backY + (tall ? 15.f : 5.f)});
    if (tall) topPanel->setScale(1.f, 1.35f);
    backBtn = idioms::addSprite(this, "s_back_btn.png", {50, backY});
    eraseBtn = idioms::addSprite(this, "s_erase_btn.png", {264, 160});
    tutorialBtn = idioms::addSprite(this, "s_tutorial_btn.png", {backBtn->getPositionX() + 80, backY});
    menuBtn = idioms::addSprite(this, "s_menu_btn.png", {720, backY});
    hintBtn = idioms::addSprite(this, "s_hint_btn.png", {504, 160});

    const eng::Size hintSize = hintBtn->getContentSize();
    const eng::Vec2 corner(hintSize.width - 5, hintSize.height - 5);
    videoBadge = idioms::addSprite(hintBtn, "s_hint_ad.png", corner);
    videoBadge->setScale(0.f);
    countBadge = idioms::addSprite(hintBtn, "s_hint_no.png", corner);

    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setInt("globleHintSudoku", 1);
    store.flush();
    const eng::Size badgeSize = countBadge->getContentSize();
    hintCountLabel = addLabel(countBadge, std::to_string(hintStock()), 30, {badgeSize.width / 2, badgeSize.height / 2});

    titleLabel = addLabel(this, "Sudoku", 55, {384, backY});
    titleLabel->setColor(eng::Color3B(184, 116, 54));
    mistakesLabel = addLabel(this, "Mistake : 0/3", 30, {384, lineY});
    mistakesLabel->setColor(kInk);
    levelLabel = addLabel(this, levelName[static_cast<std::size_t>(whichLevel)], 30, {backBtn->getPositionX() - 30, lineY},
                          eng::TextHAlignment::Left);
    levelLabel->setAnchorPoint({0.f, 0.5f});
    levelLabel->setColor(kInk);
    timeIcon = idioms::addSprite(this, "s_time_icon.png", {menuBtn->getPositionX() - 70, lineY});
    clockLabel = addLabel(timeIcon, "00:00", 30, {80, timeIcon->getContentSize().height / 2});
    clockLabel->setColor(kInk);
}

void Sudoku::buildCells(bool tall) {
    for (int r = 0; r < kSize; ++r) {
        int shown = 0;
        for (int c = 0; c < kSize; ++c) {
            const int digit = sudokuNum[r * 10 + c];
            eng::Sprite* box = eng::Sprite::create("s_box_1.png");
            box->setPosition(cellPosition(boardFlip, r, c, tall));
            addChild(box, 0, digit);
            const eng::Size size = box->getContentSize();
            eng::Label* label = eng::Label::create(std::to_string(digit), kFont, 54);
            label->setColor(kInk);
            label->setPosition(size.width / 2, size.height / 2);
            box->addChild(label, 1);
            cellBox[r][c] = box;
            cellLabel[r][c] = label;

            const float delay = 0.6f + 0.01f * static_cast<float>(4 + 2 * r + (2 + r) * c);
            idioms::popIn(box, delay, 0.1f, 0.1f);
            idioms::popIn(label, delay, 0.1f, 0.1f);
            if (isSudokuNumShow[r * 10 + c]) {
                label->setOpacity(kShownOpacity);
                ++shown;
            } else {
                label->setVisible(false);
            }
        }
        digitCount[static_cast<std::size_t>(r)] = shown;
        eng::Sprite* button = idioms::addSprite(this, "s_num_" + std::to_string(r + 1) + ".png",
                                        {49.f + 84.f * static_cast<float>(r), tall ? 10.f : 40.f}, 1);
        button->setTag(r + 1);
        numberButton[static_cast<std::size_t>(r)] = button;
    }
}

// Easy and Medium show more of each row than the generator left: random cells of the row
// until it shows `shownPerRow`.
void Sudoku::topUp(int shownPerRow) {
    for (int r = 0; r < kSize; ++r) {
        while (digitCount[static_cast<std::size_t>(r)] < shownPerRow) {
            int k = 0;
            do {
                k = static_cast<int>(eng::rnd::arc4random() % 9u);
            } while (isSudokuNumShow[r * 10 + k]);
            isSudokuNumShow[r * 10 + k] = true;
            cellLabel[r][k]->setVisible(true);
            cellLabel[r][k]->setOpacity(kShownOpacity);
            ++digitCount[static_cast<std::size_t>(r)];
        }
    }
}

bool Sudoku::isOfferOpen() const {
    return secChanceOffer && !secChanceOffer->isRemoved();
}

bool Sudoku::isHintOfferOpen() const { return hintOffer && !hintOffer->isRemoved(); }
