#pragma once
// The Sudoku difficulty popup: Easy, Medium and Hard over the home menu or the running board.
// A difficulty replaces the scene (1.0 s fade) by a new board, or by the rules screen until
// the player has passed it once; the close button and Back pop the popup out.
#include <array>
#include <string>

#include "engine/scene/scene.h"

namespace eng {
class Event;
class Sprite;
class Touch;
}  // namespace eng

class LMSudoku : public eng::Layer {
public:
    static constexpr int kModes = 3;

    static eng::Scene* createScene();
    static LMSudoku* create();
    bool init() override;

    bool onTouchesBegan(eng::Touch* touch, eng::Event* event);
    void onKeyReleased(int keyCode) override;
    void closePause();
    void playLvl();
    void clickedSound();
    // The one-shot timer of a chosen difficulty (playLvl 1.0 s after the tap).
    static inline const std::string kPlayLvl = "playLvl";

    // ---- members (owned by the scene graph) ----
    eng::Sprite* dimmer = nullptr;  // 255 idle, 254 once Back has started the close
    eng::Sprite* panel = nullptr;
    eng::Sprite* title = nullptr;
    std::array<eng::Sprite*, kModes> modeBtn{};
    eng::Sprite* closeBtn = nullptr;
};

// The home menu's holder of the popup; nothing reads it.
extern LMSudoku* lms;
