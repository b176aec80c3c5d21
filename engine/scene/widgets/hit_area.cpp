#include "engine/scene/widgets/hit_area.h"

#include <cmath>

#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/node.h"

namespace eng::widgets {

namespace {
bool invertible(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    return std::isfinite(det) && det != 0.f;
}
}  // namespace

bool boxContains(const Node* node, Vec2 worldPoint) {
    if (!node) return false;
    const Rect box = node->getBoundingBox();
    if (!(box.size.width > 0.f && box.size.height > 0.f)) return false;
    Vec2 p = worldPoint;
    if (const Node* parent = node->getParent()) {
        const AffineTransform toWorld = parent->getNodeToWorldTransform();
        if (!invertible(toWorld)) return false;
        p = toWorld.inverted().apply(worldPoint);
    }
    return box.containsPoint(p);
}

Rect worldRect(const Node* node) {
    if (!node) return {};
    const Size s = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

bool hasVisibleContent(const Node* node) {
    if (!node || !node->isVisible()) return false;
    if (node->getOpacity() > 0) return true;
    for (const Node* child : node->getChildren())
        if (hasVisibleContent(child)) return true;
    return false;
}

TouchListener* renewListener(TouchListener*& slot, bool swallow) {
    if (slot && slot->isRegistered()) return nullptr;
    if (slot) slot->release();
    slot = TouchListener::create();
    slot->retain();
    slot->setSwallowTouches(swallow);
    return slot;
}

}  // namespace eng::widgets
