#pragma once
// The Number Puzzle board: an N x N sliding-tile puzzle, N = whichLevel + 3 (3 x 3 to 8 x 8),
// with its clock, the swap hint and the free-hint offer.
//
// The board keeps no model besides the nodes: a tile is on cell k exactly when its position
// equals cellPos[k]; the blank is the last tile, drawn at opacity 0. A slide moves every tile
// between the tapped one and the blank one cell toward the blank; the blank jumps to the
// tapped tile's cell 0.11 s later.
//
// Files: NumPzl.cpp builds the board, NumPzlMoves.cpp answers touches and the back key,
// NumPzlClock.cpp runs the clock, NumPzlHint.cpp the swap hint and its video offer.
#include <array>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"

namespace eng {
class Event;
class Label;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace eng
namespace idioms {
class WatchVideoOffer;
}

class NumPzl : public eng::Layer {
public:
    static constexpr int kMaxTiles = 64;
    static constexpr float kSlideTime = 0.1f;   // each tile's one-cell move
    static constexpr float kBlankJump = 0.11f;  // the blank's jump after a slide
    static constexpr float kSwapTime = 0.2f;
    static inline const std::string kRewardPoll = "getReward";

    static eng::Scene* createScene();
    static NumPzl* create();
    bool init() override;
    void onKeyReleased(int keyCode) override;

    bool onTouchesBegan(eng::Touch* touch, eng::Event* event);
    void onTouchesMoved(eng::Touch* touch, eng::Event* event);
    void onTouchesEnded(eng::Touch* touch, eng::Event* event);
    // Input went off with a finger down: a first pick that finger made is taken back.
    void onTouchesCancelled(eng::Touch* touch, eng::Event* event);

    void setTouchOn();    // the event dispatcher on, the clock started
    void keyPadEnable();  // the back key on

    // The clock (NumPzlClock.cpp).
    void funTime();       // one tick a second
    void pauseClock();    // isPushScene set, the tick stopped until the popup has cleared it
    bool isClockRunning() const;
    bool isClockPaused() const;

    // The swap hint (NumPzlHint.cpp).
    void funHintPopup();      // the free-hint offer
    void ResumeBtnClicked();  // its watch button
    void cancleBtnClicked();  // its close button
    void getReward();         // an earned video: one hint flies to the button

    // Every tile on its own cell, compared exactly.
    bool isSolved() const;
    // Solved, or the slide or swap under way brings every tile home: what a delayed press
    // that lands meanwhile must treat as a finished level.
    bool solvedOrSolving() const { return solvingMove_ || isSolved(); }
    // The cell tile i stands on, or -1 while it is between cells.
    int cellOfTile(int tile) const;
    int blankTile() const { return tileCount - 1; }
    // A tile runs an action (a slide, the blank's jump, a swap): no tile takes a tap meanwhile.
    bool tilesMoving() const;
    bool isOfferOpen() const;

    // ---- members (node pointers are owned by the scene graph) ----
    eng::Sprite* background = nullptr;
    eng::Sprite* boardBackdrop = nullptr;
    std::array<eng::Sprite*, kMaxTiles> tileSprite{};
    eng::Sprite* backBtn = nullptr;
    eng::Sprite* replayBtn = nullptr;
    eng::Sprite* topPanel = nullptr;
    eng::Sprite* panelLeaf = nullptr;
    eng::Sprite* timerPlate = nullptr;
    eng::Sprite* movesPlate = nullptr;
    eng::Sprite* sizePlate = nullptr;
    eng::Sprite* tipsBtn = nullptr;
    eng::Sprite* hintBtn = nullptr;
    eng::Sprite* grantPicture = nullptr;
    eng::Sprite* hintBadge = nullptr;
    eng::Sprite* swapGlow = nullptr;
    std::array<eng::Sprite*, kMaxTiles> numberSprite{};
    eng::Label* movesLabel = nullptr;
    eng::Label* sizeLabel = nullptr;
    eng::Label* clockLabel = nullptr;
    eng::Label* hintCountLabel = nullptr;
    eng::Label* firstPrompt = nullptr;
    eng::Label* secondPrompt = nullptr;
    std::array<eng::Vec2, kMaxTiles> cellPos{};
    eng::Vec2 firstPickPos;
    eng::Vec2 secondPickPos;
    std::array<int, kMaxTiles> startCell{};
    int timeLimit = 0;
    int moveCount = 0;
    int boardSide = 0;
    int tappedTile = -1;
    int tappedCell = -1;
    int firstPick = -1;
    int clockSeconds = 0;
    int clockMinutes = 0;
    int elapsedSeconds = 0;
    int tileCount = 0;
    float cellStep = 0.f;
    float tileScale = 1.f;
    bool swapMode = false;
    eng::ParticleSystem* winParticles = nullptr;
    std::shared_ptr<idioms::WatchVideoOffer> offer;

protected:
    ~NumPzl() override;

private:
    void buildHud(bool tall);
    void buildTiles();
    void sendGlowAway();

    // Touches (NumPzlMoves.cpp).
    bool pressButtons();  // true: the touch ends here
    void tapTiles();
    void slide(int tile);
    void openExitPopup();
    void openRestart();
    void openTutorial();
    // A popup that did not build leaves the board as it was: the clock goes on.
    void popupFailed(const char* what);

    // Clock (NumPzlClock.cpp).
    void solvedTick();
    void timeOver();
    void showClock();

    // Hint (NumPzlHint.cpp).
    void pressHint();
    void startSwapMode();
    void pickTile(int tile);
    void dropPick();  // the first pick's highlight off, no pick, the second prompt hidden
    void unpick();    // a cancelled pick: swap mode as it started
    void swapWith(int tile);
    void showHintCount(int stock);
    // Whether a move whose tiles end at `to` leaves every tile home.
    bool solvedAt(const std::array<eng::Vec2, kMaxTiles>& to) const;

    // The clock was stopped for good (solved or out of time); no restart brings it back.
    bool clockOver_ = false;
    // The last slide or swap brings every tile home (its tiles may still be moving).
    bool solvingMove_ = false;
    // The touch being answered, and the one that made the first pick (-1: none held).
    int touchId_ = -1;
    int pickTouch_ = -1;
};
