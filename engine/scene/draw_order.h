#pragma once
// Walks a tree in draw order: per node, its children of negative z (by z, then insertion),
// the node itself, then its other children; then, over the whole walk, a stable sort by
// global z-order. Renderers, the touch dispatcher and the test hooks share this order.
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

class Node;

struct DrawItem {
    Node* node;
    AffineTransform world;  // node space to the root's parent space
};

// Visible nodes only (a hidden node hides its subtree), with their world transforms.
void collectDrawList(Node* root, std::vector<DrawItem>& out);
// Every node when `visibleOnly` is false.
void collectDrawOrder(Node* root, std::vector<Node*>& out, bool visibleOnly);

}  // namespace eng
