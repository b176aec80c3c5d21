#include "engine/runtime/probe.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/runtime/director.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace eng::probe {

Node* root() { return Director::getInstance()->getRunningScene(); }

std::vector<Node*> all(Node* from) {
    std::vector<Node*> out;
    collectDrawOrder(from ? from : root(), out, false);
    return out;
}

std::vector<Node*> byTag(int tag, Node* from) {
    std::vector<Node*> out;
    for (Node* n : all(from))
        if (n->getTag() == tag) out.push_back(n);
    return out;
}

std::vector<Sprite*> byPicture(const std::string& pictureName, Node* from) {
    std::vector<Sprite*> out;
    for (Sprite* s : byType<Sprite>(from))
        if (s->pictureName() == pictureName) out.push_back(s);
    return out;
}

std::vector<Label*> byText(const std::string& text, Node* from) {
    std::vector<Label*> out;
    for (Label* l : byType<Label>(from))
        if (l->getText() == text) out.push_back(l);
    return out;
}

Node* firstByTag(int tag, Node* from) {
    auto v = byTag(tag, from);
    return v.empty() ? nullptr : v.front();
}

Sprite* firstByPicture(const std::string& pictureName, Node* from) {
    auto v = byPicture(pictureName, from);
    return v.empty() ? nullptr : v.front();
}

Label* firstByText(const std::string& text, Node* from) {
    auto v = byText(text, from);
    return v.empty() ? nullptr : v.front();
}

std::string className(const Node* node) {
    if (!node) return "null";
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

NodeState state(const Node* node) {
    NodeState s;
    if (!node) return s;
    s.type = className(node);
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) s.picture = sprite->pictureName();
    if (auto* label = dynamic_cast<const Label*>(node)) s.text = label->getText();
    s.position = node->getPosition();
    s.world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    s.scaleX = node->getScaleX();
    s.scaleY = node->getScaleY();
    s.rotation = node->getRotation();
    s.opacity = node->getOpacity();
    s.color = node->getColor();
    s.visible = node->isVisible();
    s.visibleInTree = node->isVisibleInTree();
    s.localZ = node->getLocalZOrder();
    s.globalZ = node->getGlobalZOrder();
    s.tag = node->getTag();
    s.runningActions = node->getNumberOfRunningActions();
    s.boundingBox = node->getBoundingBox();
    return s;
}

std::string describe(const Node* node) {
    const NodeState s = state(node);
    std::string line = s.type;
    if (!s.picture.empty()) line += " \"" + s.picture + "\"";
    if (dynamic_cast<const Label*>(node)) line += " \"" + s.text + "\"";
    char buf[256];
    std::snprintf(buf, sizeof buf, " world=(%g,%g) scale=(%g,%g) opacity=%d visible=%d z=%d", s.world.x, s.world.y,
                  s.scaleX, s.scaleY, s.opacity, s.visible ? 1 : 0, s.localZ);
    line += buf;
    if (s.globalZ != 0.f) {
        std::snprintf(buf, sizeof buf, " gz=%g", s.globalZ);
        line += buf;
    }
    if (s.tag != -1) line += " tag=" + std::to_string(s.tag);
    if (s.runningActions) line += " actions=" + std::to_string(s.runningActions);
    return line;
}

namespace {
void dumpInto(const Node* node, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += describe(node);
    out += '\n';
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children behind the parent are listed before it is drawn; keep the draw order visible.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) dumpInto(children[i], depth + 1, out);
    for (; i < children.size(); ++i) dumpInto(children[i], depth + 1, out);
}
}  // namespace

std::string dumpTree(Node* from) {
    std::string out;
    if (Node* r = from ? from : root()) dumpInto(r, 0, out);
    return out;
}

}  // namespace eng::probe
