#pragma once
#include "engine/scene/scene.h"

class Theme : public eng::Layer {
public:
    static eng::Scene* createScene();
    static Theme* create();
    bool init() override;
};
