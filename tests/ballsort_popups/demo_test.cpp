// The one-move tutorial: only the move the hand shows can be made; when it has landed the
// tutorial is stored as done and the board of mode 0 is pushed over it.
#include "ballsort/BallSort.h"
#include "ballsort/BallSortDemo.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Setting.h"
#include "engine/scene/widgets/ui_button.h"
#include "popup_fixture.h"

namespace {

class DemoTest : public popups::PopupTest {
protected:
    void SetUp() override { h_.toHomeMenu(); }

    BallSortDemo* open(bool settle = true) {
        eng::Director::getInstance()->replaceScene(BallSortDemo::createScene());
        h_.host().stepFrame();
        demo = eng::probe::firstByType<BallSortDemo>();
        if (settle) wait(0.6);
        return demo;
    }

    // Taps the middle of a tube's box.
    void tapTube(int t) {
        const eng::Rect box = demo->tubes[t]->getBoundingBox();
        h_.host().tap(demo->convertToWorldSpace({box.midX(), box.midY()}));
    }
    int opacity(int t) const { return demo->tubes[t]->getOpacity(); }

    // The first layer of type T of the running scene, once no scene change is under way.
    template <class T>
    T* arrive(double limit = 5.0) {
        eng::Director* d = eng::Director::getInstance();
        for (double t = 0; t < limit; t += 1.0 / 60) {
            if (!d->isInTransition() && !d->hasPendingSceneChange())
                for (eng::Node* child : d->getRunningScene()->getChildren())
                    if (auto* layer = dynamic_cast<T*>(child)) return layer;
            h_.host().stepFrame();
        }
        return nullptr;
    }

    BallSortDemo* demo = nullptr;
};

TEST_F(DemoTest, BuildsTwoTubesWithTheLoneBallUnderThePulsingHand) {
    store().setInt("globleBall", 2);
    store().setInt("globleSkin", 3);
    open();
    EXPECT_TRUE(isBallSort);
    EXPECT_EQ(demo->background->pictureName(), "b_bg_4.png");
    EXPECT_EQ(demo->panel->pictureName(), "b_bg_4_panel.png");
    EXPECT_EQ(demo->title->getText(), "DEMO");
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(demo->tubes[t]->pictureName(), "b_tube_theme_1.png");
        EXPECT_EQ(demo->tubes[t]->getPosition(), eng::Vec2(534.f - 300.f * t, 450.f));
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(demo->balls[0][k]->pictureName(), "b_theme_3_1.png");
        EXPECT_EQ(demo->balls[0][k]->getTag(), 0);
    }
    EXPECT_EQ(opacity(0), 252);
    EXPECT_EQ(opacity(1), 254);
    EXPECT_EQ(demo->balls[0][3]->getPosition(), eng::Vec2(234, 452));
    EXPECT_EQ(demo->hand->getPosition(), demo->balls[0][3]->getPosition());
    EXPECT_EQ(demo->hand->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(demo->getScaleY(), 0.76f);  // the harness frame is a phone
    EXPECT_NE(clrLyr, nullptr);
}

TEST_F(DemoTest, OnlyTheShownMoveCanBeMadeThenTheBoardOfModeZeroIsPushed) {
    whichLevel = 3;  // chosen in the level grid of mode 3
    whichSubLevel = 0;
    open(false);
    EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled());
    wait(0.6);
    EXPECT_FALSE(isPushScene);

    const std::size_t pops = effects("pop.mp3");
    tapTube(0);  // the hand points at the left tube
    back();      // the back key does nothing here
    EXPECT_EQ(effects("pop.mp3"), pops);
    EXPECT_EQ(demo->liftTube, -1);

    tapTube(1);
    EXPECT_EQ(effects("pop.mp3"), pops + 1);
    EXPECT_EQ(demo->liftTube, 1);
    EXPECT_EQ(demo->hand->getPosition(), demo->balls[0][0]->getPosition());
    tapTube(0);  // still rising: ignored
    EXPECT_EQ(opacity(0), 252);
    wait(0.2);
    EXPECT_EQ(demo->balls[0][3]->getPosition(), demo->slotPos[1][BallSortDemo::kHoverSlot]);
    tapTube(1);  // tapping the lifted-from tube does not put it back
    wait(0.2);
    EXPECT_EQ(demo->balls[0][3]->getPosition(), demo->slotPos[1][BallSortDemo::kHoverSlot]);

    const std::size_t puts = effects("put.mp3");
    tapTube(0);
    EXPECT_EQ(opacity(0), 251);
    EXPECT_EQ(opacity(1), 255);
    EXPECT_GT(demo->hand->getPositionX(), 8999.f);
    wait(0.7);
    EXPECT_EQ(effects("put.mp3"), puts + 1);
    EXPECT_EQ(demo->balls[0][3]->getPosition(), demo->slotPos[0][3]);
    EXPECT_FALSE(store().getBool("isBallSortDemo"));
    back();
    wait(0.2);
    tapTube(0);
    EXPECT_EQ(opacity(0), 251);  // for the one second before the board, nothing moves

    wait(0.8);
    EXPECT_TRUE(store().getBool("isBallSortDemo"));
    EXPECT_EQ(whichLevel, 0);
    EXPECT_EQ(whichSubLevel, 0);
    wait(1.2);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    EXPECT_EQ(eng::Director::getInstance()->getSceneCount(), 2u);  // the tutorial stays beneath
    BallSort* board = eng::probe::firstByType<BallSort>();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->lvlLabel, nullptr);
    EXPECT_EQ(board->lvlLabel->getText(), "LVL 1");
    EXPECT_EQ(effects("pop.mp3"), pops + 1);
}

TEST_F(DemoTest, AFirstLevelOnAFreshInstallShowsTheTutorialOnceThenTheBoardOpensDirectly) {
    ASSERT_FALSE(store().getBool("isBallSortDemo"));
    wait(1.1);
    ASSERT_TRUE(h_.tapOn("ms_ball_s_puzzle_icon.png"));
    LMBallSort* menu = arrive<LMBallSort>();
    ASSERT_NE(menu, nullptr);
    wait(1.1);
    tapNode(menu->modeTiles[0]);
    LevelBallSort* grid = arrive<LevelBallSort>();
    ASSERT_NE(grid, nullptr);
    wait(1.6);
    tapNode(grid->levelBtn[0]);

    demo = arrive<BallSortDemo>(3.0);
    ASSERT_NE(demo, nullptr) << "level 1 of a fresh install opens the tutorial";
    wait(0.6);
    tapTube(1);
    wait(0.3);
    tapTube(0);
    BallSort* board = arrive<BallSort>(4.0);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(store().getBool("isBallSortDemo"));
    EXPECT_EQ(board->lvlLabel->getText(), "LVL 1");

    // Back to the grid through the settings popup; level 1 now opens the board itself.
    wait(0.6);
    back();
    wait(0.7);
    Setting* settings = eng::probe::firstByType<Setting>();
    ASSERT_NE(settings, nullptr);
    tapNode(settings->levelsBtn);
    grid = arrive<LevelBallSort>();
    ASSERT_NE(grid, nullptr);
    wait(1.6);
    tapNode(grid->levelBtn[0]);
    wait(0.1);
    board = arrive<BallSort>(3.0);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(eng::probe::byType<BallSortDemo>().empty());
}

}  // namespace
