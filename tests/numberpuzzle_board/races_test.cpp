// Races on the Number Puzzle board: a press whose action lands 0.4 s after its tap, a slide
// or swap finishing meanwhile, the back key, a popup's Yes while a win is on its way, a finger
// held down while input goes off. Each row is a script of taps and back keys at exact frames;
// every frame checks that at most one popup or offer is open and the hint stock is never
// negative, and input comes back after a screen change; at the end the row names the screen,
// the popups open, isPushScene and the stock.
#include <functional>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "board_fixture.h"
#include "common/ExitGame.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/scene/widgets/menu.h"
#include "numberpuzzle/LCNumPzl.h"
#include "numberpuzzle/NumPzlDemo.h"
#include "numberpuzzle/RestartGame.h"
#include "tests/harness/walk.h"

namespace nptest {
namespace {

enum class Act {
    Hint, Tips, Replay, BackButton, BackKey,
    Cell,      // tap the cell `arg`
    Tile,      // tap tile `arg`
    HoldTile,  // press tile `arg` and keep the finger down
    Lift,      // lift every held finger
    Yes, No,   // on the confirmation popup over the board
    Replace,   // the board replaced by a new one through a 1.0 s fade, as the restart's Yes does
    Watch,     // the free-hint offer's watch button
    EarnedIn,  // the next video asked for is earned `arg` frames after the request
};

struct Step {
    int frame;  // frames after the script starts
    Act act;
    int arg = -1;
};

enum class Where { Board, NewBoard, Tutorial, Home, Elsewhere };

struct Race {
    const char* name;
    int hints;                   // gHintNum at the start
    std::vector<int> blankPath;  // the 3 x 3 deal: solved, then the blank moved along this path
    std::vector<Step> steps;
    int endFrame;                // checks after this frame
    Where where;
    std::string open;            // what is open on the screen: "", "exit", "restart", "complete", "offer"
    bool pushScene;
    int hintsAfter;
    std::function<void(NumPzl*)> more = {};  // checks of the row's own, on the first board
    const char* logged = nullptr;            // a line the log must hold
};

void PrintTo(const Race& race, std::ostream* os) { *os << race.name; }

std::string openOn(eng::Node* layer) {
    std::string out;
    auto add = [&out](const char* what) { out += out.empty() ? what : std::string(" + ") + what; };
    for (eng::Layer* p : harness::popupsOn(layer)) {
        if (dynamic_cast<ExitGame*>(p)) add("exit");
        else if (dynamic_cast<RestartGame*>(p)) add("restart");
        else if (dynamic_cast<LCNumPzl*>(p)) add("complete");
        else add("a layer");
    }
    if (layer && idioms::WatchVideoOffer::isOpenOn(layer)) add("offer");
    return out;
}

const char* name(Where w) {
    switch (w) {
    case Where::Board: return "the board";
    case Where::NewBoard: return "a new board";
    case Where::Tutorial: return "the tutorial";
    case Where::Home: return "the home menu";
    case Where::Elsewhere: return "another screen";
    }
    return "?";
}

class BoardRaces : public BoardTest, public ::testing::WithParamInterface<Race> {
protected:
    Where where() const {
        eng::Node* layer = harness::screenLayer();
        if (auto* b = dynamic_cast<NumPzl*>(layer)) return b == board ? Where::Board : Where::NewBoard;
        if (dynamic_cast<NumPzlDemo*>(layer)) return Where::Tutorial;
        if (dynamic_cast<MainScreen*>(layer)) return Where::Home;
        return Where::Elsewhere;
    }

    eng::Vec2 target(const Step& s) const {
        switch (s.act) {
        case Act::Hint: return harness::windowCentre(board->hintBtn);
        case Act::Tips: return harness::windowCentre(board->tipsBtn);
        case Act::Replay: return harness::windowCentre(board->replayBtn);
        case Act::BackButton: return harness::windowCentre(board->backBtn);
        case Act::Cell: return board->convertToWorldSpace(board->cellPos[s.arg]);
        case Act::Tile:
        case Act::HoldTile: return harness::windowCentre(board->tileSprite[s.arg]);
        case Act::Watch:
            if (!board->offer || !board->offer->watchButton()) {
                ADD_FAILURE() << "no offer to watch at frame " << s.frame;
                return {-100, -100};
            }
            return harness::windowCentre(board->offer->watchButton());
        case Act::Yes:
        case Act::No: {
            ConfirmPopup* popup = harness::popupOn<ExitGame>(board);
            if (!popup) popup = harness::popupOn<RestartGame>(board);
            if (!popup) {
                ADD_FAILURE() << "no confirmation popup to answer at frame " << s.frame;
                return {-100, -100};
            }
            return harness::windowCentre(s.act == Act::Yes ? popup->yesBtn : popup->noBtn);
        }
        default: return {};
        }
    }

    void check(int frame) {
        if (const std::string broke = invariants_.check(); !broke.empty() && !reported_) {
            reported_ = true;
            ADD_FAILURE() << broke << " at frame " << frame << ": " << openOn(harness::screenLayer());
        }
        if (stored("gHintNum") < 0 && !negative_) {
            negative_ = true;
            ADD_FAILURE() << "gHintNum stored as " << stored("gHintNum") << " at frame " << frame;
        }
    }

    void play(const Race& race) {
        std::vector<std::pair<int, eng::Vec2>> lifting, held;
        int id = 10;
        for (int frame = 0; frame <= race.endFrame; ++frame) {
            for (auto& [finger, at] : lifting) h.host().touchUp(finger, at);
            lifting.clear();
            for (const Step& s : race.steps) {
                if (s.frame != frame) continue;
                if (s.act == Act::BackKey) {
                    h.host().back();
                } else if (s.act == Act::Replace) {
                    idioms::leaveFor(board, NumPzl::createScene());
                } else if (s.act == Act::EarnedIn) {
                    java().script("showRewardAd", FakeJavaCalls::Answer::True);
                    java().thenReport("showRewardAd", FakeJavaCalls::Report::Earned, s.arg);
                } else if (s.act == Act::Lift) {
                    lifting = held;
                    held.clear();
                } else {
                    const eng::Vec2 at = target(s);
                    h.host().touchDown(id, at);
                    (s.act == Act::HoldTile ? held : lifting).push_back({id, at});
                    ++id;
                }
            }
            // The lifts of this frame's taps go out with the next frame.
            std::vector<std::pair<int, eng::Vec2>> next;
            next.swap(lifting);
            h.host().stepFrame();
            lifting.swap(next);
            check(frame);
        }
    }

    harness::WalkInvariants invariants_;
    bool reported_ = false;
    bool negative_ = false;
};

TEST_P(BoardRaces, Script) {
    const Race& race = GetParam();
    store("gHintNum", race.hints);
    openDeal(0, dealFromBlankPath(3, race.blankPath));
    play(race);
    EXPECT_EQ(where(), race.where) << "on " << name(where()) << ", not " << name(race.where) << "; " << h.host().dump().substr(0, 80);
    EXPECT_EQ(openOn(harness::screenLayer()), race.open);
    EXPECT_EQ(isPushScene, race.pushScene);
    EXPECT_EQ(stored("gHintNum"), race.hintsAfter);
    if (race.where == Where::Board) {
        EXPECT_EQ(board->hintCountLabel->getText(), race.hintsAfter < 1 ? "+" : std::to_string(race.hintsAfter));
    }
    if (race.more) race.more(board);
    if (race.logged) {
        EXPECT_TRUE(eng::logs::contains(race.logged)) << race.logged;
    }
}

// Frames at 60 a second: a press lands 24 frames after its tap; a slide's blank jumps 7
// frames after it; the level complete opens 60 frames after the solving tick.
const std::vector<int> kOneSlide{7};          // cell 8 slides tile 8 home and solves
const std::vector<int> kFarFromDone{7, 6, 3};  // no single move solves it

const Race kRaces[] = {
    // One hint never buys two swaps: the press that lands after the last hint was spent
    // starts no swap mode, and the stock stays at 0.
    {"SwapFinishedDuringASecondHintPressSpendsTheLastHintOnce", 1, kFarFromDone,
     {{0, Act::Hint}, {30, Act::Tile, 0}, {90, Act::Hint}, {100, Act::Tile, 1}, {130, Act::Tile, 2},
      {140, Act::Tile, 4}, {150, Act::Tile, 5}},
     200, Where::Board, "", false, 0,
     [](NumPzl* b) {
         EXPECT_FALSE(b->swapMode);
         EXPECT_EQ(b->firstPick, -1);
         EXPECT_EQ(b->firstPrompt->getScale(), 0.f);
     }},
    // With hints left the same race starts the pick again, as a hint tap in swap mode does.
    {"SwapFinishedDuringASecondHintPressWithHintsLeftStartsThePickAgain", 2, kFarFromDone,
     {{0, Act::Hint}, {30, Act::Tile, 0}, {90, Act::Hint}, {100, Act::Tile, 1}},
     200, Where::Board, "", false, 1,
     [](NumPzl* b) {
         EXPECT_TRUE(b->swapMode);
         EXPECT_EQ(b->firstPick, -1);
     }},
    // The tutorial is not pushed over a board that the press's wait has seen solved.
    {"SolvingSlideDuringTheTipsPressKeepsTheBoardForItsLevelComplete", 5, kOneSlide,
     {{0, Act::Tips}, {10, Act::Cell, 8}}, 220, Where::Board, "complete", true, 5},
    // Nor when the solving slide is still under way as the press lands.
    {"SolvingSlideStillMovingAsTheTipsPressLands", 5, kOneSlide,
     {{0, Act::Tips}, {20, Act::Cell, 8}}, 220, Where::Board, "complete", true, 5},
    // The back key during the tips press: one exit popup, no tutorial over it; its own back
    // key closes it and the clock comes back.
    {"BackKeyDuringTheTipsPressLeavesOneExitPopup", 5, kFarFromDone,
     {{0, Act::Tips}, {5, Act::BackKey}}, 150, Where::Board, "exit", true, 5,
     [](NumPzl* b) { EXPECT_FALSE(b->isClockRunning()); }},
    {"BackKeyDuringTheTipsPressThenBackClosesThePopupAndTipsStillWork", 5, kFarFromDone,
     {{0, Act::Tips}, {5, Act::BackKey}, {150, Act::BackKey}, {230, Act::Tips}}, 330, Where::Tutorial, "", false, 5,
     [](NumPzl* b) { EXPECT_TRUE(b->isClockRunning()) << "the close gave the clock back"; }},
    // A solved board's back key opens nothing; the level complete comes up alone.
    {"BackKeyOnASolvedBoardLeavesItToTheLevelComplete", 5, kOneSlide,
     {{0, Act::Cell, 8}, {20, Act::BackKey}}, 150, Where::Board, "complete", true, 5},
    // The free-hint offer is not built under the exit popup or the restart confirmation.
    {"BackKeyDuringTheHintPressOpensOnlyTheExitPopup", 0, kFarFromDone,
     {{0, Act::Hint}, {5, Act::BackKey}}, 120, Where::Board, "exit", true, 0, {},
     "free-hint offer: refused, isPushScene is set"},
    {"ReplayDuringTheHintPressOpensOnlyTheRestartConfirmation", 0, kFarFromDone,
     {{0, Act::Hint}, {5, Act::Replay}}, 120, Where::Board, "restart", true, 0, {},
     "free-hint offer: refused, isPushScene is set"},
    // Nor over a board the press's wait has seen solved.
    {"SolvingSlideDuringTheHintPressLeavesTheBoardToItsLevelComplete", 0, kOneSlide,
     {{0, Act::Hint}, {20, Act::Cell, 8}}, 220, Where::Board, "complete", true, 0},
    // A video earned while the next hint press waits: the press finds a hint in stock and
    // opens no offer for another.
    {"HintEarnedDuringTheHintPressOpensNoSecondOffer", 0, kFarFromDone,
     {{0, Act::EarnedIn, 30}, {0, Act::Hint}, {70, Act::Watch}, {150, Act::Hint}}, 300, Where::Board, "", false, 1,
     [](NumPzl* b) { EXPECT_FALSE(b->swapMode); }, "free-hint offer: a hint is in stock now; not opened"},
    // The tips and hint presses racing each other: whichever lands first opens.
    {"OfferOpenWhenTheTipsPressLandsKeepsTheTutorialAway", 0, kFarFromDone,
     {{0, Act::Hint}, {5, Act::Tips}}, 60, Where::Board, "offer", false, 0},
    {"TutorialPushedBeforeTheHintPressLandsTakesNoOfferAlong", 0, kFarFromDone,
     {{0, Act::Tips}, {5, Act::Hint}, {150, Act::BackKey}}, 250, Where::Board, "", false, 0,
     [](NumPzl* b) { EXPECT_FALSE(b->isOfferOpen()); }},
    // A win on its way while the board is replaced through a fade: the old board's level
    // complete never opens over the next screen, which takes input after its entry.
    {"RestartYesWhileTheSolvingSlideEndsOpensACleanBoard", 5, kOneSlide,
     {{0, Act::Cell, 8}, {2, Act::Replay}, {70, Act::Yes}}, 70 + 250, Where::NewBoard, "", false, 5},
    {"ExitYesWhileTheSolvingSlideEndsOpensACleanHomeMenu", 5, kOneSlide,
     {{0, Act::Cell, 8}, {2, Act::BackButton}, {70, Act::Yes}}, 70 + 250, Where::Home, "", false, 5},
    // The level complete due a second after the solving tick does not open over the next
    // board while the solved one fades away (the next board's init has cleared isPushScene).
    {"BoardReplacedBetweenTheSolvingTickAndItsLevelComplete", 5, kOneSlide,
     {{0, Act::Cell, 8}, {80, Act::Replace}}, 80 + 150, Where::NewBoard, "", false, 5, {},
     "level complete: the screen is being left; not started"},
    // A finger held on the first pick while input goes off (the exit popup's close): the
    // pick is cleared, swap mode stays, nothing is spent; the lift later is nobody's tap.
    {"CancelledTouchClearsTheFirstPick", 2, kFarFromDone,
     {{0, Act::Hint}, {30, Act::HoldTile, 0}, {40, Act::BackKey}, {100, Act::BackKey}, {160, Act::Lift}},
     220, Where::Board, "", false, 2,
     [](NumPzl* b) {
         EXPECT_TRUE(b->swapMode);
         EXPECT_EQ(b->firstPick, -1);
         EXPECT_EQ(b->tileSprite[0]->getOpacity(), 255);
         EXPECT_GE(b->swapGlow->getPositionX(), 9000.f);
         EXPECT_EQ(b->firstPrompt->getScale(), 1.f);
         EXPECT_EQ(b->secondPrompt->getScale(), 0.f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, BoardRaces, ::testing::ValuesIn(kRaces),
                         [](const ::testing::TestParamInfo<Race>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nptest
