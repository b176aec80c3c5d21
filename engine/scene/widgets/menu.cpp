#include "engine/scene/widgets/menu.h"

#include "engine/base/log.h"
#include "engine/runtime/director.h"
#include "engine/scene/widgets/hit_area.h"

namespace eng {

// ---- MenuItem ----

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem;
    item->callback_ = std::move(callback);
    item->autorelease();
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or its whole popup): keep it alive through the call.
    RefPtr<MenuItem> self(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) unselected();
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage;
    item->initWithPictures(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithPictures(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    normal_ = normal;
    selectedPicture_ = selected;
    disabled_ = disabled;
    callback_ = std::move(callback);
    setPicture(normal_);
    normalSize_ = getContentSize();
    return true;
}

void MenuItemImage::showPicture() {
    const std::string* want = &normal_;
    if (!enabled_ && !disabled_.empty())
        want = &disabled_;
    else if (enabled_ && selected_ && !selectedPicture_.empty())
        want = &selectedPicture_;
    if (pictureName() != *want) setPicture(*want);
    // The hit area stays the normal picture's.
    setContentSize(normalSize_);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    showPicture();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showPicture();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showPicture();
}

// ---- Menu ----

Menu::Menu() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

Menu::~Menu() {
    if (tracked_) tracked_->release();
    if (listener_) listener_->release();
}

Menu* Menu::create() { return createInit<Menu>(); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    setContentSize(Director::getInstance()->getWinSize());
    setPosition(0, 0);
    return true;
}

void Menu::onEnter() {
    Node::onEnter();
    if (!widgets::renewListener(listener_, true)) return;
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    EventDispatcher::shared().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::onExit() {
    // A press cut short by leaving the scene shows released, with no callback.
    if (tracked_) finishPress(false, nullptr);
    Node::onExit();
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && tracked_) finishPress(false, nullptr);
}

bool Menu::owns(const MenuItem* item) const { return item && item->getParent() == this; }

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (widgets::boxContains(item, worldPoint)) return item;
    }
    return nullptr;
}

void Menu::forget() {
    if (tracked_) tracked_->release();
    tracked_ = nullptr;
    pressed_ = nullptr;
    touchId_ = -1;
}

void Menu::finishPress(bool runCallback, Touch* touch) {
    RefPtr<MenuItem> item(tracked_);
    const bool over = pressed_ != nullptr;
    forget();
    if (!item) return;
    item->unselected();
    if (!runCallback || !over || !touch) return;
    // Still ours and still tappable where the finger lifted.
    if (owns(item.get()) && item->isVisible() && item->isEnabled() && widgets::boxContains(item.get(), touch->getLocation()))
        item->activate();
}

bool Menu::touchBegan(Touch* touch) {
    if (touchId_ >= 0) {
        // The end of the last touch never came (input was switched off meanwhile): drop it.
        if (listener_ && listener_->hasClaimed(touchId_) && touchId_ != touch->getId()) return false;
        finishPress(false, nullptr);
    }
    if (!enabled_) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    item->retain();
    tracked_ = item;
    pressed_ = item;
    touchId_ = touch->getId();
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracked_ || touch->getId() != touchId_) return;
    const bool over = tracked_->isVisible() && tracked_->isEnabled() && owns(tracked_) &&
                      widgets::boxContains(tracked_, touch->getLocation());
    if (over && !pressed_) {
        pressed_ = tracked_;
        tracked_->selected();
    } else if (!over && pressed_) {
        pressed_ = nullptr;
        tracked_->unselected();
    }
}

void Menu::touchEnded(Touch* touch) {
    if (!tracked_ || touch->getId() != touchId_) return;
    touchMoved(touch);
    finishPress(true, touch);
}

void Menu::touchCancelled(Touch* touch) {
    if (!tracked_ || touch->getId() != touchId_) return;
    finishPress(false, nullptr);
}

}  // namespace eng
