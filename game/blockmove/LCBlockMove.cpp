#include "blockmove/LCBlockMove.h"

#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMoveRules.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LevelBlockMove.h"
#include "blockmove/LevelMainBlockMove.h"
#include "common/GameState.h"
#include "common/LevelProgress.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/particle_system.h"

namespace {

const eng::Color3B kBlack(0, 0, 0);
const eng::Color3B kBestRed(168, 40, 43);

}  // namespace

int LCBlockMove::starsFor(int moves, int par) {
    if (moves <= par) return 3;
    if (moves <= par + 4) return 2;
    return 1;
}

eng::Scene* LCBlockMove::createScene() { return screen::sceneOf<LCBlockMove>(); }

LCBlockMove* LCBlockMove::create() { return eng::createInit<LCBlockMove>(); }

bool LCBlockMove::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::SettingsStore& store = eng::SettingsStore::shared();

    isPushScene = true;
    writeMaxLvl();
    if (store.getBool(bmkeys::kNoAdShow)) {
        store.setBool(bmkeys::kNoAdShow, false);
        store.flush();
    }

    idioms::inputOff(this, idioms::kBoth);
    scheduleOnce(&LCBlockMove::keyBackStart, 1.0f);

    dimmer = idioms::addDimmer(this);

    panel = eng::Sprite::create("lvl_c_pop.png");
    panel->setPosition(384, 600);
    panel->setScale(0.f);
    addChild(panel, 0);
    const eng::Size ps = panel->getContentSize();

    bestBox = eng::Sprite::create("mbc_best_box.png");
    bestBox->setPosition(ps.width * 0.5f, 250);
    panel->addChild(bestBox, 0);
    const eng::Size bs = bestBox->getContentSize();

    bestLabel = eng::Label::create("BEST : " + std::to_string(best), idioms::kFont, 45);
    bestLabel->setColor(kBestRed);
    bestLabel->setPosition(bs.width * 0.5f, bs.height * 0.5f - 2);
    bestLabel->setScale(0.f);
    bestBox->addChild(bestLabel, 0);

    levelLabel = eng::Label::create("LEVEL : " + std::to_string(whichSubLevel + 1), idioms::kFont, 45);
    levelLabel->setColor(kBlack);
    levelLabel->setPosition(ps.width * 0.5f, 320);
    levelLabel->setScale(0.f);
    panel->addChild(levelLabel, 0);

    message = eng::Label::create("WELL DONE! KEEP GOING..", idioms::kFont, 32);
    message->setColor(kBlack);
    message->setPosition(ps.width * 0.5f, 180);
    message->setScale(0.f);
    panel->addChild(message, 0);

    for (starIndex = 0; starIndex < kMaxStars; ++starIndex) {
        eng::Sprite* shadow = eng::Sprite::create("mbc_star_1_shadow.png");
        shadow->setPosition(starIndex == 1 ? eng::Vec2(330, 470) : eng::Vec2(190 + 140 * starIndex, 420));
        panel->addChild(shadow, 0);
        starShadow[starIndex] = shadow;

        eng::Sprite* fill = eng::Sprite::create("mbc_star_1.png");
        const eng::Size ss = shadow->getContentSize();
        fill->setPosition(ss.width / 2, ss.height / 2);
        fill->setScale(0.f);
        shadow->addChild(fill, 0);
        starFill[starIndex] = fill;
    }

    nextBtn = eng::Sprite::create("mbc_next_btn.png");
    nextBtn->setPosition(497, 265);
    nextBtn->setScale(0.f);
    menuBtn = eng::Sprite::create("mbc_menu_btn.png");
    menuBtn->setPosition(271, nextBtn->getPositionY());
    menuBtn->setScale(0.f);
    addChild(menuBtn, 0);
    addChild(nextBtn, 0);

    particles = eng::ParticleSystemQuad::create("full_particle.plist");
    particles->setPosition(win.width / 2, win.height / 2);
    particles->setScale(1.f);
    addChild(particles, 1000);

    idioms::stamp(panel, 0.3f);

    stars = starsFor(currentBest, best);
    for (starIndex = 0; starIndex < stars; ++starIndex) idioms::stamp(starFill[starIndex], 0.5f + 0.2f * starIndex);
    currentBest = stars;

    const float labelsAt = stars == 3 ? 1.1f : 0.9f;
    idioms::stamp(levelLabel, labelsAt);
    idioms::stamp(bestLabel, labelsAt + 0.2f);
    idioms::stamp(message, labelsAt + 0.4f);

    idioms::playEffect(stars == 3 ? "win_contest_music.mp3" : "level_complete.mp3");

    // The best stars are only ever raised.
    if (storedStars(whichLevel, whichSubLevel) < stars) {
        store.setInt(bmkeys::star(whichLevel, whichSubLevel), stars);
        store.flush();
    }
    progress::apply(bmkeys::crntLvl(whichLevel), bmrules::packSize(whichLevel), whichSubLevel);

    idioms::stamp(menuBtn, 1.5f - 0.1f * float(4 - stars));
    idioms::stamp(nextBtn, 1.7f - 0.1f * float(4 - stars));

    particles->resetSystem();
    screen::listen(this);
    setScale(1.1f);
    return true;
}

void LCBlockMove::keyBackStart() {
    // Input belongs to the screen the player is on.
    if (!screen::mayStart(this, "LCBlockMove: input on")) return;
    idioms::inputOn(this, idioms::kBoth);
}

void LCBlockMove::clickedSound() { idioms::playEffect(idioms::kTapSound); }

void LCBlockMove::menuCloseCallback() { eng::Director::getInstance()->stopAnimation(); }

bool LCBlockMove::leaveTo(eng::Scene* (*next)()) {
    // Off before the next screen is built: its init may switch input on again.
    idioms::inputOff(this, idioms::kBoth);
    eng::Scene* scene = next();
    if (!scene) {
        idioms::inputOn(this, idioms::kBoth);  // stays, with input
        return false;
    }
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, scene));
    return true;
}

bool LCBlockMove::onTouchesBegan(eng::Touch* touch, eng::Event*) {
    idioms::storeLocation(this, touch);
    if (!eng::EventDispatcher::shared().isEnabled()) return true;

    const idioms::Press press{.wait = 3.0f};
    if (idioms::hitButton(menuBtn, location, idioms::BusyTest::NoAction)) {
        idioms::press(menuBtn, press);
        leaveTo(&LevelBlockMove::createScene);
    } else if (idioms::hitButton(nextBtn, location, idioms::BusyTest::NoAction)) {
        idioms::press(nextBtn, press);
        ++whichSubLevel;
        // The next board, or the pack menu after the pack's last level.
        if (!leaveTo(whichSubLevel < bmrules::packSize(whichLevel) ? &BlockMovePzl::createScene
                                                                   : &LevelMainBlockMove::createScene))
            --whichSubLevel;
    }
    return true;
}

void LCBlockMove::onTouchesMoved(eng::Touch* touch, eng::Event*) { idioms::storeLocation(this, touch); }

void LCBlockMove::onTouchesEnded(eng::Touch* touch, eng::Event*) { idioms::storeLocation(this, touch); }

void LCBlockMove::onKeyReleased(int keyCode) {
    if (keyCode != eng::keycode::kBack) return;
    setKeypadEnabled(false);
    eng::Director::getInstance()->replaceScene(LevelBlockMove::createScene());
}
