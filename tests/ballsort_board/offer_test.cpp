// The locked extra tube and its watch-video offer through the recording Java fake: opening,
// the guard during the pop-in, the watch button with a video earned and not completed, the
// close button, the lock's 3.0 s grace, one offer at a time.
#include "board_fixture.h"
#include "common/WatchVideoOffer.h"
#include "engine/scene/widgets/menu.h"
#include "services/NativeAdNetwork.h"

namespace boardtest {
namespace {

using Answer = FakeJavaCalls::Answer;
using Report = FakeJavaCalls::Report;

// Mode 0 level 11: seven colours, ten tubes, tube 9 the locked extra tube.
class ExtraTubeOffer : public BoardTest {
protected:
    static constexpr int kExtra = 9;
    void SetUp() override { open(0, 10); }

    int shields() {
        int n = 0;
        for (eng::Node* c : board->getChildren()) n += c->getName() == idioms::WatchVideoOffer::kShieldName;
        return n;
    }
    void videoWill(Report report) {
        java().script("showRewardAd", Answer::True);
        java().thenReport("showRewardAd", report, 20);
    }
    std::size_t videos() { return java().count("showRewardAd()Z"); }
    // Opens the offer by a tap on the locked tube, and waits out its pop-in.
    void openOffer() {
        tapTube(kExtra);
        ASSERT_TRUE(board->isOfferOpen());
        h.advance(0.6);
    }
};

TEST_F(ExtraTubeOffer, ATapOnTheLockedTubeOpensTheOffer) {
    ASSERT_TRUE(board->isExtraTubeLocked());
    const std::size_t taps = effects("tap wood level.mp3");
    const std::size_t opens = effects("pop open 2.mp3");
    tapTube(kExtra);
    EXPECT_EQ(effects("tap wood level.mp3"), taps + 1);
    EXPECT_EQ(effects("pop open 2.mp3"), opens) << "this offer opens without a sound";
    ASSERT_TRUE(board->isOfferOpen());
    ASSERT_TRUE(board->offer);
    EXPECT_EQ(shields(), 1);
    EXPECT_EQ(board->videoIcon->getNumberOfRunningActions(), 1u) << "the lock's 3.0 s delay";
    EXPECT_FALSE(board->isExtraTubeLocked()) << "the lock test fails while that delay runs";
    eng::Sprite* panel = board->offer->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pictureName(), "unlock_tube_pop.png");
    EXPECT_EQ(panel->getPosition(), eng::Vec2(384, 550));
    EXPECT_EQ(panel->getLocalZOrder(), 150);
    EXPECT_EQ(board->offer->buttonsMenu()->getLocalZOrder(), 250);
    EXPECT_EQ(board->offer->watchButton()->getPosition(), eng::Vec2(384, 320));
    EXPECT_EQ(board->offer->closeButton()->getPosition(), eng::Vec2(670, 800));
    EXPECT_EQ(board->offer->watchButton()->getNormalPicture(), "u_watch_now_btn.png");
    EXPECT_EQ(board->offer->closeButton()->getNormalPicture(), "unlock_close_button.png");
    // The shield: one blank item over the whole window, in its own menu under the buttons.
    eng::Menu* shield = board->offer->shieldMenu();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getLocalZOrder(), 150);
    EXPECT_EQ(shield->getPosition(), eng::Vec2(0, 0));
    ASSERT_EQ(shield->getChildrenCount(), 1u);
    auto* blank = dynamic_cast<eng::MenuItemImage*>(shield->getChildren().front());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getNormalPicture(), "bg_blank.png");
    EXPECT_EQ(blank->getPosition(), eng::Vec2(384, 512));
    EXPECT_EQ(blank->getScaleX(), 2.f);
    EXPECT_EQ(blank->getScaleY(), 2.f);
    EXPECT_FALSE(board->isKeypadEnabled());
    EXPECT_FALSE(isPushScene) << "the offer leaves the input gate alone";
    h.advance(0.6);
    EXPECT_EQ(panel->getScale(), 1.f);

    // The shield swallows taps meant for the board.
    tapTube(0);
    EXPECT_FALSE(ballLifted());
}

TEST_F(ExtraTubeOffer, EarnedVideoOpensTheExtraTube) {
    openOffer();
    videoWill(Report::Earned);
    tapNode(board->offer->watchButton());
    EXPECT_TRUE(board->offer->isClosing());
    h.advance(0.6);
    EXPECT_EQ(videos(), 0u) << "asked after the closing steps";
    h.advance(0.2);
    EXPECT_EQ(videos(), 1u);
    EXPECT_FALSE(board->isOfferOpen());
    EXPECT_TRUE(board->isKeypadEnabled());
    EXPECT_TRUE(board->isScheduled(BallSort::kUnlockPoll));
    h.advance(0.5);
    EXPECT_FALSE(board->isScheduled(BallSort::kUnlockPoll));
    EXPECT_EQ(board->videoIcon->getOpacity(), 0);
    h.advance(3.0);
    EXPECT_FALSE(board->isExtraTubeLocked());
    move(0, kExtra);
    EXPECT_EQ(balls(kExtra), 1);
    EXPECT_FALSE(board->isOfferOpen());
    EXPECT_EQ(videos(), 1u);
}

TEST_F(ExtraTubeOffer, VideoNotCompletedLeavesTheTubeLocked) {
    openOffer();
    videoWill(Report::NotCompleted);
    tapNode(board->offer->watchButton());
    h.advance(2.0);
    EXPECT_TRUE(eng::logs::contains("Reward UnComplated"));
    EXPECT_FALSE(board->isScheduled(BallSort::kUnlockPoll));
    EXPECT_EQ(board->videoIcon->getOpacity(), 255);
    h.advance(2.0);  // past the lock's grace
    ASSERT_TRUE(board->isExtraTubeLocked());
    tapTube(0);
    settle();
    tapTube(kExtra);  // a lifted ball meets the lock: the offer again, no move
    EXPECT_TRUE(board->isOfferOpen());
    EXPECT_EQ(balls(kExtra), 0);
    EXPECT_EQ(balls(0), 4);
}

TEST_F(ExtraTubeOffer, CloseButtonKeepsTheLockAfterItsGrace) {
    openOffer();
    const double opened = h.time() - 0.6;
    tapNode(board->offer->closeButton());
    h.advance(0.8);
    EXPECT_FALSE(board->isOfferOpen());
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    EXPECT_TRUE(board->isKeypadEnabled());
    EXPECT_EQ(videos(), 0u);
    EXPECT_EQ(board->videoIcon->getOpacity(), 255);
    // Within the 3.0 s of the lock's delay the tube takes a ball like any empty tube.
    ASSERT_LT(h.time(), opened + 2.5);
    move(0, kExtra);
    EXPECT_EQ(balls(kExtra), 1);
    tapNode(board->undoBtn);
    settle();
    h.advanceTo(opened + 3.2);
    EXPECT_TRUE(board->isExtraTubeLocked());
    tapTube(kExtra);
    EXPECT_TRUE(board->isOfferOpen());
}

TEST_F(ExtraTubeOffer, ButtonsIgnoreTapsDuringThePopInAndAfterTheCloseStarts) {
    tapTube(kExtra);
    h.advance(0.1);
    tapNode(board->offer->watchButton());  // still popping in
    EXPECT_FALSE(board->offer->isClosing());
    h.advance(0.5);
    tapNode(board->offer->closeButton());
    ASSERT_TRUE(board->offer->isClosing());
    tapNode(board->offer->watchButton());
    h.advance(1.0);
    EXPECT_EQ(videos(), 0u) << "the watch tap during the close was ignored";
    EXPECT_FALSE(board->isOfferOpen());
}

TEST_F(ExtraTubeOffer, OnlyOneOfferAtATime) {
    tapTube(kExtra);
    auto first = board->offer;
    board->funHintPopup();
    EXPECT_EQ(shields(), 1);
    EXPECT_EQ(board->offer, first);
    EXPECT_EQ(board->videoIcon->getNumberOfRunningActions(), 0u) << "the refused second offer leaves the lock armed";
}

TEST_F(ExtraTubeOffer, AnEmptyExtraTubeWithoutALiftOpensTheOfferButAnOpenTubeDoesNot) {
    board->videoIcon->setOpacity(0);
    tapTube(kExtra);
    EXPECT_FALSE(board->isOfferOpen());
    tapTube(8);  // the other empty tube is never locked
    EXPECT_FALSE(board->isOfferOpen());
}

}  // namespace
}  // namespace boardtest
