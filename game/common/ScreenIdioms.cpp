#include "common/ScreenIdioms.h"

#include <climits>

#include "common/GameState.h"
#include "common/Screen.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/audio.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/transition.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/particle_system.h"

namespace idioms {

namespace {

eng::Vec2 windowCentre() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return {win.width / 2, win.height / 2};
}

eng::Action* at0(std::uint8_t opacity) { return eng::FadeTo::create(0.f, opacity); }

}  // namespace

void playEffect(const char* sound) { eng::Audio::shared().playEffect(sound); }

// ---- input gate ----

void inputOff(eng::Layer* layer, unsigned which) {
    if (which & kDispatcher) eng::EventDispatcher::shared().setEnabled(false);
    if ((which & kBackKey) && layer) layer->setKeypadEnabled(false);
}

void inputOn(eng::Layer* layer, unsigned which) {
    if (which & kDispatcher) eng::EventDispatcher::shared().setEnabled(true);
    if ((which & kBackKey) && layer) layer->setKeypadEnabled(true);
}

void gateEntry(eng::Layer* layer, float delay, unsigned which) {
    isPushScene = true;
    inputOff(layer, which);
    layer->scheduleOnce([layer, which](float) {
        isPushScene = false;
        inputOn(layer, which);
    }, delay, kEntryGateKey);
}

eng::Vec2 storeLocation(const eng::Node* node, const eng::Touch* touch) {
    location = node->convertToNodeSpace(touch->getLocation());
    return location;
}

eng::TouchListener* listenTouches(eng::Node* node, std::function<bool(eng::Touch*)> began,
                                  std::function<void(eng::Touch*)> moved, std::function<void(eng::Touch*)> ended,
                                  std::function<void(eng::Touch*)> cancelled) {
    auto* l = eng::TouchListener::create();
    l->onTouchBegan = [began = std::move(began)](eng::Touch* t, eng::Event*) { return began ? began(t) : true; };
    if (moved) l->onTouchMoved = [moved = std::move(moved)](eng::Touch* t, eng::Event*) { moved(t); };
    if (ended) l->onTouchEnded = [ended = std::move(ended)](eng::Touch* t, eng::Event*) { ended(t); };
    if (cancelled)
        l->onTouchCancelled = [cancelled = std::move(cancelled)](eng::Touch* t, eng::Event*) { cancelled(t); };
    l->setSwallowTouches(false);
    eng::EventDispatcher::shared().addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

// ---- one popup at a time ----

void markPopup(eng::Node* popup) {
    if (popup) popup->setName(kPopupName);
}

namespace {
bool isPopupNode(const eng::Node* n) { return n->getName() == kPopupName || n->getName() == kOfferShieldName; }

void collectPopups(const eng::Node* node, std::vector<eng::Node*>& out) {
    for (eng::Node* child : node->getChildren()) {
        if (isPopupNode(child))
            out.push_back(child);
        else
            collectPopups(child, out);
    }
}
}  // namespace

std::vector<eng::Node*> openPopupsOn(const eng::Node* root) {
    std::vector<eng::Node*> out;
    if (root) collectPopups(root, out);
    return out;
}

bool popupOpen() { return !openPopupsOn(eng::Director::getInstance()->getRunningScene()).empty(); }

bool mayOpenPopup(const eng::Node* opener, const char* what, PushSceneFlag flag) {
    if (!screen::isLive(opener)) {
        eng::log("%s: refused, the screen is being left", what);
        return false;
    }
    const eng::Node* inside = nullptr;  // the popup the opener belongs to
    for (const eng::Node* n = opener; n && !inside; n = n->getParent())
        if (n->getName() == kPopupName) inside = n;
    if (!inside && isPushScene && flag == PushSceneFlag::Gates) {
        eng::log("%s: refused, isPushScene is set", what);
        return false;
    }
    for (const eng::Node* open : openPopupsOn(opener->getScene()))
        if (open != inside) {
            eng::log("%s: refused, a popup is open", what);
            return false;
        }
    return true;
}

bool mayOpenOnBoard(const eng::Node* board, const char* what, bool solved) {
    if (solved) {
        eng::log("%s: refused, the level is solved", what);
        return false;
    }
    return mayOpenPopup(board, what);
}

namespace {
bool somethingInTheWay(bool flagToo) { return (flagToo && isPushScene) || popupOpen(); }
}  // namespace

void openWhenClear(eng::Node* host, const std::string& key, const char* what, std::function<void()> open,
                   bool flagToo) {
    if (!somethingInTheWay(flagToo)) {
        open();
        return;
    }
    if (host->isScheduled(key)) return;  // already waiting
    eng::log("%s: waits for the popup to close", what);
    host->schedule([host, key, flagToo, open = std::move(open)](float) {
        if (somethingInTheWay(flagToo) || !screen::isLive(host)) return;
        host->unschedule(key);  // marks the watcher done; the scheduler drops it after this frame
        open();
    }, key);
}

// ---- busy opacity ----

bool takesTap(const eng::Node* button, BusyTest test) {
    if (!button) return false;
    const bool idle = button->getOpacity() == kIdle;
    const bool still = button->getNumberOfRunningActions() == 0;
    switch (test) {
    case BusyTest::Opacity: return idle;
    case BusyTest::NoAction: return still;
    case BusyTest::Both: return idle && still;
    }
    return false;
}

bool hitButton(const eng::Node* button, eng::Vec2 point, BusyTest test) {
    return button && button->getBoundingBox().containsPoint(point) && takesTap(button, test);
}

// ---- press animation ----

eng::Action* press(eng::Node* button, const Press& p, std::function<void()> action, std::function<void()> after) {
    if (p.sound) playEffect(kTapSound);
    std::vector<eng::Action*> steps;
    if (p.busy) steps.push_back(at0(kBusy));
    steps.push_back(eng::ScaleTo::create(p.step, p.to));
    steps.push_back(eng::ScaleTo::create(p.step, p.back));
    if (action && !p.atOnce) steps.push_back(eng::CallFunc::create(action));
    if (p.busy && p.restore == Restore::BeforeWait) steps.push_back(at0(kIdle));
    if (p.wait > 0) steps.push_back(eng::DelayTime::create(p.wait));
    if (p.busy && p.restore == Restore::AfterWait) steps.push_back(at0(kIdle));
    if (after) steps.push_back(eng::CallFunc::create(std::move(after)));
    eng::Action* run = button->runAction(eng::Sequence::create(steps));
    if (action && p.atOnce) action();
    return run;
}

eng::Sprite* addSprite(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z, float scale) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

eng::ParticleSystemQuad* centreBurst(eng::Node* layer, int z) {
    eng::ParticleSystemQuad* p = eng::ParticleSystemQuad::create("full_particle.plist");
    p->setPosition(windowCentre());
    p->setScale(1.f);
    layer->addChild(p, z);
    p->resetSystem();
    return p;
}

// ---- leaving a screen ----

void leaveFor(eng::Layer* layer, eng::Scene* next, float fade, unsigned which) {
    if (!next) {
        eng::log("leaveFor: no screen to go to; staying");
        inputOn(layer, which);
        return;
    }
    inputOff(layer, which);
    eng::Director::getInstance()->replaceScene(fade > 0 ? eng::TransitionFade::create(fade, next) : next);
}

// ---- pop-in, pop-out, stamp ----

eng::Action* popIn(eng::Node* node, float delay, float settle, float grow, float peak) {
    node->setScale(0.f);
    return node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::ScaleTo::create(grow, peak),
                                                 eng::ScaleTo::create(settle, 1.f)));
}

eng::Action* popOut(eng::Node* node, float delay, float shrink, float grow) {
    return node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::ScaleTo::create(grow, 1.1f),
                                                 eng::ScaleTo::create(shrink, 0.f)));
}

eng::Action* stamp(eng::Node* node, float delay, float peak, float settle) {
    node->setScale(0.f);
    return node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::ScaleTo::create(0.f, peak),
                                                 eng::ScaleTo::create(settle, 1.f)));
}

// ---- popup close ----

void popupClosed(eng::Layer* popup) {
    isPushScene = false;
    inputOn(popup, kBoth);
}

void closePopup(eng::Layer* popup, eng::Node* panel, const std::vector<eng::Node*>& buttons, const PopupClose& c,
                std::function<void()> onClosed) {
    if (c.sound) playEffect(kPopBackSound);
    if (panel) popOut(panel, c.a, c.b);
    for (eng::Node* button : buttons)
        if (button) popOut(button, c.buttonWait, c.b);
    popup->runAction(eng::Sequence::create(eng::DelayTime::create(c.r), eng::CallFunc::create([popup, onClosed] {
                                               popupClosed(popup);
                                               if (onClosed) onClosed();
                                           }),
                                           eng::RemoveSelf::create(true)));
}

// ---- popup construction ----

void beginPopup(bool openSound) {
    isPushScene = true;
    if (openSound) playEffect(kPopOpenSound);
}

eng::Sprite* addDimmer(eng::Node* popup, int z) {
    eng::Sprite* dimmer = eng::Sprite::create(kBlankPicture);
    dimmer->setPosition(windowCentre());
    dimmer->setScale(2.f);
    popup->addChild(dimmer, z);
    return dimmer;
}

bool popupBackAllowed(int keyCode, const eng::Node* dimmer) {
    return keyCode == eng::keycode::kBack && isPushScene && dimmer && dimmer->getOpacity() == kIdle;
}

// ---- popup pause protocol ----

void watchPopupClose(eng::Node* host, std::function<void()> onClosed, const std::string& key) {
    host->schedule([host, onClosed = std::move(onClosed), key](float) {
        if (isPushScene) return;
        // Unscheduling destroys this callback: keep what the rest needs.
        std::function<void()> fn = onClosed;
        host->unschedule(key);
        if (fn) fn();
    }, key);
}

// ---- reward flight ----

int rewardFlight(eng::Node* host, const RewardFlight& f) {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    int stock = store.getInt(f.key);
    if (stock < 0) {
        eng::log("rewardFlight: stored %s was %d, counted as 0", f.key.c_str(), stock);
        stock = 0;
    }
    stock = f.amount > 0 && stock > INT_MAX - f.amount ? INT_MAX : stock + f.amount;
    store.setInt(f.key, stock);
    store.flush();

    if (f.stockButton)
        f.stockButton->runAction(eng::Sequence::create(eng::DelayTime::create(2.0f), at0(kIdle)));
    if (f.icon) {
        eng::Vec2 target = f.icon->getPosition();
        if (f.stockButton) {
            target = f.stockButton->getPosition();
            // Buttons and icons normally share the layer; otherwise land on the same window point.
            if (f.stockButton->getParent() != f.icon->getParent() && f.stockButton->getParent() && f.icon->getParent())
                target = f.icon->getParent()->convertToNodeSpace(f.stockButton->getParent()->convertToWorldSpace(target));
        }
        f.icon->runAction(eng::Sequence::create(
            eng::Place::create(windowCentre()), eng::Show::create(), eng::ScaleTo::create(0.2f, 1.2f),
            eng::ScaleTo::create(0.2f, 1.f), eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.f),
            eng::MoveTo::create(1.0f, target), eng::Hide::create()));
    }
    eng::Node* badge = f.badge;
    eng::Label* label = f.label;
    std::string key = f.key;
    std::function<void(int)> onLanded = f.onLanded;
    host->runAction(eng::Sequence::create(eng::DelayTime::create(kFlightLanding), eng::CallFunc::create([=] {
        const int now = eng::SettingsStore::shared().getInt(key);
        if (badge) badge->setScale(1.f);
        playEffect(kCollectSound);
        if (label) label->setText(std::to_string(now));
        if (onLanded) onLanded(now);
    })));
    return stock;
}

// ---- device squeeze and banner strip ----

Device device() {
    // A process that launched on both classes keeps both flags; the phone wins, as on the splash.
    if (isIphone) return Device::Phone;
    if (isIphoneX) return Device::TallPhone;
    return Device::Other;
}

float squeezeY() {
    switch (device()) {
    case Device::Phone: return 0.76f;
    case Device::TallPhone: return 0.63f;
    case Device::Other: break;
    }
    return 1.f;
}

void squeeze(eng::Node* layer, bool multiply) {
    if (device() == Device::Other) return;
    if (multiply)
        layer->setScaleY(layer->getScaleY() * squeezeY());
    else
        layer->setScale(1.f, squeezeY());
}

void stretchBackground(eng::Node* background, float phoneY, float tallY, bool multiply) {
    float y = 1.f;
    switch (device()) {
    case Device::Phone: y = phoneY; break;
    case Device::TallPhone: y = tallY; break;
    case Device::Other: return;
    }
    background->setScaleY(multiply ? background->getScaleY() * y : y);
}

eng::ColorLayer* bannerStrip(eng::Node* layer, const Banner& b) {
    const bool tall = device() == Device::TallPhone;
    const float width = eng::Director::getInstance()->getWinSize().width;
    eng::ColorLayer* strip = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255), width, tall ? 193.f : 135.f);
    strip->setScaleX(b.shown ? 2.f : 0.f);
    layer->addChild(strip, b.z);
    strip->setGlobalZOrder(b.globalZ);
    strip->setPositionY(strip->getPositionY() - (tall ? b.dropTall : b.dropPhone));
    return strip;
}

}  // namespace idioms
