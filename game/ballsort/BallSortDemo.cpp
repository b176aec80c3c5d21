#include "ballsort/BallSortDemo.h"

#include "engine/base/log.h"

eng::Scene* BallSortDemo::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (BallSortDemo* layer = create()) scene->addChild(layer);
    return scene;
}

BallSortDemo* BallSortDemo::create() { return eng::createInit<BallSortDemo>(); }

bool BallSortDemo::init() {
    eng::log("BallSortDemo: screen not built yet");
    return true;
}
