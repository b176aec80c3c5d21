#include "engine/runtime/transition.h"

#include <algorithm>
#include <cmath>

namespace eng {

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    auto* t = new TransitionFade(duration, scene, color);
    t->autorelease();
    return t;
}

TransitionFade::TransitionFade(float duration, Scene* in, Color3B color)
    : in_(in), duration_(duration > 0 ? duration : 0), color_(color) {}

float TransitionFade::getProgress() const {
    if (duration_ <= 0) return 1.f;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

Scene* TransitionFade::getSceneShown() const {
    return getProgress() < 0.5f && out_ ? out_.get() : in_.get();
}

std::uint8_t TransitionFade::getOverlayOpacity() const {
    const float p = getProgress();
    const float a = p < 0.5f ? p * 2.f : (1.f - p) * 2.f;
    return static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
}

}  // namespace eng
