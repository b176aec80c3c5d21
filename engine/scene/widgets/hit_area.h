#pragma once
// Hit tests shared by the widgets.
//
// A widget's hit area is its bounding box in its parent's space (position, anchor, content
// size, scale, rotation), and a touch point in design space is taken into the parent's
// space through the whole parent chain (squeezed layers, popups scaled 0..1.1). Containment
// is inclusive. A box without area (a node at scale 0, or of size 0) and a parent chain that
// collapses (some ancestor at scale 0) hit nothing.
#include "engine/base/geometry.h"

namespace eng {

class Node;
class TouchListener;

namespace widgets {

// The design-space point lies in the node's hit area.
bool boxContains(const Node* node, Vec2 worldPoint);

// The node's own rectangle (0, 0, content size) through its world transform, as an
// axis-aligned rectangle in design space.
Rect worldRect(const Node* node);

// Something of the node's subtree would be drawn: the node itself (visible, opacity above 0)
// or any visible descendant with an opacity above 0.
bool hasVisibleContent(const Node* node);

// A widget keeps its own touch listener (retained in `slot`) and registers it when it enters a
// running scene. Returns a new listener to fill in and register, or null while the one in the
// slot is still registered.
TouchListener* renewListener(TouchListener*& slot, bool swallow);

}  // namespace widgets
}  // namespace eng
