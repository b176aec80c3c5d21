#pragma once
// Menus of tappable items.
//
// A Menu holds MenuItems (its other children are ignored by input). It claims a touch that
// begins on one of its enabled, visible items (the top-most drawn one) and swallows it, so
// nothing beneath hears it. The pressed item shows as selected while the finger is over it;
// the item's callback runs when the touch ends over the item it began on. A touch that ends
// elsewhere, or is cancelled, runs nothing.
//
// Hit area: the item's bounding box in the menu's space, reached through the menu's whole
// transform chain (see hit_area.h), so squeezed layers and popups being scaled 0..1.1 count;
// an item or a menu at scale 0 takes no tap.
//
// Like a layer, a menu is window-sized and its position names its bottom-left corner; it
// starts at (0, 0), so item positions are in layer space.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/sprite.h"

namespace eng {

class Touch;

// A tappable item. Its picture (none for a plain item) is what it shows and its box is
// where it is hit.
class MenuItem : public Sprite {
public:
    using Callback = std::function<void(Ref* sender)>;

    // An item without a picture (size 0 x 0 until given a content size).
    static MenuItem* create(Callback callback = {});
    const char* typeName() const override { return "MenuItem"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the callback with the item as sender, when the item is enabled.
    virtual void activate();

    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

protected:
    MenuItem() = default;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item of pictures: the normal one, the selected one while pressed (the normal one when
// empty) and the disabled one while disabled (the normal one when empty). The content size
// stays the normal picture's, whatever is shown.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback = {});
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback = {});
    const char* typeName() const override { return "MenuItemImage"; }

    bool initWithPictures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          Callback callback);
    const std::string& getNormalPicture() const { return normal_; }
    const std::string& getSelectedPicture() const { return selectedPicture_; }
    const std::string& getDisabledPicture() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemImage() = default;

private:
    void showPicture();
    std::string normal_, selectedPicture_, disabled_;
    Size normalSize_;
};

class Menu : public Node {
public:
    static Menu* create();
    // Menu::create(a, b, c) or with a trailing nullptr; null items are skipped.
    template <class... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        std::vector<MenuItem*> items{first};
        (append(items, rest), ...);
        return createWithArray(items);
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    const char* typeName() const override { return "Menu"; }
    Menu();
    bool init() override;

    // A disabled menu takes no touch; an item pressed at that moment is released.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The top-most enabled, visible item whose hit area holds the design-space point.
    MenuItem* itemAt(Vec2 worldPoint) const;
    // The item a touch is holding down, or null.
    MenuItem* getPressedItem() const { return pressed_; }
    // The item whose touch began on it, while that touch lasts (selected or not).
    MenuItem* getTrackedItem() const { return tracked_; }

    void onEnter() override;
    void onExit() override;

protected:
    ~Menu() override;

private:
    static void append(std::vector<MenuItem*>& list, MenuItem* item) { list.push_back(item); }
    static void append(std::vector<MenuItem*>&, std::nullptr_t) {}

    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    bool owns(const MenuItem* item) const;
    void finishPress(bool runCallback, Touch* touch);
    void forget();

    bool enabled_ = true;
    TouchListener* listener_ = nullptr;
    MenuItem* tracked_ = nullptr;  // retained while a touch holds it
    MenuItem* pressed_ = nullptr;  // tracked_ while the finger is over it
    int touchId_ = -1;
};

}  // namespace eng
