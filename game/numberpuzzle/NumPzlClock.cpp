// The Number Puzzle board's clock: one tick a second that counts up (or, in the countdown
// mode that nothing switches on, down), runs the win test and opens the level complete; and
// its pause while a popup covers the board.
#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/TimeFormat.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/scene/label.h"
#include "engine/scene/widgets/particle_system.h"
#include "numberpuzzle/LCNumPzl.h"
#include "numberpuzzle/LevelFail.h"
#include "numberpuzzle/NumPzl.h"
#include "numberpuzzle/NumPzlState.h"

namespace {
const std::string kPauseWatch = "idioms.popupWatch";
}

void NumPzl::pauseClock() { idioms::pauseClockForPopup(this, &NumPzl::funTime); }

bool NumPzl::isClockRunning() const { return isScheduled(&NumPzl::funTime); }

bool NumPzl::isClockPaused() const { return isScheduled(kPauseWatch); }

void NumPzl::showClock() { clockLabel->setText(timefmt::minutesSeconds(clockMinutes * 60 + clockSeconds)); }

void NumPzl::funTime() {
    // A popup opened after the solve (the back key does not test it) must not bring the clock
    // back when it closes: a second solving tick would open a second level complete.
    if (clockOver_) {
        unschedule(&NumPzl::funTime);
        return;
    }
    if (flgTimeMode) {
        if (clockSeconds <= 0) {
            clockSeconds = 59;
            --clockMinutes;
        } else {
            --clockSeconds;
        }
        showClock();
        --elapsedSeconds;
        if (isSolved())
            solvedTick();
        else if (elapsedSeconds <= 0)
            timeOver();
        return;
    }
    if (++clockSeconds == 60) {
        clockSeconds = 0;
        ++clockMinutes;
    }
    showClock();
    ++elapsedSeconds;
    if (isSolved()) solvedTick();
}

void NumPzl::solvedTick() {
    eng::log("Pzl Done");
    winParticles->resetSystem();
    isLvlDone = true;
    Time = flgTimeMode ? timeLimit - elapsedSeconds : elapsedSeconds;
    unschedule(&NumPzl::funTime);
    clockOver_ = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create(screen::whenLive(this, [this] {
        if (!idioms::openPopup(this, 1000, lcsd)) eng::log("NumPzl: the level complete did not open");
    }, "level complete"))));
}

void NumPzl::timeOver() {
    isLvlDone = false;
    Time = 0;
    unschedule(&NumPzl::funTime);
    clockOver_ = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create(screen::whenLive(this, [this] {
        if (!idioms::openPopup(this, 1000, lf)) eng::log("NumPzl: the time-over popup did not open");
    }, "time-over popup"))));
}
