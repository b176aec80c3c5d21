#include "sudoku/LMSudoku.h"

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuInfo.h"

LMSudoku* lms = nullptr;

namespace {

}  // namespace

eng::Scene* LMSudoku::createScene() { return screen::sceneOf<LMSudoku>(); }

LMSudoku* LMSudoku::create() { return eng::createInit<LMSudoku>(); }

bool LMSudoku::init() {
    if (!eng::Layer::init()) return false;
    idioms::beginPopup();

    dimmer = idioms::addDimmer(this);
    panel = idioms::addSprite(this, "sm_game_mode_pop.png", {384, 580}, 0, 0.f);
    title = idioms::addSprite(panel, "s_game_mode_tag.png", {300, 565}, 0, 1.f);
    for (int i = 0; i < kModes; ++i)
        modeBtn[i] = idioms::addSprite(this, "s_mode_" + std::to_string(i) + ".png", {384, 700.f - 160.f * i}, 0, 0.f);
    closeBtn = idioms::addSprite(this, "unlock_close_button.png", {670, 800}, 0, 0.f);

    idioms::popIn(panel, 0.3f);
    for (eng::Sprite* b : modeBtn) idioms::popIn(b, 0.3f);
    idioms::popIn(closeBtn, 0.3f);

    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce([this](float) { idioms::inputOn(this, idioms::kBoth); }, 0.8f, "LMSudoku.entry");

    setScale(isPad ? 1.3f : 1.15f);
    return true;
}

void LMSudoku::clickedSound() { idioms::playEffect(idioms::kTapSound); }

bool LMSudoku::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    using idioms::BusyTest;
    if (idioms::hitButton(closeBtn, location, BusyTest::NoAction)) {
        idioms::inputOff(this, idioms::kDispatcher);
        idioms::press(closeBtn, {.wait = 1.0f}, [this] { closePause(); });
    }
    // Every mode under the touch answers: the buttons do not overlap.
    for (int i = 0; i < kModes; ++i) {
        if (!idioms::hitButton(modeBtn[i], location, BusyTest::NoAction)) continue;
        idioms::press(modeBtn[i], {.wait = 2.0f});
        idioms::inputOff(this, idioms::kDispatcher);
        whichLevel = i;
        scheduleOnce(screen::whenLive(this, [this] { playLvl(); }, "Sudoku difficulty"), 1.0f, kPlayLvl);
    }
    return true;
}

void LMSudoku::playLvl() {
    eng::Scene* next = eng::SettingsStore::shared().getBool("isSudokuIntroDone") ? Sudoku::createScene()
                                                                                  : SudokuInfo::createScene();
    idioms::leaveFor(this, next);
}

void LMSudoku::onKeyReleased(int keyCode) {
    if (!idioms::popupBackAllowed(keyCode, dimmer)) return;
    dimmer->setOpacity(idioms::kBusy);
    idioms::inputOff(this, idioms::kBoth);
    closePause();
}

void LMSudoku::closePause() {
    std::vector<eng::Node*> buttons(modeBtn.begin(), modeBtn.end());
    idioms::closePopup(this, panel, buttons, {.a = 0.15f, .b = 0.2f, .r = 0.46f, .buttonWait = 0.1f});
}
