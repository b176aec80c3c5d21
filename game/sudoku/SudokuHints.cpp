// The Sudoku board's hint button: a hint from the stock, or a video for one more.
#include <string>

#include "common/ScreenIdioms.h"
#include "common/WatchVideoOffer.h"
#include "engine/base/log.h"
#include "engine/platform/settings_store.h"
#include "engine/runtime/engine.h"
#include "services/RewardPoll.h"
#include "sudoku/Sudoku.h"
#include "sudoku/SudokuGen.h"

namespace {

constexpr const char* kStockKey = "globleHintSudoku";
const eng::Color3B kHintInk(150, 90, 26);
// A hint fixes or reveals at most this many cells.
constexpr int kRevealsPerHint = 3;
constexpr const char* kHintWhat = "Sudoku hint";
constexpr const char* kVideoWhat = "Sudoku hint video";
constexpr const char* kOfferWhat = "Sudoku free-hint offer";

}  // namespace

int Sudoku::hintStock() const {
    const int stock = eng::SettingsStore::shared().getInt(kStockKey);
    if (stock < 0) {
        eng::log("Sudoku: stored %s = %d, counted as 0", kStockKey, stock);
        return 0;
    }
    return stock;
}

void Sudoku::showHintStock(int stock) {
    if (stock < 1) {
        countBadge->setScale(0.f);
        videoBadge->setScale(1.f);
    } else {
        hintCountLabel->setText(std::to_string(stock));
    }
}

void Sudoku::hintPressed() {
    if (hintStock() < 1) {
        if (mayOpen(kVideoWhat)) idioms::press(hintBtn, {.wait = 2.0f}, [this] { hintVideo(); });
    } else if (idioms::mayOpenPopup(this, kHintWhat)) {
        idioms::press(hintBtn, {.wait = 1.0f}, [this] { hintAction(); });
    }
}

// A hint still works in the half second after the third mistake (it may win the game), but
// not over the offer that follows, and only from a stock it can still be charged to.
void Sudoku::hintAction() {
    if (!pressLands() || !idioms::mayOpenPopup(this, kHintWhat)) return;
    if (hintStock() < 1) {
        eng::log("Sudoku hint: no hint left in stock; nothing revealed");
        return;
    }
    idioms::playEffect("hint.mp3");
    const int s = solution(selectedRow, selectedCol);
    const std::string digit = std::to_string(s);
    auto reveal = [&](int r, int c) {
        eng::Label* label = cellLabel[r][c];
        label->setText(digit);
        label->setVisible(true);
        isSudokuNumShow[r * 10 + c] = true;
        label->setOpacity(kShownOpacity);
        label->setColor(kHintInk);
    };

    int reveals = 0;
    if (showsSolution(selectedRow, selectedCol)) {
        // A given or a correct entry: it becomes a given (no erase, no entry).
        reveal(selectedRow, selectedCol);
    } else {
        reveal(selectedRow, selectedCol);
        reveals = 1;
    }
    for (int i = 0; i < kSize * kSize && reveals < kRevealsPerHint; ++i) {
        const int r = i / kSize, c = i % kSize;
        if (solution(r, c) == s && !cellLabel[r][c]->isVisible()) {
            reveal(r, c);
            ++reveals;
        }
    }

    if (reveals > 0) {
        eng::SettingsStore& store = eng::SettingsStore::shared();
        store.setInt(kStockKey, hintStock() - 1);
        store.flush();
        showHintStock(hintStock());
    }
    highlightDigit(s, "s_box_4_hint.png");
    pzlDone();
}

void Sudoku::hintVideo() {
    if (!pressLands() || !mayOpen(kVideoWhat)) return;
    // One reward result serves the whole module: the second chance must not lose it to us.
    RewardPoll::stop(this, kSecChancePoll);
    RewardPoll::start(this, [this] { hintEarned(); }, {}, kHintPoll);
}

void Sudoku::hintEarned() {
    idioms::rewardFlight(this, {.stockButton = hintBtn,
                                .icon = hintIcon,
                                .key = kStockKey,
                                .amount = 1,
                                .badge = countBadge,
                                .label = hintCountLabel,
                                .onLanded = [this](int) { videoBadge->setScale(0.f); }});
}

// ---- the free-hint offer ----

// The free hint's watch-video offer, the one of the Number Puzzle board; its earned video
// flies a hint to the button as the hint video does.
void Sudoku::funHintPopup() {
    if (!mayOpen(kOfferWhat)) return;
    idioms::OfferHandlers handlers;
    handlers.onEarned = [this] { hintEarned(); };
    // One reward result serves the whole module: the second chance must not lose it to us.
    handlers.onWatchClosed = [this] { RewardPoll::stop(this, kSecChancePoll); };
    if (auto opened = idioms::WatchVideoOffer::open(this, idioms::freeHintOffer(kHintPoll), std::move(handlers)))
        hintOffer = opened;
}

void Sudoku::ResumeBtnClicked() {
    if (isHintOfferOpen()) hintOffer->tap(idioms::WatchVideoOffer::Button::Watch);
}

void Sudoku::cancleBtnClicked() {
    if (isHintOfferOpen()) hintOffer->tap(idioms::WatchVideoOffer::Button::Close);
}
