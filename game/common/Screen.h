#pragma once
// The skeleton every screen file repeats, written once: the scene factory, the touch listener
// wired to the screen's handlers and the end of a full screen's init (banner strip, squeeze,
// background stretch). game/README.md shows a screen file built on it.
#include "common/GameState.h"
#include "common/ScreenIdioms.h"
#include <functional>

#include "engine/base/log.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/scene.h"

namespace screen {

// A new scene holding a fresh T::create(); null (logged) when the layer's init fails, so the
// caller's scene change is refused and the player stays where input still works.
template <class T>
eng::Scene* sceneOf() {
    T* layer = T::create();
    if (!layer) {
        eng::log("a screen failed to build; staying on the running one");
        return nullptr;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

// A screen is live while its scene is the running one and no scene change is pending or
// fading away from it. A scene being left still runs until its fade ends, so its scheduled
// steps (an overlay, a reset, a popup) must check this before they start anything.
inline bool isLive(const eng::Node* node) {
    const eng::Director* d = eng::Director::getInstance();
    const eng::Scene* scene = node ? node->getScene() : nullptr;
    return scene && scene == d->getRunningScene() && !d->hasPendingSceneChange();
}

// Whether a step of `node`'s screen may start now: true while the screen is live; otherwise
// one log line naming `what`.
inline bool mayStart(const eng::Node* node, const char* what) {
    if (isLive(node)) return true;
    eng::log("%s: the screen is being left; not started", what);
    return false;
}

// `step`, run only while `node`'s screen is live (mayStart). Serves as an action's callback
// and as a timer's alike.
class LiveStep {
public:
    LiveStep(eng::Node* node, std::function<void()> step, const char* what)
        : node_(node), step_(std::move(step)), what_(what) {}
    void operator()() const {
        if (mayStart(node_, what_)) step_();
    }
    void operator()(float) const { (*this)(); }

private:
    eng::Node* node_;
    std::function<void()> step_;
    const char* what_;
};

inline LiveStep whenLive(eng::Node* node, std::function<void()> step, const char* what) {
    return LiveStep(node, std::move(step), what);
}

// The screen's one-by-one touch listener (claims, does not swallow). It calls T's
// onTouchesBegan, onTouchesMoved and onTouchesEnded, taking (Touch*) or (Touch*, Event*); a
// screen without moved or ended handlers gets ones that only store the touch point. A
// screen's onTouchesCancelled, when it has one, hears a held touch that input going off ended.
template <class T>
eng::TouchListener* listen(T* layer) {
    auto began = [layer](eng::Touch* t) -> bool {
        if constexpr (requires { layer->onTouchesBegan(t, nullptr); })
            return layer->onTouchesBegan(t, nullptr);
        else
            return layer->onTouchesBegan(t);
    };
    auto moved = [layer](eng::Touch* t) {
        if constexpr (requires { layer->onTouchesMoved(t, nullptr); })
            layer->onTouchesMoved(t, nullptr);
        else if constexpr (requires { layer->onTouchesMoved(t); })
            layer->onTouchesMoved(t);
        else
            idioms::storeLocation(layer, t);
    };
    auto ended = [layer](eng::Touch* t) {
        if constexpr (requires { layer->onTouchesEnded(t, nullptr); })
            layer->onTouchesEnded(t, nullptr);
        else if constexpr (requires { layer->onTouchesEnded(t); })
            layer->onTouchesEnded(t);
        else
            idioms::storeLocation(layer, t);
    };
    std::function<void(eng::Touch*)> cancelled;
    if constexpr (requires(eng::Touch* t) { layer->onTouchesCancelled(t, nullptr); })
        cancelled = [layer](eng::Touch* t) { layer->onTouchesCancelled(t, nullptr); };
    else if constexpr (requires(eng::Touch* t) { layer->onTouchesCancelled(t); })
        cancelled = [layer](eng::Touch* t) { layer->onTouchesCancelled(t); };
    return idioms::listenTouches(layer, began, moved, ended, cancelled);
}

// How a full screen's init ends.
struct Finish {
    eng::Node* background = nullptr;  // stretched to make up for the squeeze (null: none)
    float phoneY = 1.f;
    float tallY = 1.f;
    bool multiplyStretch = false;     // multiply the background's Y scale instead of setting it
    idioms::Banner banner{};
    bool storeStrip = true;           // the strip becomes clrLyr
    bool squeeze = true;
    bool multiplySqueeze = false;     // multiply the layer's Y scale instead of setting it
};

// The banner strip, then the squeeze, then the background stretch. Returns the strip.
inline eng::ColorLayer* finish(eng::Layer* layer, const Finish& f = {}) {
    eng::ColorLayer* strip = idioms::bannerStrip(layer, f.banner);
    if (f.storeStrip) clrLyr = strip;
    if (f.squeeze) idioms::squeeze(layer, f.multiplySqueeze);
    if (f.background) idioms::stretchBackground(f.background, f.phoneY, f.tallY, f.multiplyStretch);
    return strip;
}

}  // namespace screen
