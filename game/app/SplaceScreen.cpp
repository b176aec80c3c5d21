#include "app/SplaceScreen.h"

#include "app/MainScreen.h"
#include "common/Design.h"
#include "common/GameState.h"
#include "engine/platform/audio.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/director.h"
#include "engine/runtime/transition.h"
#include "engine/scene/sprite.h"
#include "services/NativeAdNetwork.h"

eng::Scene* SplaceScreen::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(SplaceScreen::create());
    return scene;
}

SplaceScreen* SplaceScreen::create() { return eng::createInit<SplaceScreen>(); }

bool SplaceScreen::init() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    launchPicture_ = eng::Sprite::create("LaunchScreenBackground.png");
    launchPicture_->setPosition(win.width / 2, win.height / 2);
    launchPicture_->setScale(designX(1), Scale_XY * designY(1));
    addChild(launchPicture_, 0);

    Load_Spine_Data();

    scheduleOnce(&SplaceScreen::setPackageName, 2.0f);
    scheduleOnce(&SplaceScreen::gotoHome, 4.5f);

    if (isIphone)
        setScale(1.11f);
    else if (isIphoneX)
        setScale(1.32f);
    return true;
}

void SplaceScreen::Load_Spine_Data() {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    if (!store.getBool("Launch")) {
        store.setBool("Launch", true);
        store.setInt("globleHint", 10);
        store.setInt("globleBlockRemover", 5);
        store.setInt("gHintNum", 5);
        store.setBool("isMusic", true);
        store.setBool("isSFX", true);
        for (int pack = 0; pack < 3; ++pack) store.setBool("gBMPisLvlOpen_" + std::to_string(pack), true);
    }
    store.flush();

    MUSIC = store.getBool("isMusic");
    SFX = store.getBool("isSFX");

    eng::Audio::shared().playBackgroundMusic("bg_snd_wrd_cnt.mp3", true);
    eng::Audio::shared().setBackgroundMusicVolume(0.f);
}

void SplaceScreen::setPackageName(float) { NativeAdNetwork::getInstance()->AndroidRewardAdLoad(); }

void SplaceScreen::gotoHome(float) {
    NativeAdNetwork::getInstance()->rewardAdResult = 0;
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, MainScreen::createScene()));
}
