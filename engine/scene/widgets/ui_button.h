#pragma once
// A widget button: a picture that reports touches to one callback.
//
// The button shows its normal picture, the pressed one while a touch holds it with the
// finger over it, and the disabled one while disabled (each falls back to the normal one
// when not given). Its content size, and so its hit area, stays the normal picture's.
//
// A touch that begins in the hit area is claimed and swallowed; the callback then hears
// Began, Moved for every move, and at the end exactly one of Ended (the touch ended inside
// the hit area and the button still takes taps) or Cancelled (it ended outside, was
// cancelled, or a parent scroll view took it over as a drag).
//
// The hit area is the bounding box through the whole parent chain (hit_area.h), cut to the
// views of every parent scroll view. A button takes touches while it is enabled, touch
// enabled and not under a disabled button or scroll view. Opacity does not matter so long as
// something of it shows: a button at opacity 0 with a visible child (a screen's invisible
// touch target over its own art) takes taps; one with nothing visible at all does not.
#include <functional>
#include <string>

#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/sprite.h"

namespace eng {

class Touch;

class UIButton : public Sprite {
public:
    enum class TouchEventType { Began, Moved, Ended, Cancelled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static UIButton* create(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "");
    const char* typeName() const override { return "UIButton"; }
    UIButton() = default;
    bool initWithPictures(const std::string& normal, const std::string& pressed, const std::string& disabled);

    void addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }

    // A disabled button shows its disabled picture and takes no touch; a press in progress
    // ends as Cancelled.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }

    // A touch holds the button with the finger over it.
    bool isHighlighted() const { return highlighted_; }
    // A touch is being followed (highlighted or not).
    bool isPressed() const { return touchId_ >= 0; }

    // The design-space point would hit the button now (clipping and switches included).
    bool hitTest(Vec2 worldPoint) const;
    bool takesTouches() const;

    const std::string& getNormalPicture() const { return normal_; }
    const std::string& getPressedPicture() const { return pressed_; }
    const std::string& getDisabledPicture() const { return disabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    ~UIButton() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch, bool cancelled);
    void setHighlighted(bool on);
    void showPicture();
    void emit(TouchEventType type);
    // Ends the press in progress; `notify` reports it as Cancelled.
    void dropPress(bool notify);

    std::string normal_, pressed_, disabled_;
    Size normalSize_;
    TouchCallback callback_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    TouchListener* listener_ = nullptr;
    int touchId_ = -1;     // the press being followed
    int handedOver_ = -1;  // a touch now dragging the parent scroll view
};

}  // namespace eng
