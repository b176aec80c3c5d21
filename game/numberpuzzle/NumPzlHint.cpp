// The Number Puzzle board's swap hint: with hints in stock the hint button starts swap mode
// (pick a tile, then another, and the two trade places for one hint); with none it opens the
// free-hint offer, whose earned video adds one. The clock runs on through all of it.
#include "common/GameState.h"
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
}

void NumPzl::pressHint() {
    if (eng::SettingsStore::shared().getInt(kHintKey) < 1)
        idioms::press(hintBtn, {.wait = 2.0f}, [this] { funHintPopup(); });
    else
        idioms::press(hintBtn, {.wait = 1.0f}, [this] { startSwapMode(); });
}

void NumPzl::startSwapMode() {
    swapMode = true;
    firstPick = -1;
    tappedTile = -1;
    firstPrompt->setScale(1.f);
}

void NumPzl::pickTile(int t) {
    eng::Sprite* tile = tileSprite[t];
    if (firstPick == -1 || (t == firstPick && tile->getOpacity() == idioms::kIdle)) {
        idioms::playEffect(idioms::kTapSound);
        firstPick = t;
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
        tile->setOpacity(idioms::kIdle);
        sendGlowAway();
        swapMode = false;
        firstPick = -1;
        secondPrompt->setScale(0.f);
        return;
    }
    swapWith(t);
}

void NumPzl::swapWith(int t) {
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
    tileSprite[firstPick]->setOpacity(idioms::kIdle);
    sendGlowAway();
    swapMode = false;
    firstPick = -1;

    idioms::playEffect("hint.mp3");
    eng::SettingsStore& store = eng::SettingsStore::shared();
    const int stock = store.getInt(kHintKey) - 1;
    store.setInt(kHintKey, stock);
    store.flush();
    showHintCount(stock);
    secondPrompt->setScale(0.f);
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
