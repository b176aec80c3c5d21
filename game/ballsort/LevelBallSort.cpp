#include "ballsort/LevelBallSort.h"

#include "engine/base/log.h"

eng::Scene* LevelBallSort::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (LevelBallSort* layer = create()) scene->addChild(layer);
    return scene;
}

LevelBallSort* LevelBallSort::create() { return eng::createInit<LevelBallSort>(); }

bool LevelBallSort::init() {
    eng::log("LevelBallSort: screen not built yet");
    return true;
}
