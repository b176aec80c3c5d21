#pragma once
// The Sudoku board: one generated puzzle, mirrored at random, the cell selection, digit entry
// and erase, the clock, three mistakes with the second-chance offer, and the hints.
//
// The board keeps no model besides its nodes and the generator's arrays: a cell box's tag is
// the cell's solution digit, and a cell's state is its label's visibility and opacity
// (hidden: invisible at 255; given or revealed: 254, with isSudokuNumShow set; correct entry:
// 255; wrong entry: 253, red). Cells are indexed as the generator's rows and columns; only
// their screen positions are mirrored.
//
// Files: Sudoku.cpp builds the board, SudokuEntry.cpp takes the touches (selection, entry,
// erase, the top-bar buttons, the win), SudokuClock.cpp runs the clock, the mistakes and the
// second chance, SudokuHints.cpp the hint button.
#include <array>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"

namespace eng {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace eng
namespace idioms {
class WatchVideoOffer;
}

class Sudoku : public eng::Layer {
public:
    static constexpr int kSize = 9;
    // Label opacities that carry a cell's state.
    static constexpr int kShownOpacity = 254;
    static constexpr int kWrongOpacity = 253;

    static eng::Scene* createScene();
    static Sudoku* create();
    bool init() override;
    void onKeyReleased(int keyCode) override;

    bool onTouchesBegan(eng::Touch* touch, eng::Event* event);
    void onTouchesMoved(eng::Touch* touch, eng::Event* event);
    void onTouchesEnded(eng::Touch* touch, eng::Event* event);

    // Recounts digitCount (correctly shown cells per digit) and hides the buttons of the
    // digits that are complete.
    void ansHideShow();
    // Win check after every correct entry and hint; a full board starts the win sequence.
    void pzlDone();

    // Clock, mistakes and second chance (SudokuClock.cpp).
    void funTime();            // one tick of the clock, every 1.0 s
    void funPopupSecChance();  // opens the second-chance offer, 0.5 s after the third mistake
    void resumeSecChance();    // the offer's second-chance button
    void cancleSecChance();    // the offer's new-game button

    // The free-hint offer (SudokuHints.cpp): a hint for a rewarded video. Nothing on the board
    // opens it.
    void funHintPopup();
    void ResumeBtnClicked();  // its watch button: closes it and asks for the video
    void cancleBtnClicked();  // its close button

    // Where a cell (generator row r, column c) is drawn for a boardFlip.
    static eng::Vec2 cellPosition(int flip, int r, int c, bool tall);
    // Seconds of foreground time the second chance waits for the video's result before it
    // gives up as if the video was not completed.
    static constexpr float kSecChanceWait = 30.f;

    // Timer keys (per-frame polls and one-shot timers on the layer).
    static inline const std::string kHintPoll = "getReward";
    static inline const std::string kSecChancePoll = "getRewardSecChance";
    static inline const std::string kSecChanceTimeout = "secChanceTimeout";
    static inline const std::string kTimerStart = "timerStart";
    static inline const std::string kSecChanceOpen = "funPopupSecChance";
    static inline const std::string kSecChanceGateWait = "secChanceGateWait";

    bool isClockRunning() const { return isScheduled(&Sudoku::funTime); }
    bool isClockPaused() const { return isScheduled(kTimerStart); }
    bool isWon() const { return won_; }
    bool isOfferOpen() const;  // the game-over (second-chance) offer
    bool isHintOfferOpen() const;

    // ---- members (node pointers are owned by the scene graph) ----
    std::array<std::array<eng::Label*, 10>, kSize> cellLabel{};
    eng::Label* titleLabel = nullptr;
    eng::Label* hintCountLabel = nullptr;
    eng::Label* mistakesLabel = nullptr;
    eng::Label* clockLabel = nullptr;
    eng::Label* levelLabel = nullptr;
    std::array<std::array<eng::Sprite*, 10>, kSize> cellBox{};
    std::array<eng::Sprite*, kSize> numberButton{};
    eng::Sprite* background = nullptr;
    eng::Sprite* backBtn = nullptr;
    eng::Sprite* eraseBtn = nullptr;
    eng::Sprite* menuBtn = nullptr;
    eng::Sprite* tutorialBtn = nullptr;
    eng::Sprite* hintBtn = nullptr;
    eng::Sprite* hintIcon = nullptr;  // the plus-one hint icon of the reward flight
    eng::Sprite* topPanel = nullptr;
    eng::Sprite* timeIcon = nullptr;
    eng::Sprite* boardFrame = nullptr;
    eng::Sprite* videoBadge = nullptr;
    eng::Sprite* countBadge = nullptr;
    std::array<std::string, 4> levelName{"Easy", "Medium", "Hard", ""};
    int mistakeCount = 0;
    int boardFlip = 0;
    int selectedRow = 8, selectedCol = 8;
    std::array<int, kSize> digitCount{};
    int clockMinutes = 0, clockSeconds = 0, elapsedSeconds = 0;
    // The second-chance offer (its shield, panel and buttons); kept after it closes.
    std::shared_ptr<idioms::WatchVideoOffer> secChanceOffer;
    // The free-hint offer, the same way.
    std::shared_ptr<idioms::WatchVideoOffer> hintOffer;

protected:
    ~Sudoku() override;

private:
    // Building (Sudoku.cpp).
    void buildTopBar(bool tall);
    void buildCells(bool tall);
    void topUp(int shownPerRow);

    // Cells and entry (SudokuEntry.cpp).
    // A button's action lands 0.4 s after its tap: by then the board may be won or under a
    // popup opened meanwhile (the back key), and the action is dropped.
    bool pressLands() const;
    // Whether the back key or a top-bar button may open its popup or screen now: never on a
    // won board or once the game is over (its offer comes), else through the one-popup gate.
    // Asked at the tap and again where the press lands.
    bool mayOpen(const char* what) const;
    eng::Label* selectedLabel() const { return cellLabel[selectedRow][selectedCol]; }
    bool isShown(int r, int c) const;
    int solution(int r, int c) const;
    bool showsSolution(int r, int c) const;  // visible and showing its solution digit
    void paintSelection();
    void highlightDigit(int digit, const char* picture);
    void selectCell(int r, int c);
    void enterDigit(int d);
    void erase();
    void backAction();
    void menuAction();
    void tutorialAction();
    void winAction();

    // Clock and mistakes (SudokuClock.cpp).
    void pauseClock();
    void resumeClock();
    void countMistake();
    void openSecChance();  // the game-over offer itself, once nothing is in its way
    void secChanceRequest();
    void secChanceEarned();
    void secChanceNotCompleted();
    void newBoardAfterOffer();

    // Hints (SudokuHints.cpp).
    void hintPressed();
    void hintAction();
    void hintVideo();
    void hintEarned();
    int hintStock() const;
    void showHintStock(int stock);

    bool won_ = false;
    // The third mistake was made and no second chance earned yet: the offer is due or open.
    bool gameOver_ = false;
};
