#pragma once
#include "engine/scene/scene.h"

class BallSortDemo : public eng::Layer {
public:
    static eng::Scene* createScene();
    static BallSortDemo* create();
    bool init() override;
};
