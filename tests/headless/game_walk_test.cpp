// A random walk over the whole game from the home menu: taps on what is shown (and anywhere),
// back presses and pauses, over whatever screens the game has, with rewarded videos earned,
// not completed or missing at random, over a list of seeds. It must never crash and never
// leave input dead; every frame:
//  - the event dispatcher is never off for more than 10 s of virtual time;
//  - at most one popup or offer is open, and after every screen change input comes back within
//    that screen's entry delay (harness::WalkInvariants);
//  - no stock (undos, removers, hints) is ever negative;
//  - the stars a Block Move level stores are the best of what it held and what its level
//    complete's rule gives for the moves the board counted, and nothing else writes them.
// A way that ends at a screen still to come leads back to the home menu. BW_WALK_SEED runs one
// other seed instead of the list, BW_WALK_TRACE prints the walk.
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
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LCBlockMove.h"
#include "common/GameState.h"
#include "common/Nav.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/scene.h"
#include "tests/harness/harness.h"
#include "tests/blockmove_board/walk_checks.h"
#include "tests/harness/walk.h"

namespace {

constexpr int kSteps = 5000;          // taps and back presses
constexpr double kMaxInputOff = 10.0;  // longer than any screen keeps input off
// A screen the walk cannot leave in this many steps is left for the home menu, so the rest of
// the game is still walked.
constexpr int kStuckSteps = 400;
// What a screen still to come logs when it is asked for: the way there is a dead end of work in
// progress, not a fault, so the walk goes back to the home menu.
constexpr const char* kPlaceholder = "not built yet";

using harness::windowCentre;

using harness::onWindow;

// The seeds CI walks: the two the issue named for Ball Sort, the walk's old default and a spread.
std::vector<unsigned> seeds() {
    return harness::walkSeeds({1064u, 1067u, 20250114u, 3u, 777u, 31337u, 500000u, 8675309u});
}

// The stocks a reward or a use changes.
const char* const kStocks[] = {"globleUndo", "globleBlockRemover", "gHintNum", "globleHintSudoku", "globleHint"};

class GameWalk : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { h_.toHomeMenu(); }

    void frame() {
        h_.host().stepFrame();
        watch();
    }
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) frame();
    }
    void note(const std::string& what) {
        char line[200];
        std::snprintf(line, sizeof line, "%9.3f s  %-28s %s", h_.time(), screen_.c_str(), what.c_str());
        trail_.push_back(line);
        if (std::getenv("BW_WALK_TRACE")) std::printf("%s\n", line);
        if (trail_.size() > 40) trail_.erase(trail_.begin());
    }

    void watch() {
        const double now = h_.time();
        const bool on = eng::EventDispatcher::shared().isEnabled();
        if (on) offSince_ = now;
        if (on != lastOn_) note(on ? "(input on)" : "(input off)");
        lastOn_ = on;
        const std::string shown = h_.host().sceneClass();
        if (shown != screen_) {
            screen_ = shown;
            note("(now " + shown + ")");
            ++visited_[shown];
        }
        if (now - offSince_ > kMaxInputOff) fail("input stayed off for more than 10 s");
        if (!eng::Director::getInstance()->getRunningScene()) fail("no running scene");
        if (const std::string broke = invariants_.check(); !broke.empty()) fail(broke + " (" + shown + ")");
        eng::SettingsStore& store = eng::SettingsStore::shared();
        for (const char* key : kStocks)
            if (const int stock = store.getInt(key); stock < 0)
                fail(std::string("the stock ") + key + " went negative: " + std::to_string(stock));
        watchStars();
    }
    void watchStars() {
        if (std::string broke = stars_.check(harness::running<BlockMovePzl>()); !broke.empty()) fail(broke);
    }
    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        std::string trail;
        for (const std::string& line : trail_) trail += line + "\n";
        ADD_FAILURE() << "seed " << GetParam() << ": " << what << " at " << h_.time() << " s, step " << steps_ << "\nlast steps:\n"
                      << trail << h_.host().dump();
    }

    std::vector<eng::Node*> targets() { return harness::tapTargets(); }

    void tapAt(eng::Vec2 p) {
        char what[64];
        std::snprintf(what, sizeof what, "tap (%.0f, %.0f)", p.x, p.y);
        note(what);
        h_.host().touchDown(0, p);
        frame();
        h_.host().touchUp(0, p);
        frame();
    }
    void back() {
        note("back");
        h_.host().back();
        frame();
    }
    double pause() {
        const unsigned r = rng_() % 100;
        if (r < 50) return (rng_() % 12) / 60.0;
        if (r < 85) return 0.2 + (rng_() % 48) / 60.0;
        return 1.0 + (rng_() % 120) / 60.0;
    }
    void answerVideosAtRandom() {
        static const struct {
            host::Video video;
            const char* name;
        } modes[] = {{host::Video::Earned, "earn"}, {host::Video::NotCompleted, "fail"}, {host::Video::None, "none"}};
        const auto& m = modes[rng_() % 3];
        note(std::string("video ") + m.name);
        h_.host().setVideo(m.video);
    }

    void toHome(const char* why) {
        note(std::string(why) + ": back to the home menu");
        ++rescues_;
        eng::Director::getInstance()->replaceScene(nav::home());
        offSince_ = h_.time();
        wait(2.0);
    }
    // The log, read and emptied once a step (it grows too long to search every frame).
    void readLog() {
        earned_ += eng::logs::count("Reward Complated");
        refused_ += eng::logs::count("Reward UnComplated");
        const bool placeholder = eng::logs::contains(kPlaceholder);
        eng::logs::clear();
        if (placeholder) {
            ++placeholders_;
            toHome("a screen still to come");
        }
    }

    void step() {
        readLog();
        if (screen_ == lastScreen_) {
            if (++sameScreen_ > kStuckSteps && screen_ != "MainScreen") toHome("stuck");
        } else {
            lastScreen_ = screen_;
            sameScreen_ = 0;
        }
        if (rng_() % 10 == 0) answerVideosAtRandom();
        if (rng_() % 100 < 12) {
            back();
        } else {
            const std::vector<eng::Node*> nodes = rng_() % 4 ? targets() : std::vector<eng::Node*>{};
            if (!nodes.empty()) {
                eng::Vec2 p = windowCentre(nodes[rng_() % nodes.size()]);
                p.x += float(int(rng_() % 21) - 10);
                p.y += float(int(rng_() % 21) - 10);
                tapAt(p);
            } else {
                tapAt({float(rng_() % 769), float(rng_() % 1025)});
            }
        }
        ++steps_;
        wait(pause());
    }

    harness::Harness h_;
    std::mt19937 rng_{GetParam()};
    harness::WalkInvariants invariants_;
    bmtest::StarCheck stars_;
    double offSince_ = 0;
    bool lastOn_ = true, failed_ = false;
    int steps_ = 0, sameScreen_ = 0, rescues_ = 0, placeholders_ = 0;
    std::size_t earned_ = 0, refused_ = 0;
    std::string screen_, lastScreen_;
    std::map<std::string, int> visited_;
    std::vector<std::string> trail_;
};

TEST_P(GameWalk, RandomTapsBacksAndRewardsFromTheHomeMenuNeverLeaveInputDead) {
    offSince_ = h_.time();
    answerVideosAtRandom();
    while (steps_ < kSteps && !failed_) step();
    wait(kMaxInputOff + 1);  // whatever the last step started is over
    EXPECT_FALSE(failed_);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled()) << h_.host().dump();

    // The walk got around: off the home menu, and videos were both earned and refused.
    EXPECT_GE(visited_.size(), 3u);
    readLog();
    EXPECT_GT(earned_, 0u);
    EXPECT_GT(refused_, 0u);
    std::string screens;
    for (const auto& [name, times] : visited_) screens += " " + name + "=" + std::to_string(times);
    std::printf("walk %u: %d steps, %.0f s of play, %zu videos earned, %zu refused, %d Block Move levels completed, "
                "%d times back home (%d from a screen still to come); screens:%s\n",
                GetParam(), steps_, h_.time(), earned_, refused_, stars_.seen(), rescues_, placeholders_, screens.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameWalk, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "seed" + std::to_string(info.param); });

}  // namespace
