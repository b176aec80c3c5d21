#pragma once
#include "engine/scene/scene.h"

class BallSort : public eng::Layer {
public:
    static eng::Scene* createScene();
    static BallSort* create();
    bool init() override;
};
