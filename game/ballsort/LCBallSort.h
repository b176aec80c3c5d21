#pragma once
#include "engine/scene/scene.h"

class LCBallSort : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LCBallSort* create();
    bool init() override;
};
