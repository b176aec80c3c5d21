#include "engine/platform/view.h"

#include "engine/base/log.h"

namespace eng {

View* View::create(const std::string& title, Size frameSizePixels) {
    auto* view = new View(title, frameSizePixels);
    view->autorelease();
    return view;
}

void View::setFrameSize(Size pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        log("view: ignoring frame size %gx%g", pixels.width, pixels.height);
        return;
    }
    frame_ = pixels;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("view: ignoring design resolution %gx%g", width, height);
        return;
    }
    design_ = {width, height};
    policy_ = policy;
}

float View::getScaleX() const { return frame_.width / design_.width; }
float View::getScaleY() const { return frame_.height / design_.height; }

Vec2 View::viewToDesign(Vec2 p) const {
    return {p.x * design_.width / frame_.width, design_.height - p.y * design_.height / frame_.height};
}

Vec2 View::designToView(Vec2 p) const {
    return {p.x * frame_.width / design_.width, (design_.height - p.y) * frame_.height / design_.height};
}

}  // namespace eng
