#include "ballsort/Setting.h"

#include "engine/base/log.h"

eng::Scene* Setting::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (Setting* layer = create()) scene->addChild(layer);
    return scene;
}

Setting* Setting::create() { return eng::createInit<Setting>(); }

bool Setting::init() {
    eng::log("Setting: screen not built yet");
    return true;
}
