#include "app/MainScreen.h"

#include "common/GameState.h"

eng::Scene* MainScreen::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(MainScreen::create());
    return scene;
}

MainScreen* MainScreen::create() { return eng::createInit<MainScreen>(); }

bool MainScreen::init() {
    isPushScene = true;
    isBallSort = isBlockMovePzl = isSudoku = isNumberPzl = false;
    return true;
}
