#pragma once
// A fade through a colour: the outgoing scene fades out to the colour during the first
// half, the incoming scene fades in from it during the second. Hand it to the director's
// replaceScene or pushScene.
#include <cstdint>

#include "engine/base/color.h"
#include "engine/scene/scene.h"

namespace eng {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::black());
    const char* typeName() const override { return "TransitionFade"; }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    double getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    float getProgress() const;  // 0..1
    Color3B getFadeColor() const { return color_; }
    // The scene shown now and the opacity of the colour over it.
    Scene* getSceneShown() const;
    std::uint8_t getOverlayOpacity() const;

    TransitionFade(float duration, Scene* in, Color3B color);

private:
    friend class Director;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    double duration_;
    double elapsed_ = 0;
    Color3B color_;
};

}  // namespace eng
