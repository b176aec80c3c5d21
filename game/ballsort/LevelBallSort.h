#pragma once
#include "engine/scene/scene.h"

class LevelBallSort : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LevelBallSort* create();
    bool init() override;
};
