// Races on the board around a win, a popup or a delayed press, each played frame by frame as a
// player would: the winning drag with a Back, a replay or a second finger on skip in flight; a
// finger held across the exit popup; two openers pressed within one press animation. Every
// frame of every case checks that at most one popup, overlay or offer is open on the board
// (the running one and the one being left). Each case ends on the screen it names, with the
// stored stars and progress it names; a case that leaves for the level list checks its pack and
// that the list takes a tap.
//
// The level (pack 1, level 0, 6x6, par 5):
//   row 0: . . . . . v     K  key block, cells 14-15, two steps from the win
//   row 1: . . . . . v     H  horizontal block 1, cells 24-25, free to slide
//   row 2: . . K K . .     v  vertical block 10, cells 5, 11
//   row 3: . . . . . .
//   row 4: H H . . . .
#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "blockmove/LCBlockMove.h"
#include "blockmove/LevelBlockMove.h"
#include "common/ExitGame.h"
#include "common/WatchVideoOffer.h"
#include "engine/base/ref.h"
#include "engine/runtime/event_dispatcher.h"
#include "services/JavaCalls.h"

namespace bmtest {
namespace {

constexpr const char* kLevel = "1 0 6 5 22 14,24 2 5\n";
constexpr int kPack = 1;
constexpr int kKey = 0, kH = 1;
constexpr double kYesTakesTap = 0.65;  // the exit popup's buttons have popped in

struct Case;

// The verbs of the races are public: each case is a function of the fixture.
class Race : public BoardTest, public ::testing::WithParamInterface<const Case*> {
public:
    using BoardTest::board;
    using BoardTest::h;
    using BoardTest::store;
    using BoardTest::stored;

    Race() {
        storeBool(bmkeys::kDemo, true);
        storeBool(bmkeys::kRemoverDemo, true);
        bmrules::useTableForTests(kLevel);
        open(kPack, 0);
        held_ = board;
    }

    // ---- time, checked every frame ----
    void frame() {
        h.host().stepFrame();
        // The board being left is held, so it can be checked through its fade too.
        const int here = openOn(held_.get());
        if (here > 1 && most_ <= 1) ADD_FAILURE() << "two popups or offers at once on the board from " << h.time() << " s";
        if (here > most_) most_ = here;
        LevelBlockMove* list = harness::running<LevelBlockMove>();
        if (list && openOn(list) > 0 && !listCovered_) {
            ADD_FAILURE() << "a popup on the level list at " << h.time() << " s";
            listCovered_ = true;
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void wait(double seconds) { frames(int(seconds * 60 + 0.5)); }

    static int openOn(eng::Node* layer) {
        if (!layer) return 0;
        int n = idioms::WatchVideoOffer::isOpenOn(layer) ? 1 : 0;
        for (eng::Node* c : layer->getChildren())
            n += dynamic_cast<ExitGame*>(c) || dynamic_cast<LCBlockMove*>(c) ? 1 : 0;
        return n;
    }
    ExitGame* exitPopup() const { return childOf<ExitGame>(held_.get()); }
    LCBlockMove* overlay() const { return childOf<LCBlockMove>(held_.get()); }

    // ---- the player ----
    void fingerDown(eng::Vec2 boardPoint, int id = 0) {
        h.host().touchDown(id, window(boardPoint));
        frame();
    }
    void fingerMove(eng::Vec2 boardPoint, int id = 0) {
        h.host().touchMove(id, window(boardPoint));
        frame();
    }
    void fingerUp(eng::Vec2 boardPoint, int id = 0) {
        h.host().touchUp(id, window(boardPoint));
        frame();
    }
    void tap(const eng::Node* node, int id = 0) {
        const eng::Vec2 p = windowCentre(node);
        h.host().touchDown(id, p);
        frame();
        h.host().touchUp(id, p);
        frame();
    }
    void backKey() {
        h.host().back();
        frame();
    }
    eng::Vec2 at(int index) const { return board->block(index)->getPosition(); }
    eng::Vec2 cells(float n) const { return {n * board->pitch, 0}; }

    // One counted move of block H: right one cell, lifted.
    void slideH(float dir) {
        const eng::Vec2 from = at(kH);
        fingerDown(from);
        fingerMove(from + cells(dir));
        for (int f = 0; f < 8; ++f) frame();
        fingerUp(from + cells(dir));
    }
    // The key block's first step and the finger on it; the second step wins at mid-step.
    eng::Vec2 keyToTheLastStep() {
        const eng::Vec2 from = at(kKey);
        fingerDown(from);
        fingerMove(from + cells(1));
        for (int f = 0; f < 8; ++f) frame();
        return from + cells(1);
    }
    // From keyToTheLastStep: the step that wins starts; the win test fires a few frames later.
    eng::Vec2 startTheWinningStep(eng::Vec2 finger) {
        fingerMove(finger + cells(1));
        return finger + cells(1);
    }
    // Five counted moves, a tap on replay, `pause` seconds, then the winning drag, lifted.
    void replayThenWin(double pause) {
        for (float dir : {1.f, -1.f, 1.f, -1.f, 1.f}) slideH(dir);
        ASSERT_EQ(board->moveCounter, 5);
        tap(board->replayBtn);
        wait(pause);
        const eng::Vec2 finger = startTheWinningStep(keyToTheLastStep());
        untilWon();
        fingerUp(finger);
    }
    void untilWon(int limit = 10) {
        for (int f = 0; f < limit && !isLvlDone; ++f) frame();
        ASSERT_TRUE(isLvlDone);
    }

    // ---- what a case ends on ----
    void expectListTakesInput() {
        wait(2.0);
        LevelBlockMove* list = harness::running<LevelBlockMove>();
        ASSERT_NE(list, nullptr) << h.host().dump();
        EXPECT_EQ(list->pack(), kPack);
        EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
        // Still alive much later: a tap on level 1 opens its board.
        wait(10.0);
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
        tap(list->levelArt[0]);
        wait(2.2);
        EXPECT_NE(runningBoard(), nullptr) << "the level list took no tap";
    }
    void expectOverlayStored(int stars) {
        ASSERT_NE(overlay(), nullptr);
        EXPECT_EQ(overlay()->starCount(), stars);
        EXPECT_EQ(storedStars(kPack, 0), stars);
        EXPECT_EQ(stored(bmkeys::crntLvl(kPack)), 1);
    }

    eng::RefPtr<BlockMovePzl> held_;
    int most_ = 0;
    bool listCovered_ = false;
};

struct Case {
    const char* name;
    const char* what;
    std::function<void(Race&)> play;
};

// Each race as the player plays it; the checks of every frame run underneath.
const Case kRaces[] = {
    {"BackAfterTheWin",
     "Back after the win opens nothing; the overlay comes and stores the stars of one move",
     [](Race& r) {
         r.startTheWinningStep(r.keyToTheLastStep());
         r.untilWon();
         r.fingerUp(r.at(kKey));
         r.wait(0.2);
         r.backKey();
         r.tap(r.board->backBtn);
         EXPECT_EQ(r.exitPopup(), nullptr);
         r.wait(1.0);
         r.expectOverlayStored(3);
         EXPECT_EQ(r.most_, 1);
     }},
    {"BackInTheWinningStepThenYes",
     "Back during the winning step, Yes before the overlay: the level list, alive, no overlay",
     [](Race& r) {
         const eng::Vec2 finger = r.startTheWinningStep(r.keyToTheLastStep());
         r.backKey();
         ASSERT_FALSE(isLvlDone) << "the key block's step is still on its way";
         ASSERT_NE(r.exitPopup(), nullptr);
         r.untilWon();
         r.fingerUp(finger);
         r.wait(kYesTakesTap);
         r.tap(r.exitPopup()->yesBtn);
         r.wait(1.2);
         EXPECT_EQ(r.overlay(), nullptr) << "the overlay was built on the board being left";
         r.expectListTakesInput();
     }},
    {"BackInTheWinningStepYesLate",
     "Back during the winning step, Yes after the overlay's time: the overlay waits, Yes leaves",
     [](Race& r) {
         r.startTheWinningStep(r.keyToTheLastStep());
         r.backKey();
         r.untilWon();
         r.wait(1.5);
         EXPECT_EQ(r.overlay(), nullptr) << "the overlay opened over the exit popup";
         r.tap(r.exitPopup()->yesBtn);
         r.wait(1.2);
         EXPECT_EQ(r.overlay(), nullptr);
         r.expectListTakesInput();
     }},
    {"BackInTheWinningStepThenNo",
     "Back during the winning step, No: the overlay follows the close; Back then opens the list",
     [](Race& r) {
         const eng::Vec2 finger = r.startTheWinningStep(r.keyToTheLastStep());
         r.backKey();
         r.untilWon();
         r.fingerUp(finger);
         r.wait(1.2);
         r.tap(r.exitPopup()->noBtn);
         r.wait(0.4 + 0.46 + 0.1);
         EXPECT_EQ(r.exitPopup(), nullptr);
         r.expectOverlayStored(3);
         EXPECT_TRUE(isPushScene);
         // The overlay's taps and Back come after its 1.0 s; the solved board opens nothing.
         r.wait(1.1);
         r.backKey();
         EXPECT_EQ(r.exitPopup(), nullptr);
         r.expectListTakesInput();
     }},
    {"ReplayPressUnderTheWin",
     "Five moves, replay, the winning drag during its press: the reset does not land; 2 stars",
     [](Race& r) {
         r.replayThenWin(0);
         EXPECT_EQ(r.board->moveCounter, 6);
         r.wait(0.6);
         EXPECT_EQ(r.board->moveCounter, 6) << "the reset landed on the solved board";
         EXPECT_GT(r.at(kKey).x, r.board->grid.cell[5].x) << "the key block was put back";
         r.wait(0.6);
         r.expectOverlayStored(2);
     }},
    {"ThirdReplayPressUnderTheWin",
     "The same with the third replay's longer press",
     [](Race& r) {
         r.store(bmkeys::kReplayAds, 2);
         r.replayThenWin(0.5);
         r.wait(1.0);
         EXPECT_EQ(r.board->moveCounter, 6);
         r.wait(0.3);
         r.expectOverlayStored(2);
     }},
    {"ThirdReplayThenYes",
     "A third replay, Back and Yes: the reset does not land on the board being left",
     [](Race& r) {
         r.store(bmkeys::kReplayAds, 2);
         r.slideH(1);
         r.tap(r.board->replayBtn);
         r.backKey();
         r.wait(kYesTakesTap);
         eng::logs::clear();
         r.tap(r.exitPopup()->yesBtn);
         r.wait(1.2);
         EXPECT_EQ(r.held_->moveCounter, 1);
         EXPECT_TRUE(eng::logs::contains("the screen is being left; not started"));
         r.expectListTakesInput();
     }},
    {"FingerHeldAcrossThePopup",
     "A finger held across the exit popup: the later drag from an empty cell moves nothing",
     [](Race& r) {
         r.fingerDown(r.at(kH));
         r.backKey();
         r.wait(0.3);
         r.backKey();  // closes it; input is off for the close
         r.fingerUp(r.at(kH));
         r.wait(0.6);
         ASSERT_EQ(r.exitPopup(), nullptr);
         EXPECT_EQ(r.board->pickedHorizontal, -1);
         const eng::Vec2 start = r.at(kH);
         const eng::Vec2 empty = r.board->grid.cell[20];  // row 3, column 2
         r.fingerDown(empty);
         r.fingerMove(empty + r.cells(1));
         r.wait(0.2);
         r.fingerUp(empty + r.cells(1));
         EXPECT_EQ(r.at(kH), start);
         EXPECT_EQ(r.board->moveCounter, 0);
     }},
    {"SteppedBlockAcrossThePopup",
     "A block that stepped before the popup counts its move once, when input goes off",
     [](Race& r) {
         const eng::Vec2 from = r.at(kH);
         r.fingerDown(from);
         r.fingerMove(from + r.cells(1));
         r.wait(0.15);
         r.backKey();
         r.wait(0.3);
         EXPECT_EQ(r.board->moveCounter, 0);
         r.backKey();
         r.frame();  // the cancel comes at the end of that dispatch or at the next input step
         EXPECT_EQ(r.board->moveCounter, 1) << "the cancelled touch counts the step as a lift";
         EXPECT_EQ(r.board->pickedHorizontal, -1);
         r.fingerUp(from + r.cells(1));
         r.wait(0.6);
         EXPECT_EQ(r.board->moveCounter, 1);
         EXPECT_EQ(r.board->moveLabel->getText(), "Move - 1");
     }},
    {"SkipThenBack",
     "Skip, then Back within its press: the exit popup alone; after No the skip works",
     [](Race& r) {
         r.tap(r.board->skipBtn);
         r.wait(0.1);
         r.backKey();
         ASSERT_NE(r.exitPopup(), nullptr);
         r.wait(kYesTakesTap);
         EXPECT_FALSE(r.board->isOfferOpen());
         EXPECT_EQ(r.board->skipBtn->getOpacity(), idioms::kIdle);
         r.tap(r.exitPopup()->noBtn);
         r.wait(2.0);  // the first press's 2.0 s wait is over too
         r.tap(r.board->skipBtn);
         r.wait(0.6);
         EXPECT_TRUE(r.board->isOfferOpen());
     }},
    {"EmptyRemoverThenBack",
     "The remover at an empty stock, then Back within its press: the exit popup alone",
     [](Race& r) {
         r.store(bmkeys::kRemover, 0);
         r.tap(r.board->removerBtn);
         r.wait(0.1);
         r.backKey();
         ASSERT_NE(r.exitPopup(), nullptr);
         r.wait(0.5);
         EXPECT_FALSE(r.board->isOfferOpen());
         EXPECT_EQ(r.board->removerBtn->getOpacity(), idioms::kIdle);
         EXPECT_EQ(r.stored(bmkeys::kRemover), 0);
     }},
    {"SecondFingerOnSkipInTheWin",
     "A second finger on skip during the winning step: the overlay alone, no skip offer",
     [](Race& r) {
         const eng::Vec2 finger = r.startTheWinningStep(r.keyToTheLastStep());
         const eng::Vec2 skip = r.board->skipBtn->getPosition();
         r.fingerDown(skip, 1);
         ASSERT_GT(r.board->skipBtn->getNumberOfRunningActions(), 0u) << "the tap must land before the win";
         r.fingerUp(skip, 1);
         r.untilWon();
         r.fingerUp(finger);
         r.wait(1.2);
         EXPECT_FALSE(r.board->isOfferOpen());
         r.expectOverlayStored(3);
     }},
};

TEST_P(Race, EndsOnOneScreenWithOnePopupAtATimeAndItsStoredValues) {
    SCOPED_TRACE(GetParam()->what);
    GetParam()->play(*this);
}

std::vector<const Case*> races() {
    std::vector<const Case*> out;
    for (const Case& c : kRaces) out.push_back(&c);
    return out;
}
INSTANTIATE_TEST_SUITE_P(Board, Race, ::testing::ValuesIn(races()),
                         [](const ::testing::TestParamInfo<const Case*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
}  // namespace bmtest
