// The Block Move level-complete overlay, built as the board builds it (added at z 1000 over a
// solved level): stars from the moves against the par, the best stars only ever raised, the
// level-progress rule, the timeline of stamps and tunes, the 1.0 s input lock, the menu and
// next buttons and the back key.
#include <algorithm>
#include <vector>

#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LCBlockMove.h"
#include "blockmove/LevelBlockMove.h"
#include "blockmove/LevelMainBlockMove.h"
#include "bm_fixture.h"
#include "common/ExitGame.h"
#include "engine/scene/widgets/particle_system.h"

namespace bmtest {
namespace {

class LevelComplete : public BlockMoveTest {
protected:
    // A stand-in board: a plain layer with the overlay on top, as the board adds it.
    LCBlockMove* solve(int pack, int level, int moves, int par) {
        whichLevel = pack;
        whichSubLevel = level;
        currentBest = moves;
        best = par;
        eng::Scene* scene = eng::Scene::create();
        board = eng::Layer::create();
        scene->addChild(board);
        eng::Director::getInstance()->replaceScene(scene);
        frame();
        isLvlDone = true;
        overlay = LCBlockMove::create();
        board->addChild(overlay, 1000);
        return overlay;
    }
    int filled() const {
        int n = 0;
        for (eng::Sprite* f : overlay->starFill) n += f->getScale() == 1.f;
        return n;
    }

    eng::Layer* board = nullptr;
    LCBlockMove* overlay = nullptr;
};

TEST_F(LevelComplete, StarsComeFromTheMovesAgainstThePar) {
    struct Case {
        int moves, stars;
    };
    const Case cases[] = {{0, 3}, {3, 3}, {5, 3}, {6, 2}, {9, 2}, {10, 1}, {40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        EXPECT_EQ(LCBlockMove::starsFor(c.moves, 5), c.stars);
        const std::size_t wins = effects("win_contest_music.mp3"), completes = effects("level_complete.mp3");
        solve(0, 10, c.moves, 5);
        EXPECT_EQ(overlay->starCount(), c.stars);
        EXPECT_EQ(currentBest, c.stars) << "the moves become the star count";
        EXPECT_EQ(effects("win_contest_music.mp3"), wins + (c.stars == 3));
        EXPECT_EQ(effects("level_complete.mp3"), completes + (c.stars != 3));
        EXPECT_EQ(stored(bmkeys::star(0, 10)), c.stars);
        advance(2.0);
        EXPECT_EQ(filled(), c.stars);
        setStored(bmkeys::star(0, 10), 0);
    }
}

TEST_F(LevelComplete, TheBestStarsAreOnlyEverRaised) {
    struct Case {
        int before, moves, after;
    };
    const Case cases[] = {
        {0, 12, 1}, {1, 8, 2}, {2, 12, 2}, {3, 12, 3},  // a 3 replayed with 1 keeps 3
        {-5, 12, 1},  // read as 0
        {9, 5, 9},    // read as 3: nothing higher to store, nothing rewritten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.moves << " moves");
        setStored(bmkeys::star(2, 7), c.before);
        const std::size_t flushes = store().flushCount();
        solve(2, 7, c.moves, 5);
        EXPECT_EQ(stored(bmkeys::star(2, 7)), c.after);
        if (c.after != c.before) {
            EXPECT_GT(store().flushCount(), flushes) << "flushed";
        }
        advance(2.0);
        EXPECT_EQ(filled(), LCBlockMove::starsFor(c.moves, 5)) << "the overlay shows what was earned";
    }
}

TEST_F(LevelComplete, TheCountGrowsByOneOnlyWhenTheLevelIsNotBelowIt) {
    struct Case {
        int pack, stored, level, expected;
    };
    const Case cases[] = {
        {1, 7, 7, 8},     // the current level
        {1, 7, 3, 7},     // replaying a solved level
        {1, 7, 9, 8},     // ahead of the count: one more, not level + 1
        {0, 49, 49, 50},  // the last level of a pack
        {0, 50, 49, 50},
        {3, -2, 0, 1},    // a negative count reads as 0
        {4, 500, 92, 500},  // read as 93: nothing to add, nothing rewritten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " at level " << c.level);
        setStored(bmkeys::crntLvl(c.pack), c.stored);
        solve(c.pack, c.level, 5, 8);
        EXPECT_EQ(stored(bmkeys::crntLvl(c.pack)), c.expected);
        EXPECT_TRUE(isPushScene);
    }
}

TEST_F(LevelComplete, NoAdShowIsClearedWhenSet) {
    setStoredBool("NoAdShow", true);
    solve(0, 0, 5, 5);
    EXPECT_FALSE(storedBool("NoAdShow"));
}

TEST_F(LevelComplete, TheNodesStandWhereTheOverlayPutsThem) {
    solve(1, 41, 9, 9);
    EXPECT_FLOAT_EQ(overlay->getScale(), 1.1f);
    EXPECT_EQ(overlay->getLocalZOrder(), 1000);
    EXPECT_EQ(overlay->dimmer->pictureName(), "bg_blank.png");
    EXPECT_EQ(overlay->dimmer->getPosition(), eng::Vec2(384, 512));
    EXPECT_EQ(overlay->dimmer->getScaleY(), 2.f);
    EXPECT_EQ(overlay->panel->pictureName(), "lvl_c_pop.png");
    EXPECT_EQ(overlay->panel->getPosition(), eng::Vec2(384, 600));
    const float pw = overlay->panel->getContentSize().width;
    EXPECT_EQ(overlay->bestBox->getPosition(), eng::Vec2(pw * 0.5f, 250));
    EXPECT_EQ(overlay->bestLabel->getText(), "BEST : 9");
    EXPECT_EQ(overlay->bestLabel->getColor(), eng::Color3B(168, 40, 43));
    EXPECT_EQ(overlay->bestLabel->getParent(), overlay->bestBox);
    EXPECT_EQ(overlay->levelLabel->getText(), "LEVEL : 42");
    EXPECT_EQ(overlay->levelLabel->getPosition(), eng::Vec2(pw * 0.5f, 320));
    EXPECT_EQ(overlay->message->getText(), "WELL DONE! KEEP GOING..");
    EXPECT_EQ(overlay->message->getFontSize(), 32);
    EXPECT_EQ(overlay->message->getPosition(), eng::Vec2(pw * 0.5f, 180));
    EXPECT_EQ(overlay->starShadow[0]->getPosition(), eng::Vec2(190, 420));
    EXPECT_EQ(overlay->starShadow[1]->getPosition(), eng::Vec2(330, 470));
    EXPECT_EQ(overlay->starShadow[2]->getPosition(), eng::Vec2(470, 420));
    EXPECT_EQ(overlay->starFill[2]->getParent(), overlay->starShadow[2]);
    EXPECT_EQ(overlay->menuBtn->getPosition(), eng::Vec2(271, 265));
    EXPECT_EQ(overlay->nextBtn->getPosition(), eng::Vec2(497, 265));
    ASSERT_NE(overlay->particles, nullptr);
    EXPECT_EQ(overlay->particles->getLocalZOrder(), 1000);
    EXPECT_TRUE(overlay->particles->isActive()) << "started at once";
}

// The timeline: panel at 0.3 s, stars from 0.5 s 0.2 s apart, labels and buttons earlier by
// 0.2 s (labels) or 0.1 s a missing star (buttons).
TEST_F(LevelComplete, EverythingIsStampedInItsOrder) {
    struct Case {
        int moves, stars;
        double level, best, message, menu, next;
    };
    for (const Case& c : {Case{5, 3, 1.1, 1.3, 1.5, 1.4, 1.6}, Case{7, 2, 0.9, 1.1, 1.3, 1.3, 1.5},
                          Case{20, 1, 0.9, 1.1, 1.3, 1.2, 1.4}}) {
        SCOPED_TRACE(c.stars);
        solve(0, 0, c.moves, 5);
        const double t0 = h->time();
        struct Stamp {
            eng::Node* node;
            double at;
        };
        std::vector<Stamp> stamps = {{overlay->panel, 0.3},        {overlay->levelLabel, c.level},
                                     {overlay->bestLabel, c.best}, {overlay->message, c.message},
                                     {overlay->menuBtn, c.menu},   {overlay->nextBtn, c.next}};
        for (int s = 0; s < 3; ++s) stamps.push_back({overlay->starFill[s], s < c.stars ? 0.5 + 0.2 * s : 99});
        std::sort(stamps.begin(), stamps.end(), [](const Stamp& a, const Stamp& b) { return a.at < b.at; });
        for (const Stamp& s : stamps) {
            h->advanceTo(t0 + std::min(s.at, 3.0) - 2 * kFrame);
            EXPECT_EQ(s.node->getScale(), 0.f) << "before " << s.at;
        }
        h->advanceTo(t0 + 3.0);
        for (const Stamp& s : stamps) EXPECT_EQ(s.node->getScale(), s.at < 99 ? 1.f : 0.f) << s.at;
    }
}

TEST_F(LevelComplete, InputIsOffForTheFirstSecond) {
    solve(0, 3, 5, 5);
    EXPECT_FALSE(dispatcherOn());
    EXPECT_FALSE(overlay->isKeypadEnabled());
    advance(0.95);
    h->back();
    EXPECT_EQ(running<eng::Layer>(), board) << "the back key does nothing yet";
    advance(0.1);
    EXPECT_TRUE(dispatcherOn());
    EXPECT_TRUE(overlay->isKeypadEnabled());
    h->back();
    EXPECT_NE(running<LevelBlockMove>(), nullptr) << "then it opens the level list";
    EXPECT_FALSE(inTransition());
}

TEST_F(LevelComplete, MenuOpensTheLevelListThroughAFade) {
    solve(1, 3, 5, 5);
    advance(2.0);
    tapNode(overlay->menuBtn);
    EXPECT_EQ(taps(), 1u);
    EXPECT_FALSE(overlay->isKeypadEnabled());
    frame();
    ASSERT_TRUE(inTransition());
    EXPECT_DOUBLE_EQ(transitionTime(), 1.0);
    LevelBlockMove* list = running<LevelBlockMove>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pack(), 1);
    EXPECT_EQ(list->currentLevel, 1) << "level 3 solved ahead of a count of 0 adds one";
    EXPECT_EQ(whichSubLevel, 3);
    // The list switched touches on in its init; the overlay's switch came before it.
    advance(1.1);
    EXPECT_TRUE(dispatcherOn());
    tapNode(list->backBtn);
    frame();
    EXPECT_NE(running<LevelMainBlockMove>(), nullptr) << "the list answers";
}

TEST_F(LevelComplete, NextOpensTheNextLevelsBoard) {
    solve(4, 11, 30, 12);
    advance(2.0);
    tapNode(overlay->nextBtn);
    EXPECT_EQ(taps(), 1u);
    EXPECT_EQ(whichSubLevel, 12);
    frame();
    ASSERT_TRUE(inTransition());
    EXPECT_DOUBLE_EQ(transitionTime(), 1.0);
    BlockMovePzl* next = running<BlockMovePzl>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->levelLabel->getText(), "Level - 13");
    EXPECT_EQ(stored(bmkeys::star(4, 11)), 1);
}

TEST_F(LevelComplete, NextAfterThePacksLastLevelOpensThePackMenu) {
    setStored(bmkeys::crntLvl(0), 49);
    solve(0, 49, 5, 5);
    advance(2.0);
    tapNode(overlay->nextBtn);
    EXPECT_EQ(whichSubLevel, 50);
    frame();
    ASSERT_TRUE(inTransition());
    EXPECT_DOUBLE_EQ(transitionTime(), 1.0);
    LevelMainBlockMove* menu = running<LevelMainBlockMove>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->progressLabel[0]->getText(), "50/50");
    EXPECT_EQ(menu->packIcon[0]->pictureName(), "completed_stamp.png");
}

TEST_F(LevelComplete, TapsBesideTheButtonsDoNothing) {
    solve(0, 3, 5, 5);
    advance(2.0);
    tapNode(overlay->panel);
    tapNode(overlay->dimmer);
    advance(1.0);
    EXPECT_EQ(taps(), 0u);
    EXPECT_EQ(running<eng::Layer>(), board);
}

// Pack 0 level 0 won on its board in five drags; the back key before the overlay comes opens
// nothing on the solved board. A later back press reaches the overlay (to the level list) and
// the solved board, which again opens nothing: the list must take touches.
TEST_F(LevelComplete, ABackPressAfterTheWinOpensNothingAndTheOverlaysLeavesTheListAlive) {
    ASSERT_TRUE(h->host().openBlockMoveBoard(0, 0));
    advance(1.6);
    BlockMovePzl* b = running<BlockMovePzl>();
    ASSERT_NE(b, nullptr);
    auto dragBlock = [&](int index, eng::Vec2 by, int cells) {
        eng::Vec2 finger = b->block(index)->getPosition();
        down(b->convertToWorldSpace(finger));
        for (int k = 0; k < cells; ++k) {
            finger = finger + by * b->pitch;
            moveTo(b->convertToWorldSpace(finger));
            advance(0.12);
        }
        up(b->convertToWorldSpace(finger));
    };
    const int kKey = 0, kA = 1, kC = 3, kP = BlockMovePzl::kPerAxis, kQ = BlockMovePzl::kPerAxis + 1;
    dragBlock(kA, {-1, 0}, 1);
    dragBlock(kP, {0, 1}, 3);
    dragBlock(kC, {-1, 0}, 2);
    dragBlock(kQ, {0, -1}, 1);
    dragBlock(kKey, {1, 0}, 3);
    ASSERT_TRUE(isLvlDone);
    h->back();
    EXPECT_EQ(harness::childOf<ExitGame>(b), nullptr);
    advance(1.0);
    overlay = harness::childOf<LCBlockMove>(b);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->starCount(), 3) << "five moves on par 5";
    advance(1.1);
    h->back();
    frame();
    LevelBlockMove* list = running<LevelBlockMove>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pack(), 0);
    EXPECT_TRUE(dispatcherOn());
    tapNode(list->backBtn);
    frame();
    EXPECT_NE(running<LevelMainBlockMove>(), nullptr) << "the list answers";
}

}  // namespace
}  // namespace bmtest
