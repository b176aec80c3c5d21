#pragma once
// Pieces the random walks share: what a player could aim at, whether a screen has something
// open over it, the recording fake's video answers drawn per request, and the trail of the
// last steps a failing walk prints.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/WatchVideoOffer.h"
#include "engine/base/log.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/scene.h"
#include "services/JavaCalls.h"
#include "tests/harness/nodes.h"

namespace harness {

// The screen's own layer: the running scene's first child (during a fade: the incoming one).
inline eng::Node* screenLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

inline bool inTransition() {
    eng::Director* d = eng::Director::getInstance();
    return d->isInTransition() || d->hasPendingSceneChange();
}

inline bool onWindow(eng::Vec2 p) { return p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024; }

// The popups and overlays on `layer`: its children that are layers of their own (screens'
// popups derive from eng::Layer; the banner strip is a ColorLayer). Read by type name first,
// so a board of many sprites costs no casts.
inline std::vector<eng::Layer*> popupsOn(const eng::Node* layer) {
    std::vector<eng::Layer*> out;
    if (!layer) return out;
    for (eng::Node* child : layer->getChildren())
        if (std::strcmp(child->typeName(), "Layer") == 0)
            if (auto* l = dynamic_cast<eng::Layer*>(child)) out.push_back(l);
    return out;
}

// The first of `popups` of type T, or null.
template <class T>
T* among(const std::vector<eng::Layer*>& popups) {
    for (eng::Layer* l : popups)
        if (auto* t = dynamic_cast<T*>(l)) return t;
    return nullptr;
}

// The first popup of type T on `layer`, or null.
template <class T>
T* popupOn(const eng::Node* layer) {
    return among<T>(popupsOn(layer));
}

// A popup, an overlay or a watch-video offer on `layer`.
inline bool somethingOpenOn(const eng::Node* layer) {
    return layer && (idioms::WatchVideoOffer::isOpenOn(layer) || !popupsOn(layer).empty());
}

// Nodes a player could aim at: shown, with an area, their centre on the window.
inline std::vector<eng::Node*> tapTargets() {
    std::vector<eng::Node*> nodes, out;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return out;
    eng::collectDrawOrder(scene, nodes, true);
    for (eng::Node* n : nodes) {
        if (dynamic_cast<eng::Layer*>(n) || dynamic_cast<eng::Scene*>(n)) continue;
        const eng::Rect box = n->getBoundingBox();
        if (box.size.width <= 0 || box.size.height <= 0 || n->getScaleX() == 0 || n->getScaleY() == 0) continue;
        if (onWindow(windowCentre(n))) out.push_back(n);
    }
    return out;
}

// How long `screen` keeps input off after its fade has ended, at most: its entry delay (2 s for
// a screen the table does not know).
double entryDelay(const eng::Node* screen);

// What every walk checks once a frame besides its own rules: at most one popup or offer open
// on the running scene, and after each screen change input (the event dispatcher) comes back
// within the screen's entry delay. check() returns what broke, or an empty string.
class WalkInvariants {
public:
    // The longest a new screen may keep input off after its fade ends (and a frame's slack):
    // each screen's own entry delay (harness::entryDelay), or one `flat` delay for every screen.
    WalkInvariants() : delayFor_(entryDelay) {}
    explicit WalkInvariants(double flat) : entryDelay_(flat) {}

    std::string check() {
        eng::Director* d = eng::Director::getInstance();
        const double now = d->getTotalTime();
        const std::vector<eng::Node*> open = idioms::openPopupsOn(d->getRunningScene());
        if (open.size() > 1) {
            std::string names;
            for (const eng::Node* n : open) names += std::string(" ") + n->typeName();
            return "two popups or offers open at once:" + names;
        }
        if (inTransition()) {
            waiting_ = false;
            return {};
        }
        const eng::Node* layer = screenLayer();
        if (layer != screen_) {
            screen_ = layer;
            waiting_ = true;
            since_ = now;
            limit_ = delayFor_ ? delayFor_(layer) : entryDelay_;
        }
        if (waiting_ && eng::EventDispatcher::shared().isEnabled()) waiting_ = false;
        if (waiting_ && now - since_ > limit_ + 1.0 / 30)
            return std::string("input did not come back within ") + std::to_string(limit_) + " s on " +
                   (layer ? layer->typeName() : "no screen");
        return {};
    }

private:
    double entryDelay_ = 0;
    std::function<double(const eng::Node*)> delayFor_;
    const eng::Node* screen_ = nullptr;
    bool waiting_ = false;
    double since_ = 0, limit_ = 0;
};

// The walk's seed: BW_WALK_SEED picks another walk (for exploring); the default one is checked.
inline unsigned walkSeed(unsigned fallback) {
    const char* s = std::getenv("BW_WALK_SEED");
    return s ? unsigned(std::strtoul(s, nullptr, 10)) : fallback;
}

// A walk's seed list: BW_WALK_SEED alone when it is set (for exploring), else `checked`.
inline std::vector<unsigned> walkSeeds(std::vector<unsigned> checked) {
    if (std::getenv("BW_WALK_SEED")) return {walkSeed(0)};
    return checked;
}

// The last steps of a walk, printed when it fails; BW_WALK_TRACE prints every step.
class Trail {
public:
    explicit Trail(std::size_t keep = 30) : keep_(keep) {}
    void add(const std::string& line) {
        lines_.push_back(line);
        if (std::getenv("BW_WALK_TRACE")) std::printf("%s\n", line.c_str());
        if (lines_.size() > keep_) lines_.pop_front();
    }
    std::string text() const {
        std::string out;
        for (const std::string& line : lines_) out += line + "\n";
        return out;
    }

private:
    std::size_t keep_;
    std::deque<std::string> lines_;
};

// Answers the rewarded videos of the recording fake one request at a time: after each request
// the next one's answer is drawn again (earned, not completed, no video to show, or shown with
// no result ever). The engine log is read once a step: call step() there, then clear the log.
class VideoDice {
public:
    enum class Outcome { Earned, NotCompleted, Unavailable, NoResult };

    VideoDice(FakeJavaCalls& java, std::mt19937& rng) : java_(java), rng_(rng) { draw(); }

    // Counts what the log shows since the last call and draws the next answer when a request
    // was made. Returns a line for the trail, or an empty one.
    std::string step() {
        earned += eng::logs::count("Reward Complated");
        refused += eng::logs::count("Reward UnComplated");
        const std::size_t asked = eng::logs::count("java call showRewardAd");
        if (asked == 0) return {};
        requests += asked;
        const char* was = name(next_);
        draw();
        return std::string("(video asked: ") + was + "; the next one: " + name(next_) + ")";
    }

    static const char* name(Outcome o) {
        switch (o) {
        case Outcome::Earned: return "earned";
        case Outcome::NotCompleted: return "not completed";
        case Outcome::Unavailable: return "no video";
        case Outcome::NoResult: return "no result";
        }
        return "?";
    }

    std::size_t requests = 0, earned = 0, refused = 0;

private:
    void draw() {
        const unsigned r = rng_() % 20;
        next_ = r < 10 ? Outcome::Earned : r < 16 ? Outcome::NotCompleted : r < 18 ? Outcome::Unavailable : Outcome::NoResult;
        const int frames = 1 + int(rng_() % 240);
        switch (next_) {
        case Outcome::Earned:
            java_.script("showRewardAd", FakeJavaCalls::Answer::True);
            java_.thenReport("showRewardAd", FakeJavaCalls::Report::Earned, frames);
            break;
        case Outcome::NotCompleted:
            java_.script("showRewardAd", FakeJavaCalls::Answer::True);
            java_.thenReport("showRewardAd", FakeJavaCalls::Report::NotCompleted, frames);
            break;
        case Outcome::Unavailable:
            java_.script("showRewardAd", FakeJavaCalls::Answer::False);
            java_.thenReport("showRewardAd", FakeJavaCalls::Report::None, 0);
            break;
        case Outcome::NoResult:
            java_.script("showRewardAd", FakeJavaCalls::Answer::True);
            java_.thenReport("showRewardAd", FakeJavaCalls::Report::None, 0);
            break;
        }
    }

    FakeJavaCalls& java_;
    std::mt19937& rng_;
    Outcome next_ = Outcome::Earned;
};

}  // namespace harness
