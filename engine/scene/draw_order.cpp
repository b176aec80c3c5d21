#include "engine/scene/draw_order.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {

namespace {

template <class Visit>
void walk(Node* node, bool visibleOnly, Visit& visit, const AffineTransform& parentWorld, bool& anyGlobalZ) {
    if (visibleOnly && !node->isVisible()) return;
    const AffineTransform world = node->getNodeToParentTransform().then(parentWorld);
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walk(children[i], visibleOnly, visit, world, anyGlobalZ);
    if (node->getGlobalZOrder() != 0.f) anyGlobalZ = true;
    visit(node, world);
    for (; i < children.size(); ++i) walk(children[i], visibleOnly, visit, world, anyGlobalZ);
}

// The same order without transforms.
void walkOrder(Node* node, bool visibleOnly, std::vector<Node*>& out, bool& anyGlobalZ) {
    if (visibleOnly && !node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walkOrder(children[i], visibleOnly, out, anyGlobalZ);
    if (node->getGlobalZOrder() != 0.f) anyGlobalZ = true;
    out.push_back(node);
    for (; i < children.size(); ++i) walkOrder(children[i], visibleOnly, out, anyGlobalZ);
}

AffineTransform parentWorldOf(Node* root) {
    return root->getParent() ? root->getParent()->getNodeToWorldTransform() : AffineTransform::identity();
}

}  // namespace

void collectDrawList(Node* root, std::vector<DrawItem>& out) {
    out.clear();
    if (!root) return;
    bool anyGlobalZ = false;
    auto visit = [&out](Node* n, const AffineTransform& w) { out.push_back({n, w}); };
    walk(root, true, visit, parentWorldOf(root), anyGlobalZ);
    if (anyGlobalZ)
        std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
            return a.node->getGlobalZOrder() < b.node->getGlobalZOrder();
        });
}

void collectDrawOrder(Node* root, std::vector<Node*>& out, bool visibleOnly) {
    out.clear();
    if (!root) return;
    bool anyGlobalZ = false;
    walkOrder(root, visibleOnly, out, anyGlobalZ);
    if (anyGlobalZ)
        std::stable_sort(out.begin(), out.end(),
                         [](const Node* a, const Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
}

}  // namespace eng
