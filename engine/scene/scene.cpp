#include "engine/scene/scene.h"

#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"

namespace eng {

namespace {
void makeWindowSized(Node* node) {
    node->setIgnoreAnchorPointForPosition(true);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize(Director::getInstance()->getWinSize());
}
}  // namespace

Scene* Scene::create() { return createInit<Scene>(); }

Scene::Scene() { makeWindowSized(this); }

Layer* Layer::create() { return createInit<Layer>(); }

Layer::Layer() { makeWindowSized(this); }

Layer::~Layer() {
    if (keyListener_) {
        EventDispatcher::shared().removeEventListener(keyListener_);
        keyListener_->release();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    if (enabled && (!keyListener_ || !keyListener_->isRegistered())) {
        if (keyListener_) keyListener_->release();
        keyListener_ = KeyListener::create();
        keyListener_->retain();
        keyListener_->onKeyReleased = [this](int code, Event*) {
            if (keypadEnabled_) onKeyReleased(code);
        };
        EventDispatcher::shared().addEventListenerWithSceneGraphPriority(keyListener_, this);
    }
}

void Layer::cleanup() {
    Node::cleanup();  // removes the key listener with the others
    keypadEnabled_ = false;
}

ColorLayer* ColorLayer::create(Color4B color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    auto* layer = new ColorLayer;
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

}  // namespace eng
