#pragma once
#include "engine/scene/scene.h"

class LMBallSort : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LMBallSort* create();
    bool init() override;
};
