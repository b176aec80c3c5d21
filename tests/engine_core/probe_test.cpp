#include "engine/runtime/probe.h"

#include "fixture.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {
struct Board : Layer {};
}  // namespace

using ProbeTest = EngineTest;

TEST_F(ProbeTest, FindsNodesInDrawOrderAndDumpsTheTree) {
    AssetCatalog::shared().registerPicture("b_tube_theme_0.png", {100, 300});
    Board* board = add(createInit<Board>());
    board->setScaleY(0.76f);
    Sprite* tube = Sprite::create("b_tube_theme_0.png");
    tube->setPosition(192, 512);
    board->addChild(tube, 2, 7);
    Sprite* ball = Sprite::create("b_theme_1_1.png");
    ball->setPosition(193, 514);
    board->addChild(ball, 0, 0);
    Label* count = Label::create("3", "calibrib.ttf", 30);
    board->addChild(count);
    ball->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    Node* hidden = Node::create();
    hidden->setVisible(false);
    board->addChild(hidden, 0, 7);

    EXPECT_EQ(probe::firstByType<Board>(), board);
    EXPECT_EQ(probe::byType<Sprite>(), (std::vector<Sprite*>{ball, tube}));  // z 0 before z 2
    EXPECT_EQ(probe::byTag(7), (std::vector<Node*>{hidden, tube}));
    EXPECT_EQ(probe::firstByPicture("b_tube_theme_0.png"), tube);
    EXPECT_EQ(probe::firstByText("3"), count);
    EXPECT_EQ(probe::firstByText("4"), nullptr);

    const probe::NodeState s = probe::state(ball);
    EXPECT_EQ(s.picture, "b_theme_1_1.png");
    EXPECT_EQ(s.runningActions, 1u);
    EXPECT_EQ(s.world.x, 193.f);
    EXPECT_FLOAT_EQ(s.world.y, 512 + 2 * 0.76f);

    const std::string dump = probe::dumpTree();
    EXPECT_NE(dump.find("(anonymous namespace)::Board"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    eng::Sprite \"b_theme_1_1.png\" world=(193,513.52) scale=(1,1) opacity=255 visible=1 z=0 tag=0 "
                        "actions=1\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("eng::Label \"3\""), std::string::npos);
    EXPECT_NE(dump.find("visible=0"), std::string::npos);
}
