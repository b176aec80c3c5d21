#include "common/WatchVideoOffer.h"

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/base/ref.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/menu.h"
#include "services/RewardPoll.h"

namespace idioms {

namespace {

constexpr int kShieldZ = 150;
constexpr int kPanelZ = 150;
constexpr int kButtonsZ = 250;

}  // namespace

// The shield's menu owns the offer's state: the offer lives exactly as long as its shield is
// on the screen (or the screen lives), and the item callbacks only hold weak references.
class OfferShield : public eng::Menu {
public:
    std::shared_ptr<WatchVideoOffer> offer;

protected:
    ~OfferShield() override {
        // The screen went away with the offer on it: whoever still holds the offer sees it gone.
        if (offer) offer->removed_ = true;
    }
};

WatchVideoOffer::~WatchVideoOffer() = default;

OfferSpec& applyNumbers(OfferSpec& layout, const OfferNumbers& n) {
    layout.panelIn = {n.p, 0.2f, 0.1f};
    layout.watchIn = layout.closeIn = {n.b, 0.2f, 0.1f};
    layout.s = n.s;
    layout.q = n.q;
    layout.u = n.u;
    layout.v = n.v;
    layout.w = n.w;
    return layout;
}

OfferSpec freeHintOffer(const std::string& pollKey) {
    OfferSpec layout;
    applyNumbers(layout, kNumberPuzzleFreeHint);
    layout.panel = {"exit_pop.png", {384, 650}};
    layout.panelChildren = {{"free_hint_tex.png", {300, 438}}, {"w_free_hint_tex.png", {300, 270}}};
    layout.watch = {"n_watch_video_btn.png", {384, 530}};
    layout.close = {"close_button.png", {685, 810}};
    layout.pollKey = pollKey;
    return layout;
}

bool WatchVideoOffer::isOpenOn(const eng::Node* host) { return host && host->getChildByName(kShieldName); }

std::shared_ptr<WatchVideoOffer> WatchVideoOffer::open(eng::Layer* host, const OfferSpec& layout,
                                                       OfferHandlers handlers) {
    if (!host) {
        eng::log("watch-video offer: no screen to open on");
        return nullptr;
    }
    if (isOpenOn(host)) {
        eng::log("watch-video offer: one is already open on this screen; the second is not opened");
        return nullptr;
    }
    std::shared_ptr<WatchVideoOffer> offer(new WatchVideoOffer());
    offer->host_ = host;
    offer->spec_ = layout;
    offer->handlers_ = std::move(handlers);
    offer->build(layout);
    return offer;
}

void WatchVideoOffer::build(const OfferSpec& layout) {
    if (layout.openSound) playEffect(kPopOpenSound);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    std::weak_ptr<WatchVideoOffer> weak = weak_from_this();

    // The shield: one item over everything, no callback; its menu swallows what it claims.
    eng::MenuItemImage* shieldItem = eng::MenuItemImage::create(kBlankPicture, kBlankPicture);
    shieldItem->setPosition(win.width / 2, win.height / 2);
    shieldItem->setScale(2.f, 2.f);
    auto* shield = eng::createInit<OfferShield>();
    shield->offer = shared_from_this();
    shield->setName(kShieldName);
    shield->setPosition(0, 0);
    shield->addChild(shieldItem);
    host_->addChild(shield, kShieldZ);
    shieldMenu_ = shield;

    panel_ = eng::Sprite::create(layout.panel.picture);
    panel_->setPosition(layout.panel.position);
    for (const OfferPicture& child : layout.panelChildren) {
        eng::Sprite* s = eng::Sprite::create(child.picture);
        s->setPosition(child.position);
        panel_->addChild(s, 0);
    }
    panel_->setScale(0.f);
    host_->addChild(panel_.get(), kPanelZ);

    watch_ = eng::MenuItemImage::create(layout.watch.picture, layout.watch.picture, [weak](eng::Ref*) {
        if (auto self = weak.lock()) self->tap(Button::Watch);
    });
    watch_->setPosition(layout.watch.position);
    watch_->setScale(0.f);
    close_ = eng::MenuItemImage::create(layout.close.picture, layout.close.picture, [weak](eng::Ref*) {
        if (auto self = weak.lock()) self->tap(Button::Close);
    });
    close_->setPosition(layout.close.position);
    close_->setScale(0.f);
    buttonsMenu_ = eng::Menu::create(watch_.get(), close_.get());
    buttonsMenu_->setPosition(0, 0);
    host_->addChild(buttonsMenu_.get(), kButtonsZ);

    popIn(panel_.get(), layout.panelIn.delay, layout.panelIn.settle, layout.panelIn.grow);
    popIn(watch_.get(), layout.watchIn.delay, layout.watchIn.settle, layout.watchIn.grow);
    popIn(close_.get(), layout.closeIn.delay, layout.closeIn.settle, layout.closeIn.grow);

    host_->setKeypadEnabled(false);
}

bool WatchVideoOffer::takesTap() const {
    if (closing_ || removed_) return false;
    for (const eng::Node* n : {static_cast<const eng::Node*>(panel_.get()), static_cast<const eng::Node*>(watch_.get()),
                               static_cast<const eng::Node*>(close_.get())})
        if (n->getNumberOfRunningActions() == 1) return false;
    return true;
}

void WatchVideoOffer::tap(Button button) {
    if (handlers_.ownGuard ? (closing_ || removed_) : !takesTap()) return;
    const std::function<void()>& custom = button == Button::Watch ? handlers_.onWatchTap : handlers_.onCloseTap;
    if (custom) {
        std::function<void()> fn = custom;
        fn();
        return;
    }
    close(button);
}

void WatchVideoOffer::close(Button pressed) {
    if (closing_ || removed_) return;
    closing_ = true;
    eng::Node* button = pressed == Button::Watch ? static_cast<eng::Node*>(watch_.get()) : close_.get();
    button->runAction(eng::Sequence::create(eng::ScaleTo::create(spec_.s, 0.9f), eng::ScaleTo::create(spec_.s, 1.0f),
                                            eng::DelayTime::create(0.1f)));
    popOutAll(spec_.q, spec_.u);
    playEffect(kTapSound);

    std::shared_ptr<WatchVideoOffer> self = shared_from_this();
    host_->runAction(eng::Sequence::create(
        eng::DelayTime::create(spec_.v), eng::CallFunc::create([] { playEffect(kPopBackSound); }),
        eng::DelayTime::create(spec_.w), eng::CallFunc::create([self, pressed] {
            eng::Layer* host = self->host_;
            if (pressed == Button::Close) {
                self->remove(true);
                if (self->handlers_.onClosed) self->handlers_.onClosed();
                return;
            }
            self->remove(false);
            if (self->handlers_.onWatchClosed) self->handlers_.onWatchClosed();
            RewardPoll::start(host, self->handlers_.onEarned, self->handlers_.onNotCompleted, self->spec_.pollKey);
        })));
}

void WatchVideoOffer::popOutAll(float wait, float shrink) {
    if (removed_) return;
    idioms::popOut(panel_.get(), wait, shrink);
    idioms::popOut(watch_.get(), wait, shrink);
    idioms::popOut(close_.get(), wait, shrink);
}

void WatchVideoOffer::remove(bool dispatcherOn) {
    if (removed_) return;
    removed_ = true;
    closing_ = true;
    // Keeps this object alive through the shield's removal, which drops the shield's hold.
    std::shared_ptr<WatchVideoOffer> self = shared_from_this();
    panel_->removeFromParent(true);
    buttonsMenu_->removeFromParent(true);
    shieldMenu_->removeFromParent(true);
    host_->setKeypadEnabled(true);
    if (dispatcherOn) eng::EventDispatcher::shared().setEnabled(true);
}

}  // namespace idioms
