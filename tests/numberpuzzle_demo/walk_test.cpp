// A random walk of taps and back keys over the tutorial and the stand-in board beneath it. The
// board pushes the tutorial again whenever it is back on top, as its tips button would. It
// must never leave input dead, never show more than one tappable tile, and at rest the tiles
// always stand on sixteen different cells; after each screen change input is back within the
// tutorial's 1.0 s entry, and no popup is ever open. At the end taps alone still solve the
// tutorial. Run over a list of seeds.
#include <random>
#include <set>
#include <utility>

#include "engine/runtime/director.h"

#include "demo_fixture.h"
#include "tests/harness/walk.h"

namespace npdemo {
namespace {

constexpr int kSteps = 3000;
constexpr double kMaxInputOff = 10.0;

// A spread of seeds; BW_WALK_SEED runs another one in their place.
const unsigned kSeeds[] = {20u, 5u, 123u, 8191u, 3000000019u};

class Walk : public DemoTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void frame() {
        step();
        if (const std::string broke = invariants_.check(); !broke.empty()) fail(broke.c_str());
        const double now = h_.time();
        if (eng::EventDispatcher::shared().isEnabled()) offSince_ = now;
        if (now - offSince_ > kMaxInputOff) fail("the event dispatcher stayed off");
        if (NumPzlDemo* d = harness::running<NumPzlDemo>()) check(d);
    }
    void check(NumPzlDemo* d) {
        int tappable = 0;
        std::set<std::pair<float, float>> at;
        bool resting = true;
        for (eng::Sprite* t : d->tiles) {
            if (t->getOpacity() == 255) ++tappable;
            resting = resting && t->getNumberOfRunningActions() == 0;
            at.insert({t->getPositionX(), t->getPositionY()});
        }
        if (tappable > 1) fail("more than one tile takes a tap");
        if (!resting) return;
        bool onCells = at.size() == NumPzlDemo::kTiles;
        for (int i = 0; i < NumPzlDemo::kTiles; ++i) onCells = onCells && d->selectBoxPos(i) >= 0;
        if (!onCells) fail("tiles at rest off their cells or sharing one");
    }
    void fail(const char* what) {
        if (failed_) return;
        failed_ = true;
        ADD_FAILURE() << what << " at " << h_.time() << " s, seed " << seed_ << "\n" << h_.host().dump();
    }

    const unsigned seed_ = harness::walkSeed(GetParam());
    std::mt19937 rng_{seed_};
    harness::WalkInvariants invariants_{NumPzlDemo::kEntryDelay};
    double offSince_ = 0;
    bool failed_ = false;
};

TEST_P(Walk, TapsAndBacksNeverLeaveTheTutorialStuck) {
    open();
    offSince_ = h_.time();
    int pushes = 1, solvedTaps = 0;
    for (int s = 0; s < kSteps && !failed_; ++s) {
        NumPzlDemo* d = harness::running<NumPzlDemo>();
        eng::Director* dir = eng::Director::getInstance();
        if (!d && boardShown()) {
            dir->pushScene(eng::TransitionFade::create(1.0f, NumPzlDemo::createScene()));
            ++pushes;
            frame();
            continue;
        }
        const unsigned r = rng_() % 100;
        if (d && r < 80) {
            // Mostly the cued tile, else any tile or button, else anywhere.
            eng::Vec2 p;
            const unsigned pick = rng_() % 10;
            if (pick < 5) {
                for (eng::Sprite* t : d->tiles)
                    if (t->getOpacity() == 255) p = harness::windowCentre(t);
            } else if (pick < 8) {
                p = harness::windowCentre(d->tiles[rng_() % NumPzlDemo::kTiles]);
            } else if (pick < 9) {
                p = harness::windowCentre(rng_() % 2 ? d->backBtn : d->replayBtn);
            } else {
                p = {static_cast<float>(rng_() % 768), static_cast<float>(rng_() % 1024)};
            }
            h_.host().touchDown(0, p);
            frame();
            h_.host().touchUp(0, p);
            frame();
            if (d == harness::running<NumPzlDemo>() && d->isSolved()) ++solvedTaps;
        } else if (r < 83) {
            h_.host().back();
            frame();
        }
        const int frames = 1 + static_cast<int>(rng_() % 40);
        for (int f = 0; f < frames; ++f) frame();
    }
    EXPECT_GT(pushes, 3);
    EXPECT_GT(solvedTaps, 3);

    // The back key always gets the board back, and taps alone solve a new tutorial.
    for (int tries = 0; tries < 5 && !boardShown(); ++tries) {
        wait(1.2);
        h_.host().back();
        wait(0.1);
    }
    ASSERT_TRUE(boardShown());
    open();
    for (int tile : NumPzlDemo::kScript) {
        tapTile(tile);
        wait(0.6);
    }
    EXPECT_TRUE(demo->isSolved());
}

INSTANTIATE_TEST_SUITE_P(Seeds, Walk, ::testing::ValuesIn(kSeeds));

}  // namespace
}  // namespace npdemo
