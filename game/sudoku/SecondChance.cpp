#include "sudoku/SecondChance.h"

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "services/RewardPoll.h"
#include "sudoku/Sudoku.h"

namespace {

constexpr const char* kFont = "Jellee-Roman.ttf";

eng::Label* addLabel(eng::Node* panel, const char* text, float size, eng::Vec2 at) {
    eng::Label* l = eng::Label::create(text, kFont, size, eng::Size(), eng::TextHAlignment::Center);
    l->setPosition(at);
    l->setScale(0.f);
    panel->addChild(l, 0);
    return l;
}

}  // namespace

eng::Scene* SecondChance::createScene() { return screen::sceneOf<SecondChance>(); }

SecondChance* SecondChance::create() { return eng::createInit<SecondChance>(); }

bool SecondChance::init() {
    if (!eng::Layer::init()) return false;
    isPushScene = true;
    idioms::playEffect("level fail_final.mp3");

    dimmer = idioms::addDimmer(this);

    panel = idioms::addSprite(this, "lvl_faile_pop.png", {384, 620});
    const eng::Size ps = panel->getContentSize();

    title = idioms::addSprite(panel, "cr_out_of_move_tag.png", {ps.width / 2, ps.height - 195});

    heading = addLabel(panel, "UPSS!..", 70, {ps.width / 2, 460});
    question = addLabel(panel, "Would you like to have\nextra moves?", 45, {ps.width / 2, 350});

    for (int i = 0; i < 2; ++i)
        button[i] = idioms::addSprite(this, "another_chance_btn_" + std::to_string(i) + ".png", {384, 430.f - 110.f * i});

    idioms::stamp(panel, 0.3f);
    idioms::stamp(heading, 0.6f);
    idioms::stamp(question, 0.9f);
    for (int i = 0; i < 2; ++i) idioms::stamp(button[i], 1.2f + 1.0f * i);

    screen::listen(this);
    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce(&SecondChance::keyBackStart, 1.0f);
    return true;
}

void SecondChance::keyBackStart() { idioms::inputOn(this, idioms::kBoth); }

void SecondChance::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void SecondChance::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }

void SecondChance::newBoard(bool fade) {
    idioms::leaveFor(this, Sudoku::createScene(), fade ? 1.0f : 0.f, idioms::kBoth);
}

bool SecondChance::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    using idioms::BusyTest;
    if (idioms::hitButton(button[kDecline], location, BusyTest::NoAction)) {
        idioms::press(button[kDecline], {.wait = 1.0f});
        scheduleOnce(screen::whenLive(this, [this] { newBoard(true); }, "Sudoku new board"), 1.0f, "SecondChance.decline");
    } else if (idioms::hitButton(button[kWatch], location, BusyTest::NoAction)) {
        idioms::inputOff(this, idioms::kBoth);
        idioms::press(button[kWatch], {.wait = 0.5f}, {}, [this] {
            RewardPoll::start(
                this,
                [this] {
                    button[kWatch]->setOpacity(100);
                    idioms::inputOff(this, idioms::kBoth);
                    scheduleOnce(screen::whenLive(this, [this] { closeShop(); }, "Extra-moves popup close"), 0.5f,
                                 "SecondChance.close");
                },
                [this] {
                    button[kWatch]->setOpacity(255);
                    newBoard(true);
                });
        });
    }
    return true;
}

void SecondChance::closeShop() {
    idioms::closePopup(this, panel, {button[kWatch], button[kDecline]},
                       {.a = 0.1f, .b = 0.1f, .r = 0.4f, .buttonWait = 0.1f}, [] {
                           eng::SettingsStore& store = eng::SettingsStore::shared();
                           store.setBool("isSecondChance", true);
                           store.flush();
                       });
}

void SecondChance::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack) return;
    newBoard(false);
}
