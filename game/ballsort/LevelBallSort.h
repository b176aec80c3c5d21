#pragma once
// The Ball Sort level grid of one mode (whichLevel): 250 level buttons in rows of five in a
// vertical scroll view, shown solved, current (pulsing) or locked from the mode's stored
// count. A solved or the current level opens the board (the tutorial until it was finished).
#include <array>

#include "engine/scene/scene.h"

namespace eng {
class Event;
class Label;
class ScrollView;
class Sprite;
class Touch;
class UIButton;
}  // namespace eng

class LevelBallSort : public eng::Layer {
public:
    static constexpr int kLevels = 250;
    static constexpr int kColumns = 5;
    static constexpr float kPercentPerRow = 2.385f;

    // The scroll percentages of a grid whose mode has n solved levels: where it opens and
    // where it glides to 1.0 s later (0 is the top of the list; values past 0..100 are kept).
    static float openingPercent(int n) { return float(n / kColumns + 3) * kPercentPerRow; }
    static float glidePercent(int n) { return float(n / kColumns - 3) * kPercentPerRow; }

    static eng::Scene* createScene();
    static LevelBallSort* create();
    bool init() override;
    void onKeyReleased(int keyCode) override;

    bool onTouchesBegan(eng::Touch* touch, eng::Event* event);
    // The level buttons' touch events; only "ended" acts.
    void onButtonClick(eng::UIButton* sender, int eventType);
    // 1.0 s after a level was chosen: the board, or the tutorial while it was never finished.
    void playLvl();
    void clickedSound();
    void menuCloseCallback();

    // ---- members (owned by the scene graph) ----
    eng::Sprite* background = nullptr;
    eng::Sprite* backBtn = nullptr;
    eng::Sprite* levelsTag = nullptr;
    eng::Sprite* panel = nullptr;
    eng::Sprite* themeBtn = nullptr;
    int rowStart = 0;
    int row = 0;
    int solvedCount = 0;
    eng::ScrollView* scrollView = nullptr;
    std::array<eng::UIButton*, kLevels> levelBtn{};
    std::array<eng::Sprite*, kLevels> levelArt{};
    std::array<eng::Label*, kLevels> levelNum{};

private:
    void openTheme();
    bool levelChosen = false;  // the grid is on its way to the board
};
