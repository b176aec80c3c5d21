#pragma once
// Test hooks: find nodes of the running scene (or of any tree) and read their state.
// Searches walk the tree in draw order and include hidden nodes.
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace eng {
class Node;
class Sprite;
class Label;
}  // namespace eng

namespace eng::probe {

// The running scene (root of every search when no root is given).
Node* root();

std::vector<Node*> all(Node* root = nullptr);
std::vector<Node*> byTag(int tag, Node* root = nullptr);
std::vector<Sprite*> byPicture(const std::string& pictureName, Node* root = nullptr);
std::vector<Label*> byText(const std::string& text, Node* root = nullptr);
Node* firstByTag(int tag, Node* root = nullptr);
Sprite* firstByPicture(const std::string& pictureName, Node* root = nullptr);
Label* firstByText(const std::string& text, Node* root = nullptr);

template <class T>
std::vector<T*> byType(Node* from = nullptr) {
    std::vector<T*> out;
    for (Node* n : all(from))
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    return out;
}
template <class T>
T* firstByType(Node* from = nullptr) {
    auto found = byType<T>(from);
    return found.empty() ? nullptr : found.front();
}

// Class name of the node's dynamic type ("eng::Sprite", "BallSort").
std::string className(const Node* node);

struct NodeState {
    std::string type;     // class name
    std::string picture;  // sprites
    std::string text;     // labels
    Vec2 position;        // in the parent
    Vec2 world;           // the position in design space
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    int opacity = 255;
    Color3B color;
    bool visible = true;
    bool visibleInTree = true;
    int localZ = 0;
    float globalZ = 0;
    int tag = -1;
    std::size_t runningActions = 0;
    Rect boundingBox;
};
NodeState state(const Node* node);

// One line per node, indented by depth, children in draw order:
// type "picture or text" world=(x,y) scale=(sx,sy) opacity=o visible=v z=z [gz=g] [tag=t] [actions=n]
std::string describe(const Node* node);
std::string dumpTree(Node* root = nullptr);

}  // namespace eng::probe
