// Whole levels played by taps: a shortest solution found by the tables' exact solver, mixed
// with the refusals, undos and restarts a player makes; the solved check, the overlay and the
// settings popup with the back key and the re-skin check.
#include <algorithm>

#include "ballsort/LCBallSort.h"
#include "ballsort/Setting.h"
#include "board_fixture.h"
#include "engine/scene/widgets/particle_system.h"
#include "tools/ballsort/tables.h"

namespace boardtest {
namespace {

// A shortest solution of the running board's level, in the board's tube numbers.
std::vector<bslevels::Move> solutionOf(const BallSort* board) {
    std::vector<std::array<int, 4>> colours;
    for (int i = 0; i < board->filledCount; ++i) colours.push_back(board->tag[i]);
    bslevels::Board start;
    EXPECT_TRUE(start.set(colours, 2));
    bslevels::SolveResult result = bslevels::solveShortest(start);
    EXPECT_EQ(result.status, bslevels::SolveResult::Status::Solved);
    return result.path;
}

class BoardPlay : public BoardTest {
protected:
    void play(const std::vector<bslevels::Move>& path, std::size_t count) {
        for (std::size_t i = 0; i < count && i < path.size(); ++i) move(path[i].from, path[i].to);
    }
    LCBallSort* overlay() { return childOf<LCBallSort>(board); }
    Setting* settingsPopup() { return childOf<Setting>(board); }
    int overlays() {
        int n = 0;
        for (eng::Node* c : board->getChildren()) n += dynamic_cast<LCBallSort*>(c) != nullptr;
        return n;
    }
};

TEST_F(BoardPlay, ALevelPlayedToTheEndByTapsIsSolvedAndTheOverlayFollowsASecondLater) {
    open(0, 0);
    const auto path = solutionOf(board);
    ASSERT_EQ(path.size(), 12u);

    // A player's detours first: a refusal, a put-back, a move taken back, a restart.
    tapTube(0);
    settle();
    tapTube(1);  // full: refused, tube 1's top is lifted
    settle();
    tapTube(1);  // put back
    settle();
    ASSERT_FALSE(ballLifted());
    play(path, 3);
    tapNode(board->undoBtn);
    settle();
    EXPECT_EQ(board->valUndo, 2);
    tapNode(board->restartBtn);
    h.advance(1.5);
    ASSERT_FALSE(board->isBusy());
    ASSERT_EQ(board->valUndo, 0);

    const std::size_t particles = effects("particle.mp3");
    play(path, path.size() - 1);
    EXPECT_FALSE(isLvlDone);
    tapTube(path.back().from);
    settle();
    const std::size_t puts = effects("put.mp3");
    tapTube(path.back().to);
    const double tapped = h.time();
    while (!isLvlDone && h.time() < tapped + 1.0) h.advance(1.0 / 60);
    const double solvedAt = h.time();
    ASSERT_TRUE(isLvlDone);
    EXPECT_EQ(effects("put.mp3"), puts + 1) << "the last ball lands with its sound";
    EXPECT_EQ(effects("particle.mp3"), particles + 4) << "each finished tube bursts once";
    EXPECT_TRUE(eng::logs::contains("complete=4"));
    EXPECT_EQ(board->complete, 4);
    EXPECT_TRUE(board->tubeParticle[path.back().to]->isActive()) << "the last tube's burst runs";
    for (int t = 0; t < board->tubeCount; ++t) {
        const std::vector<int> c = colours(t);
        EXPECT_TRUE(c.empty() || (c.size() == 4 && std::count(c.begin(), c.end(), c[0]) == 4)) << "tube " << t;
        EXPECT_EQ(board->doneTag[t], c.size() == 4) << "tube " << t;
        if (c.empty()) {
            EXPECT_FALSE(board->tubeParticle[t]->isActive()) << "tube " << t;
        }
    }

    // Further taps are ignored; the back key too while the level is solved.
    tapTube(4);
    EXPECT_FALSE(ballLifted());
    h.back();
    EXPECT_EQ(settingsPopup(), nullptr);

    h.advanceTo(solvedAt + 1.0 - 2.0 / 60);
    EXPECT_EQ(overlay(), nullptr) << "not before 1.0 s";
    h.advanceTo(solvedAt + 1.0 + 1.0 / 60);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getLocalZOrder(), 1000);
    EXPECT_EQ(lcsd2, overlay());
    h.advance(2.0);
    EXPECT_EQ(overlays(), 1);
}

// A restart keeps the done flags; only a ball taken out of a finished tube clears its flag.
TEST_F(BoardPlay, TubesFinishedBeforeARestartDoNotBurstAgain) {
    open(0, 0);
    // Tube 2 ("1100") is finished by move 8 after giving two balls away; tube 4 (empty at
    // the start) by move 9 without ever giving one.
    std::vector<bslevels::Move> path;
    ASSERT_TRUE(bslevels::parsePath("0>4 0>4 3>4 0>5 2>0 2>0 5>2 1>2 1>4", path));
    const std::size_t before = effects("particle.mp3");
    play(path, path.size());
    EXPECT_EQ(effects("particle.mp3"), before + 2);
    EXPECT_TRUE(board->doneTag[2]);
    EXPECT_TRUE(board->doneTag[4]);

    // A refusal onto a full tube runs the solved check 0.1 s after the tapped tube's lift:
    // tube 2's top is in the air then, tube 4 counts, and nothing bursts again.
    tapTube(1);
    settle();
    eng::logs::clear();
    const double refused = h.time();  // the tap lands within a frame
    tapTube(2);
    h.advanceTo(refused + 0.15 + 0.1 - 2.0 / 60);
    EXPECT_FALSE(eng::logs::contains("complete=")) << "not before the delay";
    h.advanceTo(refused + 0.15 + 0.1 + 3.0 / 60);
    EXPECT_EQ(eng::logs::count("complete="), 1);
    EXPECT_TRUE(eng::logs::contains("complete=1 doneTag[4]=1"));
    EXPECT_EQ(effects("particle.mp3"), before + 2);
    ASSERT_EQ(board->liftTube, 2);
    tapTube(2);  // put it back
    settle();

    tapNode(board->restartBtn);
    h.advance(1.5);
    EXPECT_TRUE(board->doneTag[4]) << "restart leaves the flags";
    play(path, path.size());
    EXPECT_EQ(effects("particle.mp3"), before + 3) << "only tube 2 bursts again";
}

TEST_F(BoardPlay, HardLevelSolvesToo) {
    open(4, 0);
    const auto path = solutionOf(board);
    play(path, path.size());
    h.advance(0.2);
    EXPECT_TRUE(isLvlDone);
    EXPECT_EQ(board->complete, 10);
}

TEST_F(BoardPlay, BackKeyOpensTheSettingsPopupWithoutArmingTheReskin) {
    open(0, 0);
    eng::logs::clear();
    h.back();
    ASSERT_NE(settingsPopup(), nullptr);
    EXPECT_EQ(settingsPopup()->getLocalZOrder(), 500);
    EXPECT_EQ(bs, settingsPopup());
    EXPECT_TRUE(isPushScene);
    EXPECT_TRUE(eng::logs::contains("whichSubLevel= 0"));
    EXPECT_FALSE(board->isScheduled(&BallSort::isThemeChange));
    h.advance(0.6);
    // Under the popup the board ignores taps; Back closes the popup and opens no second one.
    tapTube(0);
    EXPECT_FALSE(ballLifted());
    flgBall = 1;
    h.back();
    h.advance(0.6);
    EXPECT_EQ(settingsPopup(), nullptr);
    EXPECT_FALSE(isPushScene);
    EXPECT_EQ(board->ballSprite[0][0]->pictureName(), "b_theme_1_1.png") << "the re-skin was not armed";
    tapTube(0);
    EXPECT_TRUE(ballLifted());
    settle();
    h.back();
    EXPECT_NE(settingsPopup(), nullptr) << "the back key opens it again";
}

TEST_F(BoardPlay, SettingsButtonOpensThePopupAndTheReskinAppliesWhenItCloses) {
    open(0, 0);
    const std::size_t taps = effects("tap wood level.mp3");
    tapNode(board->settingBtn);
    EXPECT_TRUE(isPushScene) << "at once";
    EXPECT_EQ(effects("tap wood level.mp3"), taps + 1);
    EXPECT_EQ(settingsPopup(), nullptr) << "after the press";
    h.advance(0.4);
    ASSERT_NE(settingsPopup(), nullptr);
    EXPECT_EQ(settingsPopup()->getLocalZOrder(), 500);
    EXPECT_TRUE(board->isScheduled(&BallSort::isThemeChange));

    // The theme popup changes the ball set and skin; nothing changes while a popup is open.
    flgBall = 2;
    flgSkin = 1;
    h.advance(0.6);
    EXPECT_EQ(board->ballSprite[0][0]->pictureName(), "b_theme_1_1.png");
    h.back();  // closes the settings popup
    h.advance(0.6);
    ASSERT_EQ(settingsPopup(), nullptr);
    EXPECT_EQ(board->ballSprite[0][0]->pictureName(), "b_theme_3_1.png");
    EXPECT_EQ(board->ballSprite[1][0]->pictureName(), "b_theme_3_4.png");
    EXPECT_EQ(board->background->pictureName(), "b_bg_2.png");
    EXPECT_EQ(board->topPanel->pictureName(), "b_bg_2_panel.png");
    EXPECT_EQ(board->tubeSprite[5]->pictureName(), "b_tube_theme_1.png");
    EXPECT_FALSE(board->isScheduled(&BallSort::isThemeChange)) << "runs once";
    EXPECT_EQ(board->openBall, 0);
    EXPECT_EQ(board->openSkin, 0);
}

}  // namespace
}  // namespace boardtest
