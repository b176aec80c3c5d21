// The Sudoku board's touches: the top-bar and bottom buttons, cell selection, digit entry,
// erase, the back key and the win.
#include <string>

#include "common/ExitGame.h"
#include "common/GameState.h"
#include "common/Nav.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "sudoku/LCSudoku.h"
#include "sudoku/LMSudoku.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuGen.h"
#include "sudoku/SudokuInfo.h"
#include "sudoku/SudokuState.h"

namespace {

const eng::Color3B kEntryInk(150, 90, 26);
const eng::Color3B kWrongInk(255, 0, 0);

constexpr const char* kPlainBox = "s_box_1.png";
constexpr const char* kLineBox = "s_box_2_select_h_v.png";
constexpr const char* kSelectedBox = "s_box_3_select.png";
constexpr const char* kSameDigitBox = "s_box_4_hint.png";

bool idle(const eng::Node* node) { return node->getNumberOfRunningActions() == 0; }

// What the gate's log lines name.
constexpr const char* kExitWhat = "Sudoku exit popup";
constexpr const char* kMenuWhat = "Sudoku difficulty popup";
constexpr const char* kRulesWhat = "Sudoku rules screen";

}  // namespace

bool Sudoku::isShown(int r, int c) const { return isSudokuNumShow[r * 10 + c]; }

int Sudoku::solution(int r, int c) const { return cellBox[r][c]->getTag(); }

bool Sudoku::showsSolution(int r, int c) const {
    const eng::Label* label = cellLabel[r][c];
    return label->isVisible() && label->getText() == std::to_string(solution(r, c));
}

void Sudoku::onTouchesMoved(eng::Touch* touch, eng::Event*) { idioms::storeLocation(this, touch); }
void Sudoku::onTouchesEnded(eng::Touch* touch, eng::Event*) { idioms::storeLocation(this, touch); }

bool Sudoku::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (isPushScene) return true;

    using idioms::BusyTest;
    const idioms::Press busyPress{.wait = 1.0f, .busy = true};
    // A button whose popup may not open now takes no press (no sound), and the cells below
    // still take the touch.
    if (idioms::hitButton(backBtn, location, BusyTest::Both)) {
        if (mayOpen(kExitWhat)) idioms::press(backBtn, busyPress, [this] { backAction(); });
    } else if (idioms::hitButton(eraseBtn, location, BusyTest::NoAction) && selectedLabel()->isVisible() &&
               !isShown(selectedRow, selectedCol)) {
        // The cell is taken now: another may be selected before the press ends.
        const int r = selectedRow, c = selectedCol;
        idioms::press(eraseBtn, {.wait = 0.5f}, [this, r, c] {
            if (!pressLands() || isShown(r, c) || !cellLabel[r][c]->isVisible()) return;
            cellLabel[r][c]->setVisible(false);
            cellLabel[r][c]->setOpacity(255);
            if (r == selectedRow && c == selectedCol) cellBox[r][c]->setPicture(kSelectedBox);
            ansHideShow();
        });
    } else if (idioms::hitButton(menuBtn, location, BusyTest::Both)) {
        if (mayOpen(kMenuWhat)) idioms::press(menuBtn, busyPress, [this] { menuAction(); });
    } else if (idioms::hitButton(tutorialBtn, location, BusyTest::Both)) {
        if (mayOpen(kRulesWhat)) idioms::press(tutorialBtn, busyPress, [this] { tutorialAction(); });
    } else if (idioms::hitButton(hintBtn, location, BusyTest::Both)) {
        hintPressed();
    }

    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            if (r == selectedRow && c == selectedCol) continue;
            if (cellBox[r][c]->getBoundingBox().containsPoint(location) && idle(cellBox[r][c]) && idle(cellLabel[r][c])) {
                selectCell(r, c);
                return true;
            }
        }

    for (int d = 1; d <= kSize; ++d) {
        eng::Sprite* button = numberButton[static_cast<std::size_t>(d - 1)];
        if (button->getBoundingBox().containsPoint(location) && idle(button) && button->isVisible() &&
            !isShown(selectedRow, selectedCol)) {
            enterDigit(d);
            break;
        }
    }
    return true;
}

void Sudoku::onKeyReleased(int keyCode) {
    if (keyCode == eng::keycode::kBack && !isPushScene && mayOpen(kExitWhat)) backAction();
}

// ---- selection ----

void Sudoku::highlightDigit(int digit, const char* picture) {
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (solution(r, c) == digit && cellLabel[r][c]->isVisible()) cellBox[r][c]->setPicture(picture);
}

// The selected cell's row and column, then the cell itself (without same-digit highlights).
void Sudoku::paintSelection() {
    for (int i = 0; i < kSize; ++i) {
        cellBox[selectedRow][i]->setPicture(kLineBox);
        cellBox[i][selectedCol]->setPicture(kLineBox);
    }
    cellBox[selectedRow][selectedCol]->setPicture(kSelectedBox);
}

void Sudoku::selectCell(int r, int c) {
    for (int i = 0; i < kSize; ++i)
        for (int k = 0; k < kSize; ++k) cellBox[i][k]->setPicture(kPlainBox);
    selectedRow = r;
    selectedCol = c;
    for (int i = 0; i < kSize; ++i) {
        cellBox[r][i]->setPicture(kLineBox);
        cellBox[i][c]->setPicture(kLineBox);
    }
    if (showsSolution(r, c)) highlightDigit(solution(r, c), kSameDigitBox);
    cellBox[r][c]->setPicture(kSelectedBox);
}

// ---- entry ----

void Sudoku::enterDigit(int d) {
    eng::Label* label = selectedLabel();
    const std::string text = std::to_string(d);
    if (label->isVisible() && label->getText() == text) return;

    numberButton[static_cast<std::size_t>(d - 1)]->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f), eng::DelayTime::create(0.5f)));
    label->setText(text);
    label->setVisible(true);
    label->runAction(eng::Sequence::create(eng::Show::create(), eng::ScaleTo::create(0.1f, 1.1f),
                                           eng::ScaleTo::create(0.1f, 1.0f)));
    if (d == solution(selectedRow, selectedCol)) {
        idioms::playEffect(idioms::kTapSound);
        label->setOpacity(255);
        label->setColor(kEntryInk);
        highlightDigit(d, kSameDigitBox);
        pzlDone();
    } else {
        countMistake();
        label->setOpacity(kWrongOpacity);
        cellBox[selectedRow][selectedCol]->setPicture(kSelectedBox);
        label->setColor(kWrongInk);
        idioms::playEffect("Wrong_tap.mp3");
    }
}

void Sudoku::ansHideShow() {
    digitCount.fill(0);
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (showsSolution(r, c)) ++digitCount[static_cast<std::size_t>(solution(r, c) - 1)];
    for (int d = 0; d < kSize; ++d) numberButton[static_cast<std::size_t>(d)]->setVisible(digitCount[static_cast<std::size_t>(d)] != 9);
}

// ---- the win ----

void Sudoku::pzlDone() {
    if (won_) return;
    ansHideShow();
    for (int count : digitCount)
        if (count != 9) return;

    won_ = true;
    unschedule(&Sudoku::funTime);
    // A third mistake just before the last digit must not open the game-over offer over a win.
    unschedule(kSecChanceOpen);
    unschedule(kSecChanceGateWait);
    if (isOfferOpen()) secChanceOffer->remove(false);
    isPushScene = true;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            const float n = static_cast<float>(4 + 2 * r + (2 + r) * c);
            cellBox[r][c]->runAction(eng::Sequence::create(eng::DelayTime::create(1.6f), eng::DelayTime::create(0.01f * n),
                                                           eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 0.f)));
        }
    boardFrame->runAction(eng::Sequence::create(eng::DelayTime::create(1.6f), eng::ScaleTo::create(0.f, 0.f)));
    runAction(eng::Sequence::create(eng::DelayTime::create(3.5f),
                                    eng::CallFunc::create(screen::whenLive(this, [this] { winAction(); }, "Sudoku level complete"))));
}

void Sudoku::winAction() {
    Time = elapsedSeconds;
    if (!idioms::openPopup<LCSudoku>(this, 1000, lcsuk)) {
        eng::log("Sudoku: no level complete to show, back to the home menu");
        idioms::inputOff(this);
        if (eng::Scene* home = nav::home()) eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, home));
    }
}

// ---- the top bar ----

bool Sudoku::pressLands() const { return !won_ && !isPushScene; }

bool Sudoku::mayOpen(const char* what) const {
    if (won_) return false;  // the win's isPushScene already holds every input
    if (gameOver_) {
        eng::log("%s: refused, the game is over", what);
        return false;
    }
    return idioms::mayOpenPopup(this, what);
}

void Sudoku::backAction() {
    if (!pressLands() || !mayOpen(kExitWhat)) return;
    pauseClock();
    if (!idioms::openPopup<ExitGame>(this, 10, psuk)) {
        eng::log("Sudoku: no exit popup, the game goes on");
        isPushScene = false;  // the clock watcher resumes the clock on the next frame
    }
}

void Sudoku::menuAction() {
    if (!pressLands() || !mayOpen(kMenuWhat)) return;
    idioms::openPopup<LMSudoku>(this, 500, lms1);
}

void Sudoku::tutorialAction() {
    if (!pressLands() || !mayOpen(kRulesWhat)) return;
    eng::Scene* rules = SudokuInfo::createScene();
    if (!rules) {
        eng::log("Sudoku: no rules screen to show");
        return;
    }
    eng::Director::getInstance()->pushScene(eng::TransitionFade::create(1.0f, rules));
}
