#include "ballsort/LMBallSort.h"

#include "engine/base/log.h"

eng::Scene* LMBallSort::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (LMBallSort* layer = create()) scene->addChild(layer);
    return scene;
}

LMBallSort* LMBallSort::create() { return eng::createInit<LMBallSort>(); }

bool LMBallSort::init() {
    eng::log("LMBallSort: screen not built yet");
    return true;
}
