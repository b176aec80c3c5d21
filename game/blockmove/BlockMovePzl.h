#pragma once
// The Block Move board: one level's blocks on a 5x5 or 6x6 grid, dragged cell by cell until the
// key block (horizontal block 0) leaves through the exit gate in the right wall of its row.
//
// The block sprites' positions are the puzzle's state; the opacity of one invisible marker
// sprite per cell is that cell's occupancy (255 free, 254 taken), rewritten every frame by
// `update` from the blocks' boxes. The step rules and the occupancy test are plain code in
// BlockMoveRules.h, which the tutorial plays by too.
//
// Files: BlockMovePzl.cpp builds the board and runs the per-frame pass, BlockMovePzlMoves.cpp
// picks, drags, counts moves, wins and leaves, BlockMovePzlRewards.cpp is the block remover,
// replay and skip.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "blockmove/BlockMoveRules.h"
#include "engine/base/geometry.h"
#include "engine/scene/scene.h"

namespace eng {
class Event;
class Label;
class ParticleSystemQuad;
class Sprite;
class Touch;
}  // namespace eng
namespace idioms {
class WatchVideoOffer;
}

class BlockMovePzl : public eng::Layer {
public:
    static constexpr int kPerAxis = bmrules::kPerAxis;  // vertical block j is block kPerAxis + j
    static constexpr int kMaxCells = bmrules::kMaxCells;
    static constexpr float kStepTime = 0.08f;
    static constexpr float kEntryDelay = 1.5f;
    static constexpr int kStepActionTag = 7001;  // a block's one-pitch step
    static constexpr std::uint8_t kFree = 255;
    static constexpr std::uint8_t kTaken = 254;

    // A scene with a board for (whichLevel, whichSubLevel). Without a level record a board can
    // be built on, no board is made: logged, and the level list comes instead (the home menu
    // while there is no level list).
    static eng::Scene* createScene();
    static BlockMovePzl* create();
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(int keyCode) override;

    bool onTouchesBegan(eng::Touch* touch, eng::Event* event);
    void onTouchesMoved(eng::Touch* touch, eng::Event* event);
    void onTouchesEnded(eng::Touch* touch, eng::Event* event);
    // A held touch that input going off ended: the picks end as at a lift, never a tap.
    void onTouchesCancelled(eng::Touch* touch, eng::Event* event);

    // The level lookups: grid size, the two length strings and `best`; then the start positions.
    void lvlNo();
    void lvlPos();
    void setTouchOn();
    void keyPadEnable();
    void keyPadDisable();
    void clickedSound();
    void menuCloseCallback();
    void pauseUpdate(float dt);

    // The remover, replay and skip (BlockMovePzlRewards.cpp).
    void funHintPopup();        // opens the free-remover offer
    void ResumeBtnClicked();    // its watch item
    void cancleBtnClicked();    // its close item
    void getReward();           // its video was earned: one more remover flies to the button
    void funSkipPopup();        // opens the skip offer
    void ResumeBtnClicked1();
    void cancleBtnClicked1();
    void getReward1();          // the skip video was earned: the next level a second later
    // Both offers' videos are polled under this one key: a second request replaces the first
    // poll, since the ad service holds one result for the whole module.
    static inline const std::string kRewardPoll = "BlockMovePzl.reward";
    bool isOfferOpen() const;
    // A block taken off by the remover (from the tap on; it leaves the board 0.7 s later).
    bool isRemoved(int index) const { return index >= 0 && index < 2 * kPerAxis && removal_[size_t(index)] != Removal::None; }

    // ---- reading the board ----
    eng::Sprite* block(int index) const { return index >= 0 && index < 2 * kPerAxis ? blockSprite[size_t(index)] : nullptr; }
    eng::Sprite* keyBlock() const { return blockSprite[0]; }
    eng::Sprite* glow(int index) const { return index >= 0 && index < 2 * kPerAxis ? blockSprite[size_t(2 * kPerAxis + index)] : nullptr; }
    bool isFree(int cell) const;
    bool isIdle(int index) const;
    // The blocks that exist on this level, horizontal then vertical (index or kPerAxis + j).
    int blockCount() const { return horizontalCount + verticalCount; }
    int blockIndex(int nth) const { return nth < horizontalCount ? nth : kPerAxis + (nth - horizontalCount); }

    // ---- members (node pointers are owned by the scene graph) ----
    std::array<eng::Sprite*, kMaxCells> cellMarker{};  // only the first cellCount exist
    bmrules::Grid grid;                                // the cell table, pitch and half pitch
    std::array<eng::Vec2, 2 * kPerAxis> startPosition{};
    eng::Vec2 lastTouch;
    eng::Vec2 dragStart;
    eng::Vec2 dragTarget;
    int moveCounter = 0;
    int gridSize = 0;
    int cellCount = 0;
    float pitch = 0.f;
    float halfPitch = 0.f;
    int horizontalCount = 0;
    int verticalCount = 0;
    int pickedHorizontal = -1;
    int pickedVertical = -1;
    std::array<int, 2 * kPerAxis> blockLength{};
    // Blocks 0..19 (horizontal 0..9, vertical 10..19), the glow of block i at 20 + i.
    std::array<eng::Sprite*, 4 * kPerAxis> blockSprite{};
    std::string horizontalLengths;
    std::string verticalLengths;
    bool removeMode = false;

    eng::Sprite* background = nullptr;
    eng::Sprite* topPanel = nullptr;
    eng::Sprite* levelBox = nullptr;
    eng::Sprite* backBtn = nullptr;
    eng::Sprite* replayBtn = nullptr;
    eng::Sprite* boardFrame = nullptr;
    eng::Sprite* gridPicture = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::Sprite* moveBox = nullptr;
    eng::Label* moveLabel = nullptr;
    eng::Sprite* bestBox = nullptr;
    eng::Sprite* crown = nullptr;
    eng::Label* parLabel = nullptr;
    eng::Sprite* removerBtn = nullptr;
    eng::Sprite* removerBadge = nullptr;
    eng::Label* removerCount = nullptr;
    eng::Sprite* skipBtn = nullptr;
    eng::Sprite* removerCaption = nullptr;
    eng::Sprite* replayCaption = nullptr;
    eng::Sprite* skipCaption = nullptr;
    eng::Sprite* overlay = nullptr;      // the remover tutorial's cover; its opacity is state
    eng::Sprite* exitGate = nullptr;
    eng::Sprite* exitArrow = nullptr;
    eng::ParticleSystemQuad* winParticles = nullptr;
    eng::Sprite* grantSprite = nullptr;
    eng::Sprite* hand = nullptr;
    eng::Label* removeText = nullptr;

private:
    void buildHud(bool tall);
    void buildBlocks();
    void parkOffScreen(eng::Node* node);
    void occupancyPass();
    bmrules::Taken takenCells() const;
    eng::Rect boxOf(int index) const;
    bool stepping(int index) const;

    // Moves (BlockMovePzlMoves.cpp).
    bool pickBlock(int first, int end, int& picked);
    void applyStep(int index, bmrules::Step step);
    void endPicks();
    void win();
    void openExitPopup();
    void backButtonLanded();
    void openOverlay();
    void buildOverlay();

    // The remover, replay and skip (BlockMovePzlRewards.cpp). True when the tap ends there.
    bool handleLowerButtons();
    bool removerTapped();
    void arm(bool tutorial);
    void handToRemoval(int index);
    void replay();
    void reset();
    void openOffer(bool skip);
    void offerPressLanded(bool skip);
    void skipReward();
    bool skipStillApplies() const;

    // The cells a stepping block is moving into count as taken from the step's start.
    std::array<eng::Vec2, 2 * kPerAxis> stepTo_{};
    // Removing: its removal runs (it still takes its cells); Gone: parked off the board.
    enum class Removal : std::uint8_t { None, Removing, Gone };
    std::array<Removal, 2 * kPerAxis> removal_{};
    // The open offer (its shield, panel and items), and whether an offer-opening tap is on its
    // way to an offer or the offer is still open.
    std::shared_ptr<idioms::WatchVideoOffer> offer_;
    bool offerPending_ = false;
};
