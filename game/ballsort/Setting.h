#pragma once
#include "engine/scene/scene.h"

class Setting : public eng::Layer {
public:
    static eng::Scene* createScene();
    static Setting* create();
    bool init() override;
};
