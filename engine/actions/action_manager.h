#pragma once
// Steps the actions of every node that has some. Nodes without actions cost nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Node;

class ActionManager {
public:
    static ActionManager& shared();

    // One frame: every active node's actions advance by dt. Actions started during this
    // call first advance in the next frame.
    void update(float dt);
    // Nodes that currently hold actions.
    std::size_t targetCount() const;

private:
    friend class Node;
    void addTarget(Node* node);
    void removeTarget(Node* node);
    void compact();

    std::vector<Node*> targets_;
    std::uint64_t pass_ = 0;  // counts action steps; 0 is never a pass
    bool updating_ = false;
    bool holes_ = false;
};

}  // namespace eng
