#include "engine/actions/action_manager.h"

#include "engine/scene/node.h"

namespace eng {

ActionManager& ActionManager::shared() {
    static ActionManager* manager = new ActionManager;
    return *manager;
}

void ActionManager::addTarget(Node* node) {
    node->actionSlot_ = static_cast<std::ptrdiff_t>(targets_.size());
    targets_.push_back(node);
}

void ActionManager::removeTarget(Node* node) {
    if (node->actionSlot_ < 0) return;
    targets_[static_cast<std::size_t>(node->actionSlot_)] = nullptr;
    node->actionSlot_ = -1;
    holes_ = true;
    if (!updating_) compact();
}

void ActionManager::compact() {
    if (!holes_) return;
    std::size_t out = 0;
    for (Node* node : targets_) {
        if (!node) continue;
        node->actionSlot_ = static_cast<std::ptrdiff_t>(out);
        targets_[out++] = node;
    }
    targets_.resize(out);
    holes_ = false;
}

void ActionManager::update(float dt) {
    ++pass_;
    updating_ = true;
    const std::size_t count = targets_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = targets_[i];
        if (!node || !node->isActive()) continue;
        node->retain();
        node->stepActions(dt);
        node->release();
    }
    updating_ = false;
    compact();
}

std::size_t ActionManager::targetCount() const {
    std::size_t n = 0;
    for (const Node* node : targets_) n += node != nullptr;
    return n;
}

}  // namespace eng
