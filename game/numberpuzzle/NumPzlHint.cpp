// The Number Puzzle board's swap hint: with hints in stock the hint button starts swap mode
// (pick a tile, then another, and the two trade places for one hint); with none it opens the
// free-hint offer, whose earned video adds one. The clock runs on through all of it.
#include <array>

#include "common/GameState.h"
#include "common/Screen.h"
#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/particle_system.h"
#include "numberpuzzle/NumPzl.h"

namespace {
constexpr const char* kHintKey = "gHintNum";
constexpr const char* kOffer = "free-hint offer";

int hintStock() { return eng::SettingsStore::shared().getInt(kHintKey); }
}  // namespace

void NumPzl::pressHint() {
    // The press lands 0.4 s after its tap, and what came meanwhile decides: a swap that spent
    // the last hint, a popup, a solve, a video that brought a hint.
    if (hintStock() < 1) {
        if (!idioms::mayOpenPopup(this, kOffer)) return;
        idioms::press(hintBtn, {.wait = 2.0f}, [this] {
            if (solvedOrSolving())
                eng::log("%s: the level is done; not opened", kOffer);
            else if (hintStock() >= 1)
                eng::log("%s: a hint is in stock now; not opened", kOffer);
            else if (idioms::mayOpenPopup(this, kOffer))
                funHintPopup();
        });
        return;
    }
    idioms::press(hintBtn, {.wait = 1.0f}, screen::whenLive(this, [this] {
        if (solvedOrSolving())
            eng::log("swap mode: the level is done; not started");
        else if (hintStock() < 1)
            eng::log("swap mode: no hint left; not started");
        else
            startSwapMode();
    }, "swap mode"));
}

void NumPzl::startSwapMode() {
    swapMode = true;
    firstPick = -1;
    pickTouch_ = -1;
    tappedTile = -1;
    firstPrompt->setScale(1.f);
}

void NumPzl::pickTile(int t) {
    eng::Sprite* tile = tileSprite[t];
    if (firstPick == -1 || (t == firstPick && tile->getOpacity() == idioms::kIdle)) {
        idioms::playEffect(idioms::kTapSound);
        firstPick = t;
        pickTouch_ = touchId_;
        firstPickPos = tile->getPosition();
        swapGlow->setPosition(firstPickPos);
        tile->setOpacity(idioms::kBusy);
        firstPrompt->setScale(0.f);
        secondPrompt->setScale(1.f);
        return;
    }
    if (t == firstPick) {
        // The same tile again: no swap, no charge.
        idioms::playEffect(idioms::kTapSound);
        dropPick();
        swapMode = false;
        return;
    }
    swapWith(t);
}

void NumPzl::dropPick() {
    tileSprite[firstPick]->setOpacity(idioms::kIdle);
    sendGlowAway();
    firstPick = -1;
    pickTouch_ = -1;
    secondPrompt->setScale(0.f);
}

void NumPzl::unpick() {
    // Back to swap mode as it started: no pick, the first prompt.
    dropPick();
    firstPrompt->setScale(1.f);
}

void NumPzl::swapWith(int t) {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    const int stock = store.getInt(kHintKey);
    if (stock < 1) {
        // Swap mode with no hint to pay (a stock changed under it): no free swap, and the
        // stock never goes below 0.
        eng::log("NumPzl: no hint in stock (%d); the swap is not made", stock);
        dropPick();
        swapMode = false;
        showHintCount(stock);
        return;
    }
    // The swap may have brought the last tiles home; the clock's next tick opens the level
    // complete. The back button carries the wait, so it is busy meanwhile.
    backBtn->runAction(eng::Sequence::create(eng::DelayTime::create(0.22f), eng::CallFunc::create([this] {
        if (!isSolved()) return;
        eng::log("Pzl Done");
        winParticles->resetSystem();
    })));
    secondPickPos = tileSprite[t]->getPosition();
    tileSprite[t]->runAction(eng::MoveTo::create(kSwapTime, firstPickPos));
    tileSprite[firstPick]->runAction(eng::MoveTo::create(kSwapTime, secondPickPos));
    std::array<eng::Vec2, kMaxTiles> to;
    for (int k = 0; k < tileCount; ++k) to[k] = tileSprite[k]->getPosition();
    to[t] = firstPickPos;
    to[firstPick] = secondPickPos;
    solvingMove_ = solvedAt(to);
    dropPick();
    swapMode = false;

    idioms::playEffect("hint.mp3");
    store.setInt(kHintKey, stock - 1);
    store.flush();
    showHintCount(stock - 1);
}

void NumPzl::showHintCount(int stock) { hintCountLabel->setText(stock < 1 ? "+" : std::to_string(stock)); }

void NumPzl::funHintPopup() {
    const idioms::OfferSpec layout = idioms::freeHintOffer(kRewardPoll);
    idioms::OfferHandlers handlers;
    handlers.onEarned = [this] { getReward(); };
    // Not completed: nothing is granted; the button was never taken away.
    auto opened = idioms::WatchVideoOffer::open(this, layout, std::move(handlers));
    if (opened) offer = opened;
}

void NumPzl::ResumeBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Watch);
}

void NumPzl::cancleBtnClicked() {
    if (offer) offer->tap(idioms::WatchVideoOffer::Button::Close);
}

void NumPzl::getReward() {
    idioms::RewardFlight flight;
    flight.stockButton = hintBtn;
    flight.icon = grantPicture;
    flight.key = kHintKey;
    flight.amount = 1;
    flight.label = hintCountLabel;
    idioms::rewardFlight(this, flight);
}
