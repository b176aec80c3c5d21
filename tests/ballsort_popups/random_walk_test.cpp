// A long random walk of taps and back presses over the Ball Sort screens, from a fresh
// install: the mode menu, the level grid, the tutorial, the board with its offers, the
// settings and theme popups and the level-complete overlay. Now and then the walk plays the
// running board to its end by taps along a solver's path, so the overlay and the next boards
// are reached too. It runs over a list of seeds (BW_WALK_SEED runs one other seed instead) and
// must never crash and never leave input dead; every frame:
//  - at most one popup or offer is open, and after every screen change input comes back
//    within that screen's entry delay (harness::WalkInvariants);
//  - the event dispatcher is never off for longer than any screen keeps it off;
//  - the undo stock is never negative (Ball Sort stores no stars);
//  - isTheme is never set without a theme popup on the screen;
//  - isPushScene never stays set on a Ball Sort screen without a popup or overlay;
// and at the end, taps (and a drag of the level list) alone get a ball lifted on a board again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "ballsort/BallSort.h"
#include "ballsort/BallSortDemo.h"
#include "ballsort/BallSortState.h"
#include "ballsort/LCBallSort.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Setting.h"
#include "ballsort/Theme.h"
#include "common/GameState.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/runtime/engine.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/probe.h"
#include "engine/scene/widgets/scroll_view.h"
#include "services/JavaCalls.h"
#include "tests/harness/harness.h"
#include "tests/harness/nodes.h"
#include "tools/ballsort/solver.h"
#include "tests/harness/walk.h"

namespace {

constexpr int kSteps = 6000;             // taps and back presses per seed
constexpr double kMaxInputOff = 10.0;    // longer than any screen keeps input off
constexpr double kMaxPauseFlag = 5.0;    // longer than any entry lock

enum class Screen { None, Home, ModeMenu, LevelGrid, Board, Demo, Other };

const char* name(Screen s) {
    switch (s) {
    case Screen::None: return "none";
    case Screen::Home: return "home";
    case Screen::ModeMenu: return "mode menu";
    case Screen::LevelGrid: return "level grid";
    case Screen::Board: return "board";
    case Screen::Demo: return "tutorial";
    case Screen::Other: return "other";
    }
    return "?";
}

using harness::screenLayer;

Screen screen() {
    eng::Node* layer = screenLayer();
    if (!layer) return Screen::None;
    if (dynamic_cast<MainScreen*>(layer)) return Screen::Home;
    if (dynamic_cast<LMBallSort*>(layer)) return Screen::ModeMenu;
    if (dynamic_cast<LevelBallSort*>(layer)) return Screen::LevelGrid;
    if (dynamic_cast<BallSort*>(layer)) return Screen::Board;
    if (dynamic_cast<BallSortDemo*>(layer)) return Screen::Demo;
    return Screen::Other;
}

template <class T>
T* find() {
    return eng::probe::firstByType<T>();
}

using harness::windowCentre;

using harness::onWindow;

using harness::inTransition;

// The seeds CI walks: the two the issue named, the walk's old default and a spread.
std::vector<unsigned> seeds() {
    return harness::walkSeeds({1064u, 1067u, 20240611u, 7u, 4242u, 90001u});
}

class RandomWalk : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        flgBall = flgSkin = adFlg = 0;
        isTheme = false;
        h_.toHomeMenu();
        // The launch seeds the shared generator from the wall clock (for the Sudoku draws);
        // seed it again so that every run of the walk is the same walk.
        eng::rnd::useDeterministic(rng_());
        java().script("showRewardAd", FakeJavaCalls::Answer::True);
        enterBallSort();
    }

    FakeJavaCalls& java() { return h_.host().java(); }
    std::size_t effects(const char* sound) { return h_.host().audio().countEffects(sound); }

    // One frame, with the liveness watch.
    void frame() {
        h_.host().stepFrame();
        watch();
    }
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) frame();
    }
    void note(const std::string& what) {
        char line[160];
        std::snprintf(line, sizeof line, "%9.3f s  %-10s %s", h_.time(), name(screen()), what.c_str());
        trail_.push_back(line);
        if (std::getenv("BW_WALK_TRACE")) std::printf("%s\n", line);
        if (trail_.size() > 40) trail_.erase(trail_.begin());
    }
    void tapAt(eng::Vec2 p) {
        char what[64];
        std::snprintf(what, sizeof what, "tap (%.0f, %.0f)", p.x, p.y);
        note(what);
        h_.host().touchDown(0, p);
        frame();
        h_.host().touchUp(0, p);
        frame();
        ++taps_;
    }
    void tapNode(const eng::Node* node) { tapAt(windowCentre(node)); }
    void back() {
        note("back");
        h_.host().back();
        frame();
        ++backs_;
    }

    // From the home menu: its Ball Sort entry, as a player would.
    void enterBallSort() {
        for (int tries = 0; tries < 3 && screen() == Screen::Home; ++tries) {
            wait(2.0);
            eng::Node* entry = h_.host().findVisible("ms_ball_s_puzzle_icon.png");
            if (!entry) break;
            tapNode(entry);
            wait(3.0);
        }
        if (screen() == Screen::Home) {
            ADD_FAILURE() << "the home menu's Ball Sort entry did not open the mode menu";
            eng::Director::getInstance()->replaceScene(LMBallSort::createScene());
            wait(2.0);
        }
    }

    // The liveness watch, every frame.
    void watch() {
        const double now = h_.time();
        const bool dispatcher = eng::EventDispatcher::shared().isEnabled();
        if (dispatcher) offSince_ = now;
        if (dispatcher != lastDispatcher_) note(dispatcher ? "(input on)" : "(input off)");
        lastDispatcher_ = dispatcher;
        const Screen shown = screen();
        if (shown != lastScreen_) note(std::string("(now on the ") + name(shown) + ")");
        lastScreen_ = shown;
        if (now - offSince_ > kMaxInputOff) fail("the event dispatcher stayed off");
        if (const std::string broke = invariants_.check(); !broke.empty()) fail(broke);
        if (const int undos = eng::SettingsStore::shared().getInt("globleUndo"); undos < 0)
            fail("the undo stock went negative: " + std::to_string(undos));

        if (inTransition()) {
            flagSince_ = now;
            return;
        }
        if (isTheme && !find<Theme>()) fail("isTheme is set without a theme popup");
        const bool ballSortScreen = shown == Screen::ModeMenu || shown == Screen::LevelGrid || shown == Screen::Board ||
                                    shown == Screen::Demo;
        if (!ballSortScreen || !isPushScene || find<Setting>() || find<LCBallSort>()) flagSince_ = now;
        if (now - flagSince_ > kMaxPauseFlag) fail("isPushScene stayed set with nothing open");
    }

    // What is on the screen, once a step.
    void tally() {
        visited_[screen()] += 1;
        if (find<Setting>()) ++seenSetting_;
        if (find<Theme>()) ++seenTheme_;
        if (find<LCBallSort>()) ++seenOverlay_;
    }

    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        std::string trail;
        for (const std::string& line : trail_) trail += line + "\n";
        const std::vector<std::string> logged = eng::logs::lines();
        trail += "last log lines:\n";
        for (std::size_t i = logged.size() > 30 ? logged.size() - 30 : 0; i < logged.size(); ++i)
            trail += "  " + logged[i] + "\n";
        ADD_FAILURE() << what << " on the " << name(screen()) << " at " << h_.time() << " s, step " << taps_ + backs_
                      << "\nlast steps:\n" << trail << h_.host().dump();
    }

    void scriptVideo() {
        const bool earned = rng_() % 3 != 0;
        java().thenReport("showRewardAd", earned ? FakeJavaCalls::Report::Earned : FakeJavaCalls::Report::NotCompleted,
                          1 + int(rng_() % 240));
    }

    std::vector<eng::Node*> targets() { return harness::tapTargets(); }

    double pause() {
        const unsigned r = rng_() % 100;
        if (r < 50) return (rng_() % 12) / 60.0;
        if (r < 85) return 0.2 + (rng_() % 48) / 60.0;
        return 1.0 + (rng_() % 120) / 60.0;
    }

    // The running board as the solver sees it, or false while a ball is up or moving.
    bool boardState(const BallSort* b, bslevels::Board& out) {
        if (b->isBusy() || b->liftTube != -1 || isPushScene || isLvlDone || b->isOfferOpen()) return false;
        int usable = b->tubeCount;
        if (b->isExtraTubeLocked()) --usable;
        if (usable > bslevels::kMaxTubes) return false;
        out = {};
        out.tubeCount = usable;
        for (int t = 0; t < usable; ++t) {
            const int n = BallSort::ballsIn(b->tubeSprite[t]->getOpacity());
            for (int k = 0; k < n; ++k) {
                const eng::Sprite* ball = nullptr;
                for (int i = 0; i < b->filledCount && !ball; ++i)
                    for (int c = 0; c < 4 && !ball; ++c)
                        if (b->ballSprite[i][c]->getPosition() == b->slotPos[t][k]) ball = b->ballSprite[i][c];
                if (!ball) return false;
                out.ball[t][k] = static_cast<std::uint8_t>(ball->getTag());
            }
            out.height[t] = static_cast<std::uint8_t>(n);
        }
        return true;
    }

    // Plays the running board to its end by taps along a shortest path, when one is found.
    void playBoardOut() {
        BallSort* b = find<BallSort>();
        bslevels::Board state;
        if (!b || !boardState(b, state)) return;
        const bslevels::SolveResult r = bslevels::solveShortest(state, 200000);
        if (r.status != bslevels::SolveResult::Status::Solved) return;
        note("play out: " + bslevels::formatPath(r.path));
        for (const bslevels::Move& m : r.path) {
            if (find<BallSort>() != b || isPushScene) return;
            tapNode(b->tubeSprite[m.from]);
            for (int i = 0; i < 60 && b->isBusy(); ++i) frame();
            tapNode(b->tubeSprite[m.to]);
            for (int i = 0; i < 60 && b->isBusy(); ++i) frame();
        }
        ++playedOut_;
    }

    void randomStep() {
        tally();
        const Screen s = screen();
        if (s == Screen::Home) {
            enterBallSort();
            return;
        }
        if (s == Screen::Board && rng_() % 60 == 0) {
            playBoardOut();
            return;
        }
        if (rng_() % 100 < 12) {
            back();
        } else {
            std::vector<eng::Node*> nodes = rng_() % 4 ? targets() : std::vector<eng::Node*>{};
            if (!nodes.empty()) {
                eng::Vec2 p = windowCentre(nodes[rng_() % nodes.size()]);
                p.x += float(int(rng_() % 21) - 10);
                p.y += float(int(rng_() % 21) - 10);
                tapAt(p);
            } else {
                tapAt({float(rng_() % 769), float(rng_() % 1025)});
            }
        }
        wait(pause());
    }

    // Drags the list by the finger until `node` stands in the middle of its view.
    void dragIntoView(eng::ScrollView* list, const eng::Node* node) {
        const eng::Rect view = list->getClippingRect();
        const eng::Vec2 from(view.midX(), view.midY());
        const float dy = view.midY() - windowCentre(node).y;
        note("drag the list by " + std::to_string(int(dy)));
        h_.host().touchDown(0, from);
        frame();
        for (int i = 1; i <= 10; ++i) {
            h_.host().touchMove(0, {from.x, from.y + dy * float(i) / 10});
            frame();
        }
        h_.host().touchUp(0, {from.x, from.y + dy});
        frame();
    }

    // Taps (and back presses) that should get a ball lifted on a board from any screen.
    bool guidedLift() {
        for (int step = 0; step < 40; ++step) {
            wait(2.5);
            const std::size_t pops = effects("pop.mp3");
            if (Theme* t = find<Theme>()) {
                tapNode(t->closeBtn);
            } else if (Setting* st = find<Setting>()) {
                tapNode(st->closeBtn);
            } else if (LCBallSort* lc = find<LCBallSort>()) {
                tapNode(lc->nextBtn);
            } else if (BallSort* b = find<BallSort>()) {
                if (eng::Node* close = h_.host().findVisible("unlock_close_button.png")) {
                    tapNode(close);  // the extra tube's offer
                    continue;
                }
                if (b->liftTube != -1) {
                    tapNode(b->tubeSprite[b->liftTube]);  // put it back first
                    continue;
                }
                for (int t = 0; t < b->tubeCount; ++t)
                    if (BallSort::ballsIn(b->tubeSprite[t]->getOpacity()) > 0) {
                        tapNode(b->tubeSprite[t]);
                        break;
                    }
                if (effects("pop.mp3") > pops && b->liftTube != -1) return true;
            } else if (BallSortDemo* d = find<BallSortDemo>()) {
                for (int t = 0; t < 2; ++t)
                    if (d->tubes[t]->getPositionX() == d->hand->getPositionX()) tapNode(d->tubes[t]);
                if (effects("pop.mp3") > pops) return true;
            } else if (LevelBallSort* g = find<LevelBallSort>()) {
                // A tap during the list's glide stops it where it is, so the level may lie
                // outside the list's view: the player drags it into view first.
                const int n = std::min(g->solvedCount, LevelBallSort::kLevels - 1);
                eng::Node* art = g->levelArt[n];
                if (art && !g->scrollView->clipContains(windowCentre(art))) dragIntoView(g->scrollView, art);
                if (art && g->scrollView->clipContains(windowCentre(art)))
                    tapNode(art);
                else
                    back();
            } else if (LMBallSort* m = find<LMBallSort>()) {
                tapNode(m->modeTiles[0]);
            } else if (screen() == Screen::Home) {
                enterBallSort();
            }
        }
        return false;
    }

    harness::Harness h_;
    std::mt19937 rng_{GetParam()};
    harness::WalkInvariants invariants_;
    double offSince_ = 0, flagSince_ = 0;
    bool failed_ = false;
    int taps_ = 0, backs_ = 0, playedOut_ = 0;
    int seenSetting_ = 0, seenTheme_ = 0, seenOverlay_ = 0;
    std::map<Screen, int> visited_;
    std::vector<std::string> trail_;
    bool lastDispatcher_ = true;
    Screen lastScreen_ = Screen::None;
};

TEST_P(RandomWalk, TapsBacksAndVideosLeaveInputAlive) {
    offSince_ = flagSince_ = h_.time();
    while (taps_ + backs_ < kSteps && !failed_) {
        if (rng_() % 8 == 0) scriptVideo();
        randomStep();
    }
    EXPECT_FALSE(failed_);
    EXPECT_GE(taps_ + backs_, kSteps);

    // Every Ball Sort screen and popup was on the screen at some point.
    for (Screen s : {Screen::ModeMenu, Screen::LevelGrid, Screen::Board, Screen::Demo})
        EXPECT_GT(visited_[s], 0) << name(s);
    EXPECT_GT(seenSetting_, 0);
    EXPECT_GT(seenTheme_, 0);
    EXPECT_GT(seenOverlay_, 0);
    EXPECT_GT(playedOut_, 0);

    // Input is still alive: taps alone get a ball lifted again.
    wait(5.0);
    EXPECT_TRUE(guidedLift()) << "no ball could be lifted by taps after the walk\n" << h_.host().dump();
    std::printf("walk %u: %d taps, %d backs, %d boards played out, %.0f s of play\n", GetParam(), taps_, backs_,
                playedOut_, h_.time());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "seed" + std::to_string(info.param); });

}  // namespace
