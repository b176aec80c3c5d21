#pragma once
// Scene (the root of a screen's tree), Layer (a full-window node with a back-key switch)
// and ColorLayer (a filled rectangle).
//
// Scenes and layers ignore the anchor for their position: the position is the bottom-left
// corner, the anchor stays at the centre and scale and rotation happen about it. Their
// content size is the window size (768 x 1024 by default), so a layer's scale squeezes
// it about the window centre.
#include <string>

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace eng {

class KeyListener;

class Scene : public Node {
public:
    static Scene* create();
    const char* typeName() const override { return "Scene"; }
    Scene();
};

class Layer : public Node {
public:
    static Layer* create();
    const char* typeName() const override { return "Layer"; }
    Layer();

    // While on (and the layer is in the running scene), key releases reach onKeyReleased.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    // Called with the key code of a released key (keycode::kBack is 6).
    virtual void onKeyReleased(int keyCode) {}

    void cleanup() override;

protected:
    ~Layer() override;

private:
    bool keypadEnabled_ = false;
    KeyListener* keyListener_ = nullptr;
};

class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    const char* typeName() const override { return "ColorLayer"; }
    ColorLayer() = default;

    bool initWithColor(Color4B color, float width, float height);
    Color4B getFillColor() const { return {getColor().r, getColor().g, getColor().b, getOpacity()}; }
    void setWidth(float w) { setContentSize({w, getContentSize().height}); }
    void setHeight(float h) { setContentSize({getContentSize().width, h}); }
};

}  // namespace eng
