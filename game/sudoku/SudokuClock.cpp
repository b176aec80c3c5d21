// The Sudoku board's clock, its pause under the exit popup, the mistakes and the second-chance
// offer that follows the third one.
#include <string>

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/TimeFormat.h"
#include "common/WatchVideoOffer.h"
#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/widgets/menu.h"
#include "services/RewardPoll.h"
#include "sudoku/Sudoku.h"

namespace {

std::string mistakesText(int count) { return "Mistake : " + std::to_string(count) + "/3"; }

constexpr const char* kGameOverWhat = "Sudoku game-over offer";

// The offer's way on; not while the board is already being left.
void newBoard(Sudoku* board) {
    if (screen::mayStart(board, "Sudoku new board"))
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, Sudoku::createScene()));
}

}  // namespace

// ---- clock ----

void Sudoku::funTime() {
    if (++clockSeconds == 60) {
        ++clockMinutes;
        clockSeconds = 0;
    }
    clockLabel->setText(timefmt::minutesSeconds(clockMinutes * 60 + clockSeconds));
    ++elapsedSeconds;
}

// The exit popup: the clock stops, and a per-frame watcher (timerStart) starts it again on a
// fresh one-second schedule once the popup has cleared isPushScene.
void Sudoku::pauseClock() {
    isPushScene = true;
    unschedule(&Sudoku::funTime);
    idioms::watchPopupClose(this, [this] { resumeClock(); }, kTimerStart);
}

void Sudoku::resumeClock() {
    // A game that is over (third mistake, offer pending) or won keeps its clock stopped.
    if (won_ || mistakeCount >= 3) return;
    schedule(&Sudoku::funTime, 1.0f);
}

// ---- mistakes ----

void Sudoku::countMistake() {
    ++mistakeCount;
    mistakesLabel->setText(mistakesText(mistakeCount));
    if (mistakeCount == 3) {
        // From now on the back key and the top-bar buttons open nothing until the offer is
        // answered: it is the one thing that opens.
        gameOver_ = true;
        unschedule(&Sudoku::funTime);
        scheduleOnce(screen::whenLive(this, [this] { funPopupSecChance(); }, kGameOverWhat), 0.5f, kSecChanceOpen);
    }
}

// ---- the second-chance offer ----

// Nothing the board opens can be open when the offer is due; should something else be, the
// offer opens once it has gone rather than over it.
void Sudoku::funPopupSecChance() {
    if (won_) return;
    idioms::openWhenClear(this, kSecChanceGateWait, kGameOverWhat, [this] { openSecChance(); });
}

void Sudoku::openSecChance() {
    if (!idioms::mayOpenPopup(this, kGameOverWhat)) return;
    idioms::OfferSpec layout;
    layout.panel = {"s_game_over_pop.png", {384, 620}};
    layout.watch = {"second_chance_btn.png", {384, 560}};
    layout.close = {"s_new_game_btn.png", {384, 440}};
    layout.panelIn = {0.3f, 0.2f, 0.1f};
    layout.watchIn = {0.3f, 0.2f, 0.1f};
    layout.closeIn = {0.5f, 0.2f, 0.1f};
    layout.pollKey = kSecChancePoll;
    idioms::OfferHandlers handlers;
    handlers.onWatchTap = [this] { resumeSecChance(); };
    handlers.onCloseTap = [this] { cancleSecChance(); };
    handlers.ownGuard = true;
    secChanceOffer = idioms::WatchVideoOffer::open(this, layout, std::move(handlers));
    if (!secChanceOffer) return;

    // The second-chance button pulses once it has popped in.
    eng::Node* watch = secChanceOffer->watchButton();
    watch->stopAllActions();
    watch->setScale(0.f);
    watch->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.3f), eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.2f, 1.0f),
        eng::Repeat::create(eng::Sequence::create(eng::ScaleTo::create(1.0f, 1.03f), eng::ScaleTo::create(1.0f, 1.0f)),
                            idioms::kForever)));
}

void Sudoku::resumeSecChance() {
    if (!isOfferOpen()) return;
    eng::Node* panel = secChanceOffer->panel();
    eng::Node* watch = secChanceOffer->watchButton();
    eng::Node* close = secChanceOffer->closeButton();
    if (panel->getNumberOfRunningActions() == 1 || watch->getOpacity() == idioms::kBusy ||
        close->getNumberOfRunningActions() == 1)
        return;
    watch->setOpacity(idioms::kBusy);
    watch->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.9f), eng::ScaleTo::create(0.2f, 1.0f),
                                           eng::DelayTime::create(0.1f)));
    idioms::playEffect(idioms::kTapSound);
    runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f),
        eng::CallFunc::create(screen::whenLive(this, [this] { secChanceRequest(); }, "Sudoku second-chance video"))));
}

void Sudoku::secChanceRequest() {
    // One reward result serves the whole module: a hint video still waiting must not take it.
    RewardPoll::stop(this, kHintPoll);
    RewardPoll::start(this, [this] { secChanceEarned(); }, [this] { secChanceNotCompleted(); }, kSecChancePoll);
    // A provider that never answers would leave the offer up with both buttons dead.
    scheduleOnce([this](float) {
        RewardPoll::stop(this, kSecChancePoll);
        eng::log("Second chance: no video result after %.0f s, taken as not completed", double(kSecChanceWait));
        secChanceNotCompleted();
    }, kSecChanceWait, kSecChanceTimeout);
}

void Sudoku::secChanceEarned() {
    unschedule(kSecChanceTimeout);
    if (!isOfferOpen()) return;
    gameOver_ = false;  // the game goes on: its buttons open their popups again
    std::shared_ptr<idioms::WatchVideoOffer> offer = secChanceOffer;
    eng::Node* watch = offer->watchButton();
    offer->closeButton()->setOpacity(idioms::kBusy);
    watch->stopAllActions();
    watch->setOpacity(idioms::kIdle);
    offer->popOutAll(0.5f, 0.2f);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                    eng::CallFunc::create([] { idioms::playEffect(idioms::kPopBackSound); }),
                                    eng::DelayTime::create(0.5f), eng::CallFunc::create([offer] { offer->remove(false); })));
    runAction(eng::Sequence::create(eng::DelayTime::create(1.8f), eng::CallFunc::create([this] {
        mistakesLabel->setText(mistakesText(0));
        mistakeCount = 0;
        // Under the exit popup the clock watcher starts the clock when the popup closes.
        if (!won_ && !isClockPaused()) schedule(&Sudoku::funTime, 1.0f);
    })));
}

void Sudoku::secChanceNotCompleted() {
    unschedule(kSecChanceTimeout);
    if (!isOfferOpen()) return;
    std::shared_ptr<idioms::WatchVideoOffer> offer = secChanceOffer;
    offer->closeButton()->setOpacity(idioms::kBusy);
    offer->watchButton()->stopAllActions();
    offer->popOutAll(0.5f, 0.2f);
    runAction(eng::Sequence::create(eng::DelayTime::create(0.4f),
                                    eng::CallFunc::create([] { idioms::playEffect(idioms::kPopBackSound); }),
                                    eng::DelayTime::create(0.5f), eng::CallFunc::create([this, offer] {
                                        offer->remove(false);
                                        newBoard(this);
                                    })));
}

void Sudoku::cancleSecChance() {
    if (!isOfferOpen()) return;
    std::shared_ptr<idioms::WatchVideoOffer> offer = secChanceOffer;
    eng::Node* panel = offer->panel();
    eng::Node* watch = offer->watchButton();
    eng::Node* close = offer->closeButton();
    if (panel->getNumberOfRunningActions() == 1 || watch->getOpacity() == idioms::kBusy ||
        close->getNumberOfRunningActions() == 1 || close->getOpacity() == idioms::kBusy)
        return;
    close->setOpacity(idioms::kBusy);
    watch->stopAllActions();
    close->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.9f), eng::ScaleTo::create(0.2f, 1.0f),
                                           eng::DelayTime::create(0.1f)));
    offer->popOutAll(0.5f, 0.2f);
    idioms::playEffect(idioms::kTapSound);
    runAction(eng::Sequence::create(
        eng::DelayTime::create(0.8f), eng::CallFunc::create([] { idioms::playEffect(idioms::kPopBackSound); }),
        eng::DelayTime::create(0.3f), eng::CallFunc::create([this, offer] {
            offer->remove(false);
            setKeypadEnabled(false);  // back on with the scene change below
        }),
        eng::DelayTime::create(isAndroid ? 1.0f : 2.0f), eng::CallFunc::create([this] {
            setKeypadEnabled(true);
            newBoard(this);
        })));
}
