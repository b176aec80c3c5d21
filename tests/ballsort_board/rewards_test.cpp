// The board's video rewards through the recording Java fake: the undo refill and the skip,
// each with a video earned and one not completed, and the skip's guards.
#include "ballsort/LCBallSort.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Setting.h"
#include "board_fixture.h"
#include "engine/runtime/probe.h"
#include "services/NativeAdNetwork.h"

namespace boardtest {
namespace {

using Answer = FakeJavaCalls::Answer;
using Report = FakeJavaCalls::Report;

constexpr int kVideoFrames = 30;

class BoardRewards : public BoardTest {
protected:
    void SetUp() override { open(0, 0); }

    void videoWill(Report report) {
        java().script("showRewardAd", Answer::True);
        java().thenReport("showRewardAd", report, kVideoFrames);
    }
    std::size_t videos() { return java().count("showRewardAd()Z"); }

    // Spends the three undos of the level.
    void spendUndos() {
        for (int i = 0; i < 3; ++i) {
            move(0, 4);
            tapNode(board->undoBtn);
            settle();
        }
        ASSERT_EQ(stored("globleUndo"), 0);
    }
    // Runs until the board's poll `key` has consumed the video's result; returns that time.
    double waitForResult(const std::string& key) {
        for (int f = 0; f < kVideoFrames + 10 && board->isScheduled(key); ++f) h.advance(1.0 / 60);
        EXPECT_FALSE(board->isScheduled(key));
        EXPECT_EQ(NativeAdNetwork::getInstance()->rewardAdResult.load(), 0);
        return h.time();
    }
};

TEST_F(BoardRewards, EarnedUndoRefillFliesThreeUndosToTheButton) {
    spendUndos();
    videoWill(Report::Earned);
    tapNode(board->undoBtn);
    EXPECT_EQ(videos(), 0u) << "asked at the end of the press";
    h.advance(0.4);
    EXPECT_EQ(videos(), 1u);
    EXPECT_TRUE(board->isScheduled(BallSort::kUndoPoll));
    const double granted = waitForResult(BallSort::kUndoPoll);
    EXPECT_TRUE(eng::logs::contains("Reward Complated"));
    EXPECT_FALSE(board->isScheduled(BallSort::kUndoPoll));
    EXPECT_EQ(stored("globleUndo"), 3) << "stored at once";
    const auto& writes = eng::SettingsStore::shared().writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().key, "globleUndo");
    EXPECT_EQ(writes.back().value, "3");
    EXPECT_GT(eng::SettingsStore::shared().flushCount(), writes.back().flushIndex) << "and flushed";
    EXPECT_TRUE(board->hintIcon->isVisible());
    EXPECT_EQ(board->hintIcon->getPosition(), eng::Vec2(384, 512));

    const std::size_t collects = effects("collect.mp3");
    h.advanceTo(granted + 1.8 - 2.0 / 60);
    EXPECT_EQ(effects("collect.mp3"), collects);
    EXPECT_EQ(board->undoLabel->getScale(), 0.f);
    h.advanceTo(granted + 1.8 + 2.0 / 60);
    EXPECT_EQ(effects("collect.mp3"), collects + 1);
    EXPECT_EQ(board->undoLabel->getText(), "3");
    EXPECT_EQ(board->undoLabel->getScale(), 1.f);
    EXPECT_EQ(board->undoBtn->pictureName(), "b_undo_btn.png");
    h.advanceTo(granted + 2.1);
    EXPECT_FALSE(board->hintIcon->isVisible());
    EXPECT_EQ(board->hintIcon->getPosition(), board->undoBtn->getPosition());
    EXPECT_EQ(board->undoBtn->getOpacity(), 255);

    // The undos work again; a second video was never asked for.
    move(0, 4);
    tapNode(board->undoBtn);
    settle();
    EXPECT_EQ(board->valUndo, 0);
    EXPECT_EQ(stored("globleUndo"), 2);
    EXPECT_EQ(videos(), 1u);
}

TEST_F(BoardRewards, UndoRefillNotCompletedGrantsNothing) {
    spendUndos();
    videoWill(Report::NotCompleted);
    const std::size_t collects = effects("collect.mp3");
    tapNode(board->undoBtn);
    h.advance(0.4);
    waitForResult(BallSort::kUndoPoll);
    EXPECT_TRUE(eng::logs::contains("Reward UnComplated"));
    EXPECT_FALSE(board->isScheduled(BallSort::kUndoPoll));
    h.advance(2.5);
    EXPECT_EQ(stored("globleUndo"), 0);
    EXPECT_EQ(board->undoBtn->getOpacity(), 255);
    EXPECT_EQ(board->undoBtn->pictureName(), "undo_video_btn.png");
    EXPECT_EQ(board->undoLabel->getScale(), 0.f);
    EXPECT_FALSE(board->hintIcon->isVisible());
    EXPECT_EQ(effects("collect.mp3"), collects);
    // The button asks again.
    tapNode(board->undoBtn);
    h.advance(0.4);
    EXPECT_EQ(videos(), 2u);
}

TEST_F(BoardRewards, EarnedSkipOpensTheNextLevelAndRecordsProgressOnce) {
    videoWill(Report::Earned);
    tapNode(board->skipBtn);
    EXPECT_EQ(board->skipBtn->getOpacity(), 254);
    h.advance(0.4);
    EXPECT_EQ(board->skipBtn->getOpacity(), 255);
    EXPECT_EQ(videos(), 1u);
    waitForResult(BallSort::kSkipPoll);
    EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled()) << "input off once the skip is granted";
    EXPECT_FALSE(board->isKeypadEnabled());
    EXPECT_EQ(stored("gBSPCLvl_0"), 0) << "applied after 1.0 s";
    h.advance(1.0 + 2.0 / 60);
    EXPECT_EQ(stored("gBSPCLvl_0"), 1);
    int progressWrites = 0;
    for (const auto& w : eng::SettingsStore::shared().writes()) {
        if (w.key != "gBSPCLvl_0") continue;
        ++progressWrites;
        EXPECT_EQ(w.value, "1");
        EXPECT_GT(eng::SettingsStore::shared().flushCount(), w.flushIndex) << "flushed";
    }
    EXPECT_EQ(progressWrites, 1);
    EXPECT_EQ(whichSubLevel, 1);
    h.advance(1.2);
    BallSort* next = runningBoard();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, board);
    EXPECT_NE(eng::probe::firstByText("LVL 2"), nullptr);
    h.advance(0.6);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled()) << "the new board switches input on";
    EXPECT_EQ(stored("gBSPCLvl_0"), 1);
}

TEST_F(BoardRewards, SkipNotCompletedRestoresTheButton) {
    videoWill(Report::NotCompleted);
    tapNode(board->skipBtn);
    h.advance(0.4);
    board->skipBtn->setOpacity(254);  // whatever the press left, the poll restores it
    waitForResult(BallSort::kSkipPoll);
    EXPECT_EQ(board->skipBtn->getOpacity(), 255);
    h.advance(3.0);
    EXPECT_EQ(runningBoard(), board);
    EXPECT_EQ(stored("gBSPCLvl_0"), 0);
    EXPECT_EQ(whichSubLevel, 0);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    move(0, 4);
    EXPECT_EQ(balls(4), 1);
}

// The level-progress rule on a skip: the stored count grows only when the skipped level is
// not below it; a stored count outside 0..250 is read clamped.
struct SkipCase {
    int mode, level, storedBefore, storedAfter;
    bool toModeMenu;
};

TEST_F(BoardRewards, SkipAppliesTheProgressRule) {
    const SkipCase cases[] = {
        {0, 0, 0, 1, false},   {2, 4, 4, 5, false},     {0, 2, 5, 5, false}, {1, 249, 249, 250, true},
        {3, 10, -7, 1, false}, {0, 3, 999, 999, false}, {4, 120, 130, 130, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        const std::string key = "gBSPCLvl_" + std::to_string(c.mode);
        store(key, c.storedBefore);
        open(c.mode, c.level);
        videoWill(Report::Earned);
        tapNode(board->skipBtn);
        h.advance(0.4);
        waitForResult(BallSort::kSkipPoll);
        h.advance(2.5);
        EXPECT_EQ(stored(key), c.storedAfter);
        EXPECT_EQ(whichSubLevel, c.level + 1);
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        EXPECT_EQ(childOf<LMBallSort>(scene) != nullptr, c.toModeMenu);
        EXPECT_EQ(runningBoard() != nullptr, !c.toModeMenu);
    }
}

TEST_F(BoardRewards, SkipEarnedAfterTheLevelIsSolvedIsIgnored) {
    // Solve the level while the video plays.
    videoWill(Report::Earned);
    java().thenReport("showRewardAd", Report::Earned, 600);
    tapNode(board->skipBtn);
    h.advance(0.4);
    for (const char* step : {"0>4", "0>4", "3>4", "0>5", "2>0", "2>0", "5>2", "1>2", "1>4", "3>1", "3>1", "3>0"}) {
        std::string s(step);
        move(s[0] - '0', s[2] - '0');
    }
    ASSERT_TRUE(isLvlDone);
    h.advance(10.0);
    EXPECT_TRUE(eng::logs::contains("skip reward ignored"));
    EXPECT_EQ(stored("gBSPCLvl_0"), 1) << "recorded once, by the overlay";
    EXPECT_EQ(whichSubLevel, 0);
    EXPECT_EQ(runningBoard(), board);
    EXPECT_NE(childOf<LCBallSort>(board), nullptr);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled()) << "the ignored grant leaves input alone";
}

TEST_F(BoardRewards, SkipEarnedWhileTheBoardFadesOutLeavesTheNextScreenAlive) {
    // Skip, then leave through the settings popup's levels button before the video reports.
    java().script("showRewardAd", Answer::True);
    java().thenReport("showRewardAd", Report::Earned, 150);
    tapNode(board->skipBtn);
    h.advance(0.6);
    ASSERT_EQ(videos(), 1u);
    h.back();
    h.advance(1.5);
    Setting* popup = childOf<Setting>(board);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->levelsBtn);
    h.advance(6.0);
    EXPECT_TRUE(eng::logs::contains("the board is already being left"));
    EXPECT_EQ(stored("gBSPCLvl_0"), 0) << "nothing skipped";
    EXPECT_NE(eng::probe::firstByType<LevelBallSort>(), nullptr) << "on the level grid";
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled()) << "the level grid must take taps";
}

TEST_F(BoardRewards, LevelSolvedInTheSecondAfterTheSkipIsGrantedIsNotSkippedToo) {
    std::vector<std::pair<int, int>> path = {{0, 4}, {0, 4}, {3, 4}, {0, 5}, {2, 0}, {2, 0},
                                             {5, 2}, {1, 2}, {1, 4}, {3, 1}, {3, 1}};
    for (auto [from, to] : path) move(from, to);
    // The last move starts, and its ball is still in the air when the video reports.
    java().script("showRewardAd", Answer::True);
    java().thenReport("showRewardAd", Report::Earned, 1);
    tapTube(3);
    settle();
    tapNode(board->skipBtn);
    h.advance(0.25);
    tapTube(0);  // the last move: its ball lands 0.35 s later
    ASSERT_TRUE(board->isBusy());
    h.advance(0.15);
    ASSERT_FALSE(eng::EventDispatcher::shared().isEnabled()) << "the skip was granted";
    ASSERT_FALSE(isLvlDone) << "the ball is still in the air";
    h.advance(0.5);
    ASSERT_TRUE(isLvlDone) << "the last ball landed after the grant";
    h.advance(3.0);
    EXPECT_TRUE(eng::logs::contains("skip reward ignored"));
    EXPECT_EQ(stored("gBSPCLvl_0"), 1) << "recorded once, by the overlay";
    EXPECT_EQ(whichSubLevel, 0);
    EXPECT_EQ(runningBoard(), board);
    EXPECT_NE(childOf<LCBallSort>(board), nullptr);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled()) << "the overlay switches input back on";
}

}  // namespace
}  // namespace boardtest
