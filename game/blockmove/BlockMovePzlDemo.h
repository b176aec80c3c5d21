#pragma once
// The Block Move tutorial: one fixed 5 x 5 level of three blocks played in three scripted
// steps. Only the block whose turn it is can be picked; its target ghost marks where it goes
// and an arrow on it shows the way. Once the key block leaves, the tutorial is stored as done
// and the board of the level the player chose opens.
#include <array>
#include <string>

#include "blockmove/BlockMoveRules.h"
#include "engine/base/geometry.h"
#include "engine/scene/scene.h"

namespace eng {
class Event;
class Label;
class Sprite;
class Touch;
}  // namespace eng

class BlockMovePzlDemo : public eng::Layer {
public:
    static constexpr int kMaxCells = bmrules::kMaxCells;
    static constexpr int kBlocks = 6;  // horizontal 0..2, vertical 3..5
    static constexpr int kVertical = 3;
    static constexpr int kGhost = 6;   // block sprites: + 6 its target ghost, + 12 its arrow
    static constexpr int kArrow = 12;
    static constexpr int kKeyBlock = 0;
    static constexpr int kStepBlock = 1;           // horizontal block 1, moved in step 1
    static constexpr int kColumnBlock = kVertical;  // the vertical block, moved in step 2

    static eng::Scene* createScene();
    static BlockMovePzlDemo* create();
    bool init() override;
    void update(float dt) override;

    bool onTouchesBegan(eng::Touch* touch, eng::Event* event);
    void onTouchesMoved(eng::Touch* touch, eng::Event* event);
    void onTouchesEnded(eng::Touch* touch, eng::Event* event);
    // A held touch that input going off ended: the picks end, with no sound and no step.
    void onTouchesCancelled(eng::Touch* touch, eng::Event* event);
    void lvlNo();
    void lvlPos();
    void setTouchOn();
    void clickedSound();
    void menuCloseCallback();

    // The script's step: 1 to 3 while it runs, 4 once the key block has left.
    int step() const;
    eng::Sprite* ghostOf(int block) const { return blockSprite[kGhost + block]; }
    eng::Sprite* arrowOf(int block) const { return blockSprite[kArrow + block]; }
    // A cell is free when its marker's opacity is 255.
    bool isFree(int cell) const;

    // ---- members (owned by the scene graph) ----
    eng::Sprite* background = nullptr;
    eng::Sprite* topPanel = nullptr;
    eng::Sprite* levelBox = nullptr;
    eng::Sprite* boardFrame = nullptr;
    eng::Label* demoLabel = nullptr;
    eng::Sprite* exitGate = nullptr;
    eng::Sprite* exitArrow = nullptr;
    bmrules::Grid grid;  // the cell table, pitch and half pitch of the board's rules
    std::array<eng::Sprite*, kMaxCells> cellMarker{};
    std::array<eng::Vec2, kMaxCells> cellTable{};
    std::array<eng::Vec2, kBlocks> startPosition{};
    eng::Vec2 lastTouch;
    int gridSize = 0;
    int cellCount = 0;
    float pitch = 0;
    float halfPitch = 0;
    int horizontalCount = 0;
    int verticalCount = 0;
    int pickedHorizontal = -1;
    int pickedVertical = -1;
    std::array<int, kBlocks> blockLength{};
    std::array<eng::Sprite*, 18> blockSprite{};
    std::string horizontalLengths;
    std::string verticalLengths;

private:
    bool isIdle(int block) const;
    bmrules::Taken takenCells() const;
    void occupancyPass();
    // One step of the picked block by the board's rules, when its way is free.
    void applyRule(int block);
    void scriptStep();
    void finishStep(int block, int next);
    void win();
};
