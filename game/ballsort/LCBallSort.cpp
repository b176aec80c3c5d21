#include "ballsort/LCBallSort.h"

#include "engine/base/log.h"

eng::Scene* LCBallSort::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (LCBallSort* layer = create()) scene->addChild(layer);
    return scene;
}

LCBallSort* LCBallSort::create() { return eng::createInit<LCBallSort>(); }

bool LCBallSort::init() {
    eng::log("LCBallSort: screen not built yet");
    return true;
}
