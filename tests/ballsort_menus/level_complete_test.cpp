// The Ball Sort level-complete overlay, built as the board builds it (added at z 1000 over a
// solved level): the level-progress rule, the tube's tenth, the every-tenth-level grant, the
// timeline, the 1.8 s input lock, the next button and the back key.
#include "ballsort/BallSort.h"
#include "ballsort/LCBallSort.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "engine/scene/widgets/particle_system.h"
#include "engine/scene/widgets/progress_timer.h"
#include "menus_fixture.h"

namespace menus {
namespace {

class LevelComplete : public MenusTest {
protected:
    // A stand-in board: a plain layer with the overlay on top, as the board adds it.
    LCBallSort* solve(int mode, int level, int stored) {
        whichLevel = mode;
        whichSubLevel = level;
        setStored(LCBallSort::progressKey(mode), stored);
        eng::Scene* scene = eng::Scene::create();
        host = eng::Layer::create();
        scene->addChild(host);
        eng::Director::getInstance()->replaceScene(scene);
        frame();
        isLvlDone = true;
        overlay = LCBallSort::create();
        host->addChild(overlay, 1000);
        return overlay;
    }
    int stored(int mode) { return store().getInt(LCBallSort::progressKey(mode)); }

    eng::Layer* host = nullptr;
    LCBallSort* overlay = nullptr;
};

TEST_F(LevelComplete, TheCountGrowsByOneOnlyWhenTheLevelIsNotBelowIt) {
    struct Case {
        int stored, level, expected;
    };
    const Case cases[] = {
        {0, 0, 1},      // the first level
        {1, 0, 1},      // replaying a solved level
        {5, 5, 6},      // the current level
        {5, 7, 6},      // ahead of the count: one more, not level + 1
        {249, 249, 250},
        {250, 249, 250},
        {-2, 0, 1},     // a negative count reads as 0
        {400, 249, 400},  // read as 250: nothing to add, nothing rewritten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " at level " << c.level);
        solve(3, c.level, c.stored);
        EXPECT_EQ(stored(3), c.expected);
        EXPECT_TRUE(isPushScene);
    }
}

TEST_F(LevelComplete, EveryTenthLevelFillsTheTubeAndGrantsTheExtraTube) {
    struct Case {
        int level;
        const char* percent;
        bool tenth;
    };
    for (const Case& c : {Case{0, "10%", false}, Case{8, "90%", false}, Case{9, "100%", true}, Case{13, "40%", false},
                          Case{19, "100%", true}, Case{249, "100%", true}}) {
        SCOPED_TRACE(c.level);
        store().setBool("BallSortLvl10", false);
        store().flush();
        solve(0, c.level, c.level);
        EXPECT_EQ(overlay->title->getText(), "LEVEL " + std::to_string(c.level + 1));
        EXPECT_EQ(overlay->percentLabel->getText(), c.percent);
        EXPECT_EQ(overlay->message->getText(), c.tenth ? "EXTRA TUBE USE IN NEXT LEVEL" : "GET REWARD AFTER 100%");
        EXPECT_EQ(store().getBool("BallSortLvl10"), c.tenth);
        const float before = float(c.level % 10 * 10);
        EXPECT_FLOAT_EQ(overlay->progressBar->getPercentage(), before);
        EXPECT_EQ(overlay->progressBar->getMidpoint(), eng::Vec2(0.5f, 0.f));
        EXPECT_EQ(overlay->progressBar->getBarChangeRate(), eng::Vec2(0.f, 1.f));

        advance(0.85);
        EXPECT_FLOAT_EQ(overlay->progressBar->getPercentage(), before) << "the fill starts at 0.9 s";
        advance(c.tenth ? 0.4 : 1.1);
        EXPECT_FLOAT_EQ(overlay->progressBar->getPercentage(), before + 10);
        EXPECT_EQ(overlay->fillBurst->getScale(), c.tenth ? 1.f : 0.f);
        if (c.tenth) {
            const float r = overlay->fillBurst->getRotation();
            advance(0.5);
            EXPECT_NE(overlay->fillBurst->getRotation(), r) << "the burst turns";
        }
    }
}

TEST_F(LevelComplete, TheTimelineStampsItsTextsAndTheNextButtonInTurn) {
    solve(0, 4, 4);
    struct Step {
        double at;
        float title, message, percent, next;
    };
    const Step steps[] = {
        {0.25, 0, 0, 0, 0},
        {0.45, 1, 0, 0, 0},
        {0.75, 1, 1, 0, 0},
        {1.35, 1, 1, 1, 0},
        {1.65, 1, 1, 1, 1},
    };
    const double t0 = h->time();
    for (const Step& s : steps) {
        h->advanceTo(t0 + s.at);
        SCOPED_TRACE(s.at);
        EXPECT_EQ(overlay->title->getScale(), s.title);
        EXPECT_EQ(overlay->message->getScale(), s.message);
        EXPECT_EQ(overlay->percentLabel->getScale(), s.percent);
        EXPECT_EQ(overlay->nextBtn->getScale() > 0.99f, s.next > 0);
    }
    EXPECT_EQ(overlay->percentLabel->getParent(), overlay->tube);
    EXPECT_EQ(overlay->message->getParent(), overlay->tube);
    EXPECT_EQ(overlay->glow->getParent(), overlay->panel);
    EXPECT_EQ(overlay->glow->getLocalZOrder(), -1);
    EXPECT_EQ(overlay->nextBtn->getPosition(), eng::Vec2(384, 290));
    EXPECT_EQ(overlay->title->getPosition(), eng::Vec2(384, 700));
    ASSERT_NE(overlay->particles, nullptr);
    EXPECT_EQ(overlay->particles->getFileName(), "full_particle.plist");
    EXPECT_EQ(h->host().audio().countEffects("level_complete.mp3"), 1u);
}

TEST_F(LevelComplete, InputStaysOffForTheFirstSecondsThenNextOpensTheNextLevel) {
    solve(0, 4, 4);
    advance(1.7);
    tapNode(overlay->nextBtn);
    h->back();
    frame();
    EXPECT_EQ(whichSubLevel, 4) << "both ignored before 1.8 s";
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());

    advance(0.2);
    tapNode(overlay->nextBtn);
    EXPECT_EQ(whichSubLevel, 5);
    EXPECT_EQ(overlay->nextBtn->getOpacity(), 254);
    EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled());
    tapNode(overlay->nextBtn);
    EXPECT_EQ(whichSubLevel, 5) << "a second tap does nothing";
    ASSERT_TRUE(eng::Director::getInstance()->isInTransition());
    EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getTransition()->getDuration(), 1.0);
    EXPECT_NE(running<BallSort>(), nullptr);
    EXPECT_EQ(stored(0), 5);
}

TEST_F(LevelComplete, NextAfterTheLastLevelOfAModeOpensTheModeMenu) {
    solve(2, 249, 249);
    EXPECT_EQ(stored(2), 250);
    EXPECT_TRUE(store().getBool("BallSortLvl10"));
    advance(2.0);
    tapNode(overlay->nextBtn);
    frame();
    EXPECT_EQ(whichSubLevel, 250);
    EXPECT_NE(running<LMBallSort>(), nullptr);
    advance(1.5);
    LMBallSort* menu = running<LMBallSort>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->solvedLabels[2]->getText(), "250/250");
    EXPECT_TRUE(store().getBool("BallSortLvl10")) << "kept until the next board starts";
}

TEST_F(LevelComplete, TheBackKeyReturnsToTheGridAtOnceKeepingTheLevel) {
    solve(1, 6, 6);
    advance(2.0);
    h->back();
    frame();
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    LevelBallSort* grid = running<LevelBallSort>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(whichSubLevel, 6);
    EXPECT_EQ(grid->levelArt[6]->pictureName(), "b_level_btn.png");
    EXPECT_EQ(grid->levelArt[7]->pictureName(), "b_level_select_btn.png");
    EXPECT_TRUE(isPushScene) << "the grid's own callback clears it";
    advance(1.1);
    EXPECT_FALSE(isPushScene);
}

}  // namespace
}  // namespace menus
