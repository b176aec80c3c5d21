// A long random walk of taps, drags and back presses over every Block Move screen, from a
// fresh install and through the home menu's entry: the pack menu with its unlock offer, the
// level lists, the tutorial, the boards with their remover, replay, skip, offers and exit popup,
// and the level-complete overlay. Videos are earned, not completed or never answered. Now and
// then the walk plays a fresh board to its end along a shortest solution, or the tutorial along
// its script, so the overlay and the next screens are reached too. Checked on every frame:
//  - the event dispatcher is never off for longer than any screen keeps it off;
//  - isPushScene never stays set on a Block Move screen with no popup or overlay over it;
//  - no screen holds more than one offer shield, and none holds a shield its offer has left;
//  - at most one popup, overlay or offer is open, and after every screen change input comes
//    back within that screen's entry delay (harness::WalkInvariants);
//  - the remover stock is never negative;
//  - a level complete shows and stores the stars of the star rule for the moves its board counted
//    (stored stars are only ever raised);
// and at the end, taps and drags alone get a block moved on a board. One long walk checks that
// every screen, popup and offer was reached; a list of seeds runs shorter walks, among them each
// seed that once found a fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/MainScreen.h"
#include "blockmove/BlockMovePzl.h"
#include "blockmove/BlockMovePzlDemo.h"
#include "blockmove/BlockMoveRules.h"
#include "blockmove/BlockMoveState.h"
#include "blockmove/LCBlockMove.h"
#include "blockmove/LevelBlockMove.h"
#include "blockmove/LevelMainBlockMove.h"
#include "common/ExitGame.h"
#include "common/GameState.h"
#include "common/WatchVideoOffer.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/runtime/engine.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/widgets/menu.h"
#include "engine/scene/widgets/scroll_view.h"
#include "services/JavaCalls.h"
#include "tests/harness/harness.h"
#include "tests/harness/nodes.h"
#include "tests/harness/walk.h"
#include "tests/blockmove_board/walk_checks.h"
#include "tools/blockmove/solver.h"

namespace {

constexpr int kLongWalk = 20000;       // taps, drags and back presses
constexpr int kSeedWalk = 4000;
constexpr double kMaxInputOff = 10.0;  // longer than any screen keeps input off
constexpr double kMaxPauseFlag = 5.0;  // longer than any entry lock
constexpr double kFrame = 1.0 / 60;

enum class Screen { None, Home, Packs, Levels, Tutorial, Board, Other };

const char* name(Screen s) {
    switch (s) {
    case Screen::None: return "none";
    case Screen::Home: return "home";
    case Screen::Packs: return "pack menu";
    case Screen::Levels: return "level list";
    case Screen::Tutorial: return "tutorial";
    case Screen::Board: return "board";
    case Screen::Other: return "other";
    }
    return "?";
}

using harness::childOf;
using harness::running;
using harness::windowCentre;

eng::Node* screenLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

Screen screen() {
    eng::Node* layer = screenLayer();
    if (!layer) return Screen::None;
    if (dynamic_cast<MainScreen*>(layer)) return Screen::Home;
    if (dynamic_cast<LevelMainBlockMove*>(layer)) return Screen::Packs;
    if (dynamic_cast<LevelBlockMove*>(layer)) return Screen::Levels;
    if (dynamic_cast<BlockMovePzlDemo*>(layer)) return Screen::Tutorial;
    if (dynamic_cast<BlockMovePzl*>(layer)) return Screen::Board;
    return Screen::Other;
}

using harness::onWindow;

using harness::inTransition;

int shieldsOn(const eng::Node* layer) {
    int n = 0;
    for (const eng::Node* c : layer->getChildren()) n += c->getName() == idioms::WatchVideoOffer::kShieldName;
    return n;
}

struct Walk {
    unsigned seed;
    int steps;
    bool coverage;  // expect every screen, popup and offer reached
};

void PrintTo(const Walk& w, std::ostream* os) { *os << "seed " << w.seed << ", " << w.steps << " steps"; }

class BlockMoveWalk : public ::testing::TestWithParam<Walk> {
protected:
    void SetUp() override {
        rng_.seed(harness::walkSeed(GetParam().seed));
        h_.toHomeMenu();
        eng::rnd::useDeterministic(rng_());
        offSince_ = flagSince_ = h_.time();
    }

    FakeJavaCalls& java() { return h_.host().java(); }

    // ---- time, with the watch ----
    void frame() {
        h_.host().stepFrame();
        watch();
    }
    void wait(double seconds) {
        for (double t = 0; t < seconds && !failed_; t += kFrame) frame();
    }
    void note(const std::string& what) {
        char line[160];
        std::snprintf(line, sizeof line, "%9.3f s  %-10s %s", h_.time(), name(screen()), what.c_str());
        trail_.push_back(line);
        if (std::getenv("BW_WALK_TRACE")) std::printf("%s\n", line);
        if (trail_.size() > 40) trail_.erase(trail_.begin());
    }
    void fail(const std::string& what) {
        if (failed_) return;
        failed_ = true;
        std::string trail;
        for (const std::string& line : trail_) trail += line + "\n";
        ADD_FAILURE() << what << " on the " << name(screen()) << " at " << h_.time() << " s, step " << steps_
                      << "\nlast steps:\n" << trail << h_.host().dump();
    }

    void watch() {
        if (failed_) return;
        if (const std::string broke = checks_.check(); !broke.empty()) fail(broke);
        const double now = h_.time();
        const bool dispatcher = eng::EventDispatcher::shared().isEnabled();
        if (dispatcher) offSince_ = now;
        if (dispatcher != lastDispatcher_) note(dispatcher ? "(input on)" : "(input off)");
        lastDispatcher_ = dispatcher;
        const Screen shown = screen();
        if (shown != lastScreen_) note(std::string("(now on the ") + name(shown) + ")");
        lastScreen_ = shown;
        if (now - offSince_ > kMaxInputOff) fail("the event dispatcher stayed off");

        eng::Node* layer = screenLayer();
        if (inTransition() || !layer) {
            flagSince_ = now;
            return;
        }
        const int shields = shieldsOn(layer);
        if (shields > 1) fail("two offer shields on one screen");
        if (auto* packs = dynamic_cast<LevelMainBlockMove*>(layer); packs && shields && !packs->currentOffer())
            fail("an offer shield with no offer behind it");

        const bool blockMove = shown == Screen::Packs || shown == Screen::Levels || shown == Screen::Tutorial ||
                               shown == Screen::Board;
        const bool covered = childOf<ExitGame>(layer) || childOf<LCBlockMove>(layer);
        if (!blockMove || !isPushScene || covered) flagSince_ = now;
        if (now - flagSince_ > kMaxPauseFlag) fail("isPushScene stayed set with nothing open");
    }

    // ---- input ----
    void touch(int phase, int id, eng::Vec2 p) {
        if (phase == 0) h_.host().touchDown(id, p);
        if (phase == 1) h_.host().touchMove(id, p);
        if (phase == 2) h_.host().touchUp(id, p);
        frame();
    }
    void tapAt(eng::Vec2 p) {
        char what[64];
        std::snprintf(what, sizeof what, "tap (%.0f, %.0f)", p.x, p.y);
        note(what);
        touch(0, 0, p);
        touch(2, 0, p);
        ++steps_;
    }
    void tapNode(const eng::Node* node) { tapAt(windowCentre(node)); }
    void back() {
        note("back");
        h_.host().back();
        frame();
        ++steps_;
    }
    // A drag on `layer` in its own space: down at `from`, `moves` finger moves of `by`, each
    // followed by `settle` frames, up.
    void drag(eng::Node* layer, eng::Vec2 from, eng::Vec2 by, int moves, int settle) {
        char what[80];
        std::snprintf(what, sizeof what, "drag (%.0f, %.0f) by (%.0f, %.0f) x%d", from.x, from.y, by.x, by.y, moves);
        note(what);
        eng::Scene* scene = layer->getScene();
        touch(0, 0, layer->convertToWorldSpace(from));
        eng::Vec2 p = from;
        for (int k = 0; k < moves && eng::Director::getInstance()->getRunningScene() == scene; ++k) {
            p = p + by;
            touch(1, 0, layer->convertToWorldSpace(p));
            for (int f = 0; f < settle; ++f) frame();
        }
        if (eng::Director::getInstance()->getRunningScene() == scene) touch(2, 0, layer->convertToWorldSpace(p));
        ++steps_;
    }

    // ---- what the walk aims at ----
    std::vector<eng::Node*> targets() {
        std::vector<eng::Node*> nodes, out;
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return out;
        eng::collectDrawOrder(scene, nodes, true);
        for (eng::Node* n : nodes) {
            if (dynamic_cast<eng::Layer*>(n) || dynamic_cast<eng::Scene*>(n) || dynamic_cast<eng::ScrollView*>(n)) continue;
            const eng::Rect box = n->getBoundingBox();
            if (box.size.width <= 0 || box.size.height <= 0 || n->getScaleX() == 0 || n->getScaleY() == 0) continue;
            if (box.size.width >= 700 && box.size.height >= 700) continue;  // backgrounds, dimmers, shields
            if (onWindow(windowCentre(n))) out.push_back(n);
        }
        return out;
    }
    double pause() {
        const unsigned r = rng_() % 100;
        if (r < 55) return (rng_() % 10) / 60.0;
        if (r < 88) return 0.2 + (rng_() % 40) / 60.0;
        return 1.0 + (rng_() % 90) / 60.0;
    }
    void scriptVideo() {
        java().clear();
        java().script("showRewardAd", rng_() % 5 ? FakeJavaCalls::Answer::True : FakeJavaCalls::Answer::False);
        const unsigned r = rng_() % 10;
        java().thenReport("showRewardAd",
                          r < 6 ? FakeJavaCalls::Report::Earned
                                : r < 9 ? FakeJavaCalls::Report::NotCompleted : FakeJavaCalls::Report::None,
                          1 + int(rng_() % 180));
    }

    // ---- the boards ----
    static int boardIndex(const BlockMovePzl* b, int k) {
        return k < b->horizontalCount ? k : BlockMovePzl::kPerAxis + (k - b->horizontalCount);
    }
    // One drag of block `index` by `cells` along its axis (positive: right, or down), a step
    // per finger move.
    void dragBlock(BlockMovePzl* b, int index, int cells) {
        const float dir = cells < 0 ? -1.f : 1.f;
        const eng::Vec2 step = index < BlockMovePzl::kPerAxis ? eng::Vec2(dir * b->pitch, 0) : eng::Vec2(0, -dir * b->pitch);
        drag(b, b->block(index)->getPosition(), step, std::abs(cells), 7);
    }
    void randomBoardDrag(BlockMovePzl* b) {
        const int index = boardIndex(b, int(rng_() % unsigned(b->blockCount())));
        const float d = (rng_() % 2 ? 1.f : -1.f) * b->pitch * (0.3f + float(rng_() % 70) / 100.f);
        const eng::Vec2 by = index < BlockMovePzl::kPerAxis ? eng::Vec2(d, 0) : eng::Vec2(0, d);
        drag(b, b->block(index)->getPosition(), by, 1 + int(rng_() % 4), int(rng_() % 7));
    }
    // A fresh board played to its end along a shortest solution of its record.
    void playBoardOut(BlockMovePzl* b) {
        if (b->moveCounter != 0 || isPushScene || isLvlDone || b->removeMode || b->overlay->getOpacity() != 0 ||
            b->isOfferOpen())
            return;
        for (int k = 0; k < b->blockCount(); ++k)
            if (b->isRemoved(boardIndex(b, k)) || !b->isIdle(boardIndex(b, k))) return;
        const bmlevels::Record* record = bmrules::levelRecord(whichLevel, whichSubLevel);
        if (!record) return;
        const std::optional<bmlevels::Puzzle> puzzle = bmlevels::Puzzle::from(*record);
        if (!puzzle) return;
        note("play out");
        bmlevels::State s = puzzle->start();
        std::optional<int> left = bmlevels::leastMoves(*puzzle, s);
        while (left && *left > 0 && running<BlockMovePzl>() == b && !failed_) {
            std::optional<bmlevels::State> next;
            puzzle->forEachMove(s, [&](bmlevels::State n) {
                if (!next && bmlevels::leastMoves(*puzzle, n) == *left - 1) next = n;
            });
            if (!next) return;
            for (int k = 0; k < puzzle->blockCount(); ++k) {
                const int by = puzzle->lead(*next, k) - puzzle->lead(s, k);
                if (by) dragBlock(b, boardIndex(b, k), by);
            }
            s = *next;
            --*left;
        }
        if (isLvlDone) ++playedOut_;
    }

    // ---- the tutorial ----
    void randomTutorialDrag(BlockMovePzlDemo* d) {
        const int block = int(rng_() % 3) == 2 ? BlockMovePzlDemo::kColumnBlock : int(rng_() % 2);
        const float dist = (rng_() % 2 ? 1.f : -1.f) * (10.f + float(rng_() % 60));
        const eng::Vec2 by = rng_() % 2 ? eng::Vec2(dist, 0) : eng::Vec2(0, dist);
        drag(d, d->blockSprite[block]->getPosition(), by, 1 + int(rng_() % 4), int(rng_() % 8));
    }
    // The script's next step: the block whose ghost shows, dragged to it.
    void tutorialStep(BlockMovePzlDemo* d) {
        note("tutorial step");
        switch (d->step()) {
        case 1: drag(d, d->blockSprite[1]->getPosition(), {140, 0}, 3, 7); break;
        case 2: drag(d, d->blockSprite[3]->getPosition(), {0, 140}, 3, 7); break;
        case 3: drag(d, d->blockSprite[0]->getPosition(), {140, 0}, 3, 7); break;
        default: break;
        }
    }

    // ---- one step ----
    void enterBlockMove() {
        if (eng::Node* entry = h_.host().findVisible("ms_unblock_wook_icon.png")) tapNode(entry);
        wait(2.0);
    }
    void tally() {
        visited_[screen()] += 1;
        eng::Node* layer = screenLayer();
        if (!layer) return;
        if (shieldsOn(layer)) {
            if (screen() == Screen::Packs) ++seenUnlockOffer_;
            if (screen() == Screen::Board) ++seenBoardOffer_;
        }
        if (childOf<ExitGame>(layer)) ++seenExitPopup_;
        if (childOf<LCBlockMove>(layer)) ++seenOverlay_;
    }
    void randomStep() {
        tally();
        const Screen s = screen();
        if (s == Screen::Home) {
            enterBlockMove();
            return;
        }
        if (rng_() % 10 == 0) scriptVideo();
        const unsigned r = rng_() % 100;
        if (r < 10) {
            back();
        } else if (r < 35 && s == Screen::Board) {
            auto* b = running<BlockMovePzl>();
            if (rng_() % 12 == 0)
                playBoardOut(b);
            else
                randomBoardDrag(b);
        } else if (r < 35 && s == Screen::Tutorial) {
            auto* d = running<BlockMovePzlDemo>();
            if (rng_() % 4 == 0)
                tutorialStep(d);
            else
                randomTutorialDrag(d);
        } else {
            std::vector<eng::Node*> nodes = rng_() % 5 ? targets() : std::vector<eng::Node*>{};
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

    // ---- the end: taps and drags get a block moved on a board ----
    bool guidedMove() {
        for (int step = 0; step < 40 && !failed_; ++step) {
            wait(2.5);
            eng::Node* layer = screenLayer();
            if (!layer) continue;
            if (eng::Node* close = h_.host().findVisible("close_button.png")) {
                tapNode(close);  // the unlock offer
            } else if (eng::Node* closeItem = h_.host().findVisible("mb_close_button.png")) {
                tapNode(closeItem);  // a board offer
            } else if (ExitGame* exit = childOf<ExitGame>(layer)) {
                tapNode(exit->yesBtn);  // to the level list
            } else if (LCBlockMove* lc = childOf<LCBlockMove>(layer)) {
                tapNode(lc->menuBtn);
            } else if (auto* b = dynamic_cast<BlockMovePzl*>(layer)) {
                if (b->overlay->getOpacity() != 0 || b->removeMode) {
                    back();  // the remover's tutorial covers the blocks: another level
                    continue;
                }
                for (int k = 0; k < b->blockCount(); ++k) {
                    const int index = boardIndex(b, k);
                    if (b->isRemoved(index)) continue;
                    for (int by : {1, -1}) {
                        const eng::Vec2 before = b->block(index)->getPosition();
                        dragBlock(b, index, by);
                        wait(0.2);
                        if (running<BlockMovePzl>() == b && b->block(index)->getPosition() != before) return true;
                    }
                }
            } else if (auto* d = dynamic_cast<BlockMovePzlDemo*>(layer)) {
                tutorialStep(d);
            } else if (auto* list = dynamic_cast<LevelBlockMove*>(layer)) {
                // Level 1: always playable, and never the remover's tutorial.
                list->scrollView->jumpToTop();
                frame();
                tapNode(list->levelArt[0]);
            } else if (auto* packs = dynamic_cast<LevelMainBlockMove*>(layer)) {
                tapNode(packs->packBtn[0]);
            } else if (screen() == Screen::Home) {
                enterBlockMove();
            }
        }
        return false;
    }

    harness::Harness h_;
    // BW_WALK_SEED picks another walk (for exploring) in place of each listed one.
    std::mt19937 rng_;
    bmtest::BlockMoveWalkChecks checks_;
    double offSince_ = 0, flagSince_ = 0;
    bool failed_ = false;
    int steps_ = 0, playedOut_ = 0;
    int seenUnlockOffer_ = 0, seenBoardOffer_ = 0, seenExitPopup_ = 0, seenOverlay_ = 0;
    std::map<Screen, int> visited_;
    std::vector<std::string> trail_;
    bool lastDispatcher_ = true;
    Screen lastScreen_ = Screen::None;
};

TEST_P(BlockMoveWalk, LeavesInputAliveOnePopupAtATimeTheStarsRightAndABlockMovable) {
    const Walk walk = GetParam();
    while (steps_ < walk.steps && !failed_) randomStep();
    EXPECT_FALSE(failed_);
    EXPECT_GE(steps_, walk.steps);

    if (walk.coverage) {
        for (Screen s : {Screen::Packs, Screen::Levels, Screen::Tutorial, Screen::Board})
            EXPECT_GT(visited_[s], 0) << name(s);
        EXPECT_GT(seenUnlockOffer_, 0);
        EXPECT_GT(seenBoardOffer_, 0);
        EXPECT_GT(seenExitPopup_, 0);
        EXPECT_GT(seenOverlay_, 0);
        EXPECT_GT(playedOut_, 0);
    }

    wait(12.0);
    EXPECT_TRUE(guidedMove()) << "no block could be moved by a drag after the walk\n" << h_.host().dump();
    std::printf("walk %u: %d steps, %d boards played out, %.0f s of play; screens:", harness::walkSeed(walk.seed), steps_,
                playedOut_, h_.time());
    for (const auto& [s, n] : visited_) std::printf(" %s %d", name(s), n);
    std::printf("\n");
}

// The long walk, then the seeds that found faults before, then a spread.
std::vector<Walk> walks() {
    std::vector<Walk> out{{20261227u, kLongWalk, true}};
    for (unsigned seed : {166u, 195u, 223u, 358u, 395u, 412u, 431u, 538u, 540u, 586u}) out.push_back({seed, kSeedWalk, false});
    for (unsigned seed = 1; seed <= 1000; seed += 53) out.push_back({seed, kSeedWalk, false});
    return out;
}
INSTANTIATE_TEST_SUITE_P(Seeds, BlockMoveWalk, ::testing::ValuesIn(walks()),
                         [](const ::testing::TestParamInfo<Walk>& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
