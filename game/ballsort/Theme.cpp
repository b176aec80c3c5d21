#include "ballsort/Theme.h"

#include "engine/base/log.h"

eng::Scene* Theme::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (Theme* layer = create()) scene->addChild(layer);
    return scene;
}

Theme* Theme::create() { return eng::createInit<Theme>(); }

bool Theme::init() {
    eng::log("Theme: screen not built yet");
    return true;
}
