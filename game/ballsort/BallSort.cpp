#include "ballsort/BallSort.h"

#include "engine/base/log.h"

eng::Scene* BallSort::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (BallSort* layer = create()) scene->addChild(layer);
    return scene;
}

BallSort* BallSort::create() { return eng::createInit<BallSort>(); }

bool BallSort::init() {
    eng::log("BallSort: screen not built yet");
    return true;
}
