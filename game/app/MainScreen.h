#pragma once
// The home menu.
#include "engine/scene/scene.h"

class MainScreen : public eng::Layer {
public:
    static eng::Scene* createScene();
    static MainScreen* create();
    bool init() override;
};
