#pragma once
// The first scene: the launch picture, the first-launch defaults, the background music, the
// start of the rewarded-video service and the hand-over to the home menu.
#include "engine/scene/scene.h"

namespace eng {
class Sprite;
}

class SplaceScreen : public eng::Layer {
public:
    static eng::Scene* createScene();
    static SplaceScreen* create();
    bool init() override;

    void Load_Spine_Data();
    void setPackageName(float dt);
    void gotoHome(float dt);

private:
    eng::Sprite* launchPicture_ = nullptr;
};
