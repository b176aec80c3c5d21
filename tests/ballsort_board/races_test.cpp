// Races on the Ball Sort screens around a win, a popup or a delayed press, each a scripted
// timing frame by frame through the harness: a video's result landing in the frame a scene
// change is asked for, a key and a tap in one frame, a press that lands after the player did
// something else. Every frame at most one popup or offer is open and input comes back after a
// screen change; at the end the row's screen is the live one, input works, and the store, the
// popups open and the videos asked for are what the player should get.
#include <functional>
#include <ostream>
#include <string>

#include "app/MainScreen.h"
#include "ballsort/LCBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Setting.h"
#include "ballsort/Theme.h"
#include "board_fixture.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/runtime/probe.h"
#include "services/JavaCallbacks.h"
#include "tests/harness/walk.h"

namespace boardtest {
namespace {

using Answer = FakeJavaCalls::Answer;
using Report = FakeJavaCalls::Report;

// Mode 0, level 0 solved by these moves (from, to).
const std::pair<int, int> kSolution[] = {{0, 4}, {0, 4}, {3, 4}, {0, 5}, {2, 0}, {2, 0},
                                         {5, 2}, {1, 2}, {1, 4}, {3, 1}, {3, 1}, {3, 0}};

enum class Live { Board, LevelGrid, Home };
enum class Open { Nothing, Settings, Overlay, Offer };

struct Expected {
    Live screen;
    Open popup = Open::Nothing;
    int progress = 0;                 // gBSPCLvl_0
    int subLevel = 0;                 // whichSubLevel
    int videos = 0;                   // rewarded videos asked for
    const char* logged = nullptr;     // a line the race must leave in the log
};

class BallSortRaces;
struct Race {
    const char* name;
    std::function<void(BallSortRaces&)> play;
    Expected expected;
};
void PrintTo(const Race& race, std::ostream* os) { *os << race.name; }

class BallSortRaces : public BoardTest, public ::testing::WithParamInterface<Race> {
public:
    using BoardTest::board;
    using BoardTest::h;
    using BoardTest::settle;
    using BoardTest::store;
    // One frame, with the checks every walk makes.
    void frame() {
        h.host().stepFrame();
        const std::string broke = invariants.check();
        if (!broke.empty() && firstBreak.empty()) firstBreak = broke + " at " + std::to_string(h.time()) + " s";
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void wait(double seconds) { frames(int(seconds * 60 + 0.5)); }
    void tapAt(const eng::Node* node) {
        const eng::Vec2 at = windowCentre(node);
        h.host().touchDown(0, at);
        frame();
        h.host().touchUp(0, at);
        frame();
    }
    void backKey() {
        h.host().back();
        frame();
    }
    // A touch on `node` and the back key delivered in one frame, in that order or the other.
    void tapAndBackInOneFrame(const eng::Node* node, bool keyFirst) {
        const eng::Vec2 at = windowCentre(node);
        if (keyFirst) h.host().back();
        h.host().touchDown(0, at);
        if (!keyFirst) h.host().back();
        frame();
        h.host().touchUp(0, at);
        frame();
    }

    void openBoard(int level = 0) {
        open(0, level);
        frame();
    }
    // Plays level 0 up to its last move, with the last move's ball lifted.
    void upToTheLastMove() {
        for (std::size_t i = 0; i + 1 < std::size(kSolution); ++i) move(kSolution[i].first, kSolution[i].second);
        tapTube(kSolution[std::size(kSolution) - 1].first);
        settle();
    }
    void lastMove() { tapAt(board->tubeSprite[kSolution[std::size(kSolution) - 1].second]); }

    // The video is shown and its result is what the test delivers.
    void videoWithoutResult() {
        java().script("showRewardAd", Answer::True);
        java().thenReport("showRewardAd", Report::None, 0);
    }
    Setting* settingsPopup() { return childOf<Setting>(board); }
    // Mode 0's level grid (the tutorial done, so a level opens the board), its entry over and
    // its theme button just tapped: the theme popup opens 0.4 s later.
    LevelBallSort* themeTappedOnTheGrid() {
        eng::SettingsStore::shared().setBool("isBallSortDemo", true);
        whichLevel = 0;
        eng::Director::getInstance()->replaceScene(LevelBallSort::createScene());
        wait(1.6);
        LevelBallSort* grid = harness::running<LevelBallSort>();
        if (grid) tapAt(grid->themeBtn);
        return grid;
    }

    // The board's skip asked for a video, the settings popup is open; returns the button that
    // leaves through it (levels or home).
    eng::Node* skipThenSettings(bool home) {
        videoWithoutResult();
        tapAt(board->skipBtn);
        wait(0.5);
        backKey();
        wait(0.6);
        Setting* popup = settingsPopup();
        EXPECT_NE(popup, nullptr);
        return popup ? (home ? popup->homeBtn : popup->levelsBtn) : nullptr;
    }
    // Frames from the tap on the settings popup's levels or home button to the frame in which
    // its press asks for the next screen (the fade starts in that frame), on a board of its own.
    int framesToLeave(bool home) {
        openBoard();
        eng::Node* button = skipThenSettings(home);
        if (!button) return 0;
        tapAt(button);
        int n = 0;
        while (!harness::inTransition() && n < 200) {
            frame();
            ++n;
        }
        wait(3.0);
        return n;
    }
    // The skip's video reports earned `offset` frames from the frame the settings popup's
    // levels (or home) button asks for the next screen.
    void skipEarnedAsTheBoardIsLeft(int offset, bool home) {
        const int leave = framesToLeave(home);
        ASSERT_GT(leave, 0);
        openBoard();
        eng::Node* button = skipThenSettings(home);
        ASSERT_NE(button, nullptr);
        tapAt(button);
        frames(leave + offset - 1);
        JavaCallback::rewardAdShowDone();
        frame();
        // The fade lasts 60 frames.
        EXPECT_EQ(harness::inTransition(), offset >= 0 && offset < 60) << "the race is timed where it should be";
        wait(3.0);
    }

    harness::WalkInvariants invariants{2.0};
    std::string firstBreak;
};

// The popup or offer open on the running screen, by kind.
Open openOn(eng::Node* layer) {
    const std::vector<eng::Node*> open = idioms::openPopupsOn(layer);
    if (open.empty()) return Open::Nothing;
    if (dynamic_cast<Setting*>(open.front())) return Open::Settings;
    if (dynamic_cast<LCBallSort*>(open.front())) return Open::Overlay;
    if (open.front()->getName() == idioms::kOfferShieldName) return Open::Offer;
    return Open::Nothing;
}

const char* name(Live l) {
    switch (l) {
    case Live::Board: return "board";
    case Live::LevelGrid: return "level grid";
    case Live::Home: return "home menu";
    }
    return "?";
}

TEST_P(BallSortRaces, EndOnALiveScreenWithWhatThePlayerEarned) {
    const Race& race = GetParam();
    race.play(*this);
    wait(2.0);  // whatever the race started has ended

    const Expected& e = race.expected;
    eng::Node* layer = harness::screenLayer();
    ASSERT_NE(layer, nullptr);
    const bool onIt = e.screen == Live::Board       ? dynamic_cast<BallSort*>(layer) != nullptr
                      : e.screen == Live::LevelGrid ? dynamic_cast<LevelBallSort*>(layer) != nullptr
                                                    : dynamic_cast<MainScreen*>(layer) != nullptr;
    EXPECT_TRUE(onIt) << "expected the " << name(e.screen) << "\n" << h.host().dump();
    EXPECT_FALSE(harness::inTransition());
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled()) << "input is alive";
    EXPECT_EQ(firstBreak, "");
    EXPECT_EQ(openOn(layer), e.popup);
    EXPECT_LE(idioms::openPopupsOn(layer).size(), 1u);
    EXPECT_EQ(isPushScene, e.popup == Open::Settings || e.popup == Open::Overlay);
    EXPECT_FALSE(isTheme);
    EXPECT_EQ(stored("gBSPCLvl_0"), e.progress);
    EXPECT_EQ(whichSubLevel, e.subLevel);
    EXPECT_EQ(java().count("showRewardAd()Z"), std::size_t(e.videos));
    if (e.logged) {
        EXPECT_TRUE(eng::logs::contains(e.logged)) << e.logged;
    }
}

// The skip's video lands around the frame in which the settings popup's levels button leaves
// the board (two calibration runs count the frames first, so each leaves a video of its own).
Race skipAroundTheLevelsButton(const char* name, int offset) {
    return {name, [offset](BallSortRaces& r) { r.skipEarnedAsTheBoardIsLeft(offset, false); },
            {.screen = Live::LevelGrid, .videos = 2, .logged = offset <= 59 ? "skip reward ignored" : nullptr}};
}

const Race kRaces[] = {
    skipAroundTheLevelsButton("SkipEarnedTheFrameBeforeTheLevelsButtonLeaves", -1),
    skipAroundTheLevelsButton("SkipEarnedInTheFrameTheLevelsButtonLeaves", 0),
    skipAroundTheLevelsButton("SkipEarnedTheFrameAfterTheLevelsButtonLeaves", 1),
    skipAroundTheLevelsButton("SkipEarnedInTheLastFrameOfTheFade", 59),
    skipAroundTheLevelsButton("SkipEarnedOnceTheBoardIsGone", 61),
    {"SkipEarnedInTheFrameTheHomeButtonLeaves", [](BallSortRaces& r) { r.skipEarnedAsTheBoardIsLeft(0, true); },
     {.screen = Live::Home, .videos = 2, .logged = "skip reward ignored"}},
    {"BackKeyWhileTheLastBallIsInTheAirOverlayWaitsForTheSettingsPopup",
     [](BallSortRaces& r) {
         r.openBoard();
         r.upToTheLastMove();
         r.lastMove();
         r.backKey();
         r.wait(2.0);
         EXPECT_TRUE(isLvlDone);
         ASSERT_NE(r.settingsPopup(), nullptr);
         EXPECT_EQ(childOf<LCBallSort>(r.board), nullptr) << "not over the settings popup";
         r.tapAt(r.settingsPopup()->closeBtn);
         r.wait(1.5);
         EXPECT_NE(childOf<LCBallSort>(r.board), nullptr) << "once it has closed";
     },
     {.screen = Live::Board, .popup = Open::Overlay, .progress = 1}},
    {"SolvedBoardsButtonsAndBackKeyOpenNothing",
     [](BallSortRaces& r) {
         r.openBoard();
         r.upToTheLastMove();
         r.lastMove();
         r.settle();
         ASSERT_TRUE(isLvlDone);
         r.backKey();
         r.tapAt(r.board->settingBtn);
         r.tapAt(r.board->skipBtn);
         r.store("globleUndo", 0);
         r.tapAt(r.board->undoBtn);
         r.tapAt(r.board->restartBtn);
         r.backKey();
         r.wait(1.5);  // the overlay's input comes on 1.8 s after it opened
     },
     {.screen = Live::Board, .popup = Open::Overlay, .progress = 1}},
    {"BackKeyBeforeTheSkipsRequestLands",
     [](BallSortRaces& r) {
         r.openBoard();
         r.videoWithoutResult();
         r.tapAt(r.board->skipBtn);
         r.backKey();
         r.wait(1.0);
         EXPECT_EQ(r.board->skipBtn->getOpacity(), 255);
     },
     {.screen = Live::Board, .popup = Open::Settings, .logged = "BallSort skip video: refused"}},
    {"BackKeyBeforeTheUndoRefillsRequestLands",
     [](BallSortRaces& r) {
         r.openBoard();
         r.store("globleUndo", 0);
         r.videoWithoutResult();
         r.tapAt(r.board->undoBtn);
         r.backKey();
     },
     {.screen = Live::Board, .popup = Open::Settings, .logged = "BallSort undo video: refused"}},
    {"LockedTubeTapThenBackKeyInOneFrame",
     [](BallSortRaces& r) {
         r.openBoard(10);
         ASSERT_TRUE(r.board->isExtraTubeLocked());
         r.tapAndBackInOneFrame(r.board->tubeSprite[r.board->tubeCount - 1], false);
     },
     {.screen = Live::Board, .popup = Open::Offer, .subLevel = 10}},
    {"BackKeyThenLockedTubeTapInOneFrame",
     [](BallSortRaces& r) {
         r.openBoard(10);
         r.tapAndBackInOneFrame(r.board->tubeSprite[r.board->tubeCount - 1], true);
     },
     {.screen = Live::Board, .popup = Open::Settings, .subLevel = 10}},
    {"SettingsButtonThenBackKeyInOneFrame",
     [](BallSortRaces& r) {
         r.openBoard();
         r.tapAndBackInOneFrame(r.board->settingBtn, false);
     },
     {.screen = Live::Board, .popup = Open::Settings}},
    {"BackKeyThenSettingsButtonInOneFrame",
     [](BallSortRaces& r) {
         r.openBoard();
         r.tapAndBackInOneFrame(r.board->settingBtn, true);
     },
     {.screen = Live::Board, .popup = Open::Settings}},
    {"ThemesButtonThenBackKeyBeforeItsPressLands",
     [](BallSortRaces& r) {
         r.openBoard();
         r.backKey();
         r.wait(0.6);
         ASSERT_NE(r.settingsPopup(), nullptr);
         r.tapAt(r.settingsPopup()->themesBtn);
         r.backKey();
     },
     {.screen = Live::Board, .logged = "Setting theme popup: refused, the settings popup is closing"}},
    {"GridThemeButtonThenALevelBeforeItsPressLands",
     [](BallSortRaces& r) {
         LevelBallSort* grid = r.themeTappedOnTheGrid();
         ASSERT_NE(grid, nullptr);
         r.tapAt(grid->levelArt[0]);
         r.wait(1.0);
         EXPECT_EQ(eng::probe::firstByType<Theme>(), nullptr);
         r.wait(1.0);
         r.board = runningBoard();
     },
     {.screen = Live::Board, .logged = "LevelBallSort theme popup: refused, a level is chosen"}},
    {"GridLevelHeldWhileTheThemePopupOpensIsNoChoice",
     [](BallSortRaces& r) {
         LevelBallSort* grid = r.themeTappedOnTheGrid();
         ASSERT_NE(grid, nullptr);
         const eng::Vec2 level = harness::windowCentre(grid->levelArt[0]);
         r.h.host().touchDown(1, level);
         r.wait(0.6);
         ASSERT_NE(eng::probe::firstByType<Theme>(), nullptr);
         r.h.host().touchUp(1, level);
         r.wait(1.5);
         EXPECT_EQ(harness::running<LevelBallSort>(), grid) << "no level was chosen under the popup";
         r.tapAt(eng::probe::firstByType<Theme>()->closeBtn);
     },
     {.screen = Live::LevelGrid}},
};

INSTANTIATE_TEST_SUITE_P(Races, BallSortRaces, ::testing::ValuesIn(kRaces),
                         [](const ::testing::TestParamInfo<Race>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardtest
