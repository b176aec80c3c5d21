/*
 * Checks the node tree: boxes and coordinate conversion, draw order, parenting and lifetime, and
 * the sizes of sprites, labels and colour layers. Geometry and order can be read straight after a
 * change, without stepping a frame. Lifetime tests do step, because a node that has lost its
 * parent is released only at the end of the frame. Tracked nodes count themselves in `alive` and
 * note their enters and exits, which shows when a node joins or leaves the running scene and when
 * it is destroyed.
 */
#include <cmath>

#include "fixture.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

// The destructor writes through the pointer, so the counter must outlive the nodes; the fixture's
// member does.
struct Tracked : Node {
    explicit Tracked(int* alive) : alive_(alive) { ++*alive_; }
    ~Tracked() override { --*alive_; }
    void onEnter() override {
        Node::onEnter();
        ++entered;
    }
    void onExit() override {
        Node::onExit();
        ++exited;
    }
    int* alive_;
    int entered = 0;
    int exited = 0;
};

// Flattens the tree from the first drawn node to the last, the root included.
std::vector<Node*> drawOrderOf(Node* root) {
    std::vector<Node*> out;
    collectDrawOrder(root, out, false);
    return out;
}

}  // namespace

class NodeTest : public EngineTest {
protected:
    int alive = 0;  // Tracked nodes living; outlives the scene torn down after each test
};

TEST_F(NodeTest, BoundingBoxFollowsPositionAnchorSizeAndScale) {
    // Without rotation the lower left corner is position - anchor * size * scale; in the third row
    // y = 200 - 0.13 * 300 = 161. A negative scale mirrors the node but the box keeps a positive
    // width, a quarter turn swaps 10 by 20 into 20 by 10, and zero scale leaves an empty box at
    // the position.
    struct Case {
        Vec2 pos, anchor;
        Size size;
        float sx, sy, rotation;
        Rect box;
    } cases[] = {
        {{100, 200}, {0.5f, 0.5f}, {50, 40}, 1, 1, 0, {75, 180, 50, 40}},
        {{100, 200}, {0, 0}, {50, 40}, 2, 0.5f, 0, {100, 200, 100, 20}},
        {{100, 200}, {0.5f, 0.13f}, {100, 300}, 1, 1, 0, {50, 161, 100, 300}},
        {{0, 0}, {0.5f, 0.5f}, {10, 20}, -1, 1, 0, {-5, -10, 10, 20}},
        {{0, 0}, {0.5f, 0.5f}, {10, 20}, 1, 1, 90, {-10, -5, 20, 10}},  // quarter turn stays exact
        {{50, 50}, {0.5f, 0.5f}, {10, 10}, 0, 0, 0, {50, 50, 0, 0}},
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        n->setPosition(c.pos);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        EXPECT_EQ(n->getBoundingBox(), c.box) << c.pos.x << "," << c.pos.y << " s=" << c.sx << "," << c.sy;
    }
}

TEST_F(NodeTest, RotationIsClockwiseWithYUp) {
    Node* n = add(Node::create());
    n->setRotation(90);
    const Vec2 p = n->convertToWorldSpace({10, 0});  // +x turns to -y under a clockwise turn
    EXPECT_EQ(p, Vec2(0, -10));
    n->setRotation(30);
    const Vec2 q = n->convertToWorldSpace({10, 0});
    // 30 degrees give about (8.66, -5), compared with a tolerance because sine and cosine are
    // rounded.
    EXPECT_NEAR(q.x, 10 * std::cos(M_PI / 6), 1e-5);
    EXPECT_NEAR(q.y, -10 * std::sin(M_PI / 6), 1e-5);
}

TEST_F(NodeTest, ChildrenDrawByZThenInsertionAndNegativeZGoesBehindParent) {
    Node* parent = add(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* back = Node::create();
    // Sorted by z this gives back (-1), b (0), then a and c, which share z 1 and keep the order in
    // which they were added.
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    parent->addChild(back, -1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{back, b, a, c}));
    // The parent itself is drawn between its negative children and the others.
    EXPECT_EQ(drawOrderOf(parent), (std::vector<Node*>{back, parent, b, a, c}));

    // A changed z puts the node last among its new equals.
    b->setLocalZOrder(1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{back, a, c, b}));
    a->setLocalZOrder(1);  // unchanged z keeps its place
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{back, a, c, b}));
}

TEST_F(NodeTest, GlobalZOrderDrawsAboveEveryLowerOne) {
    Node* strip = Node::create();
    Node* popup = Node::create();
    Node* button = Node::create();
    add(strip, 0);
    add(popup, 500);
    popup->addChild(button);
    // Local z would put the strip under the popup; its global z lifts it above the popup's child
    // as well.
    strip->setGlobalZOrder(1);
    EXPECT_EQ(drawOrderOf(scene), (std::vector<Node*>{scene, popup, button, strip}));
}

TEST_F(NodeTest, TagsNamesAndParenting) {
    Node* parent = add(Node::create());
    Node* child = Node::create();
    parent->addChild(child, 3, 42);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getScene(), scene);

    Node* other = add(Node::create());
    // Refusal leaves the first parent in place and writes a log line; the child must be removed
    // before it can move.
    other->addChild(child);  // refused: it has a parent
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_TRUE(logs::contains("already has a parent"));

    Node* named = Node::create();
    parent->addChild(named, 0, std::string("panel"));
    EXPECT_EQ(parent->getChildByName("panel"), named);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
}

TEST_F(NodeTest, OpacityAndColourDoNotCascade) {
    Node* parent = add(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    // Both values differ from the defaults, so one that leaked to the child would show.
    parent->setOpacity(254);
    parent->setColor({10, 20, 30});
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getColor(), Color3B::white());
}

TEST_F(NodeTest, NodeSpaceGoesThroughSqueezedLayerAndScaledPopup) {
    Layer* screen = Layer::create();
    add(screen);
    screen->setScaleY(0.76f);
    // The squeeze happens about the window centre.
    EXPECT_EQ(screen->convertToWorldSpace({384, 512}), Vec2(384, 512));
    EXPECT_FLOAT_EQ(screen->convertToWorldSpace({384, 1024}).y, 512 + 512 * 0.76f);

    Node* popup = Node::create();
    // This is the fixed point of the screen's squeeze, so the popup's origin stays at the window
    // centre.
    popup->setPosition(384, 512);
    popup->setScale(0.5f);
    screen->addChild(popup, 500);
    Node* button = Sprite::create("missing_button.png");
    button->setPosition(20, -40);
    popup->addChild(button);

    // The offset (20, -40) is halved by the popup to (10, -20), then y is squeezed by 0.76 to
    // -15.2: world (394, 496.8). A position is measured in the parent's space, hence the
    // conversion through the parent.
    const Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition());
    EXPECT_FLOAT_EQ(world.x, 384 + 10);
    EXPECT_FLOAT_EQ(world.y, 512 - 20 * 0.76f);
    // The hit test of a screen: the touch in the popup's space lands inside the button's box.
    const Vec2 local = popup->convertToNodeSpace(world);
    EXPECT_NEAR(local.x, 20, 1e-4);
    EXPECT_NEAR(local.y, -40, 1e-4);
    // The box is in the popup's space as well. The missing picture gets 100 by 100 around its
    // middle, so x runs from -30 to 70 and y from -90 to 10.
    EXPECT_TRUE(button->getBoundingBox().containsPoint(local));
    const Vec2 back = popup->convertToWorldSpace(local);
    EXPECT_NEAR(back.x, world.x, 1e-4);
    EXPECT_NEAR(back.y, world.y, 1e-4);
}

TEST_F(NodeTest, RemovedNodeLivesUntilTheFrameEnds) {
    auto* n = createInit<Tracked>(&alive);
    add(n);
    frames(1);  // the creation reference is gone; the parent holds it
    ASSERT_EQ(alive, 1);
    // Stays -1 if the callback never runs, which keeps that case apart from a node destroyed too
    // early.
    int aliveInCallback = -1;
    n->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
        n->removeFromParent();
        // Still usable inside the frame that removed it.
        aliveInCallback = alive;
        EXPECT_EQ(n->getParent(), nullptr);
        // The removal stops the node's actions even though it is called from within one of them.
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->setOpacity(1);
    })));
    // Two frames are 0.033 s, short of the 0.05 s delay; the third frame completes it.
    frames(2);
    EXPECT_EQ(n->getParent(), scene);
    frames(1);  // removed during this frame's action step, released at its end
    EXPECT_EQ(aliveInCallback, 1);
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, CleanupOnRemovalStopsActionsTimersAndEntersExits) {
    auto* kept = createInit<Tracked>(&alive);
    auto* cleaned = createInit<Tracked>(&alive);
    add(kept);
    add(cleaned);
    // The scene is already running, so adding a node enters it at once, without a frame.
    EXPECT_EQ(kept->entered, 1);
    int ticks = 0;
    for (Tracked* t : {kept, cleaned}) {
        t->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
        t->schedule([&](float) { ++ticks; }, "tick");
    }
    // Once removed, the node has no parent to hold it; this reference carries it over the frames
    // until it is added again.
    kept->retain();
    kept->removeFromParent(false);
    cleaned->removeFromParent(true);
    EXPECT_EQ(kept->exited, 1);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isScheduled("tick"));
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(cleaned->isScheduled("tick"));

    // Detached without cleanup: paused until it joins the running scene again.
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(kept->getPosition(), Vec2(0, 0));
    add(kept);
    // The scene holds the node again, so the test can give up its own reference.
    kept->release();
    frames(2);
    // Both ticks come from the kept node, one per frame since it rejoined; its timer did not have
    // to be scheduled again.
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(kept->getPosition().x, 0);
    EXPECT_EQ(alive, 1);
}

TEST_F(NodeTest, RemoveAllChildrenAndDestructionReleaseTheSubtree) {
    Node* holder = add(Node::create());
    for (int i = 0; i < 3; ++i) holder->addChild(createInit<Tracked>(&alive));
    // This frame drops the creation references, so from here on the holder alone keeps the three
    // alive.
    frames(1);
    EXPECT_EQ(alive, 3);
    holder->removeAllChildren();
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    frames(1);
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, SpriteTakesPictureSizeAndFallsBackForMissingPictures) {
    AssetCatalog::shared().registerPicture("ball.png", {60, 62});
    Sprite* ball = Sprite::create("ball.png");
    EXPECT_EQ(ball->getContentSize(), Size(60, 62));
    EXPECT_EQ(ball->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(ball->isPictureMissing());

    Sprite* a = Sprite::create("nowhere.png");
    Sprite* b = Sprite::create("nowhere.png");
    EXPECT_EQ(a->getContentSize(), Size(100, 100));
    EXPECT_EQ(b->getContentSize(), Size(100, 100));
    // Two sprites asked for the same missing picture, yet it is logged once. The fixture forgets
    // such names after each test, which this count relies on.
    EXPECT_EQ(logs::count("missing picture nowhere.png"), 1u);

    a->setPicture("ball.png");
    EXPECT_EQ(a->pictureName(), "ball.png");
    EXPECT_EQ(a->getContentSize(), Size(60, 62));
}

TEST_F(NodeTest, LabelKeepsTextAndEstimatesItsSize) {
    Label* l = Label::create("12", "calibrib.ttf", 40);
    EXPECT_EQ(l->getText(), "12");
    EXPECT_EQ(l->getFontFile(), "calibrib.ttf");
    const Size two = l->getContentSize();
    // In the estimate a longer text adds width but no height.
    l->setText("1234");
    EXPECT_GT(l->getContentSize().width, two.width);
    EXPECT_EQ(l->getContentSize().height, two.height);
    // Set dimensions replace the estimate as the label's size.
    l->setDimensions({300, 80});
    EXPECT_EQ(l->getContentSize(), Size(300, 80));

    // A measurer takes over from the estimate: three characters give a width of 3, with a fixed
    // height of 7.
    Label::setMeasurer([](const Label& label) { return Size(static_cast<float>(label.getText().size()), 7); });
    Label* measured = Label::create("abc", "x.ttf", 10);
    EXPECT_EQ(measured->getContentSize(), Size(3, 7));
    // The measurer is shared by all labels and TearDown does not clear it, so leaving it set would
    // change label sizes in later tests.
    Label::setMeasurer(nullptr);
}

TEST_F(NodeTest, ColorLayerAndLayerAreWindowSized) {
    ColorLayer* strip = ColorLayer::create({0, 0, 0, 255}, 768, 135);
    EXPECT_EQ(strip->getContentSize(), Size(768, 135));
    EXPECT_EQ(strip->getFillColor(), Color4B(0, 0, 0, 255));
    strip->setContentSize({768, 193});
    EXPECT_EQ(strip->getContentSize().height, 193);
    EXPECT_EQ(ColorLayer::create({1, 2, 3, 4})->getContentSize(), Size(768, 1024));
    // Scaled 2 horizontally about its own centre, then moved down: covers the bottom edge.
    strip->setScaleX(2);
    strip->setPositionY(-165);
    EXPECT_EQ(strip->getBoundingBox(), Rect(-384, -165, 1536, 193));
}
