#pragma once
// The watch-video offer: an in-screen offer of a reward for a rewarded video, built on the
// screen itself (not a popup). A touch shield (a menu item of "bg_blank.png" at the window
// centre, scale 2, in a menu of its own at z 150) swallows every touch outside the offer; the
// panel (z 150) and the watch and close buttons (menu items in one menu at z 250) pop in;
// the screen's back key goes off. isPushScene is left alone, so a running clock keeps running.
//
// A tap on either button is ignored while the panel or either button runs exactly one action
// (the pop-in, the close) or once the close has started. Otherwise the tapped button presses
// (0.9 and back in s each, then 0.1 s), the panel and both buttons pop out (wait q, 1.1 in
// 0.1 s, 0 in u), the tap sound plays, and the screen waits v, plays "pop back.mp3", waits w,
// removes the three nodes and switches its back key on. After the close button it also
// switches the event dispatcher on and calls onClosed; after the watch button it calls
// onWatchClosed, requests a rewarded video and polls it every frame (services/RewardPoll.h)
// with onEarned and onNotCompleted.
//
// One offer at a time per screen: open() refuses (null, and a log line) while one is open on
// the same screen, so two quick taps on two offer buttons cannot leave an orphaned shield.
//
//   auto offer = idioms::WatchVideoOffer::open(this, layout, {.onEarned = [this] { openTube(); }});
//   if (!offer) { /* one is open already: undo what the tap changed */ }
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ScreenIdioms.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace eng

namespace idioms {

struct OfferPicture {
    std::string picture;
    eng::Vec2 position;  // layer space; panel children: the panel's own space
};

// How a node pops in: wait delay, scale to 1.1 in grow, to 1 in settle.
struct PopInTiming {
    float delay = 0.f;
    float settle = 0.2f;
    float grow = 0.1f;
};

struct OfferSpec {
    bool openSound = true;                   // "pop open 2.mp3" when it opens
    OfferPicture panel;
    std::vector<OfferPicture> panelChildren;  // tags and texts on the panel
    OfferPicture watch;                       // normal and selected picture alike
    OfferPicture close;
    PopInTiming panelIn{0.1f};                // p = panelIn.delay
    PopInTiming watchIn{0.2f};                // b = watchIn.delay
    PopInTiming closeIn{0.2f};
    float s = 0.1f;  // each press step of the tapped button
    float q = 0.3f;  // the pop-out's wait
    float u = 0.1f;  // the pop-out's shrink to 0
    float v = 0.4f;  // the screen's wait before "pop back.mp3"
    float w = 0.3f;  // and after it, before the removal
    std::string pollKey = "rewardPoll";

    // Both buttons pop in with the same timing.
    OfferSpec& buttonsIn(PopInTiming t) {
        watchIn = closeIn = t;
        return *this;
    }
};

// The table of offers whose numbers are fixed in one place (p, b, s, q, u, v, w).
struct OfferNumbers {
    float p, b, s, q, u, v, w;
};
inline constexpr OfferNumbers kBallSortExtraTube{0.1f, 0.2f, 0.1f, 0.3f, 0.1f, 0.4f, 0.3f};
inline constexpr OfferNumbers kNumberPuzzleFreeHint{0.1f, 0.3f, 0.2f, 0.6f, 0.2f, 0.5f, 0.5f};
// Applies a row of the table (panel and buttons settle in 0.2 s after a 0.1 s grow).
OfferSpec& applyNumbers(OfferSpec& layout, const OfferNumbers& n);
// The free-hint offer of the Number Puzzle board, which the Sudoku board's takes too: its row
// of the table, the panel with its two texts and the two buttons; polled under `pollKey`.
OfferSpec freeHintOffer(const std::string& pollKey);

struct OfferHandlers {
    std::function<void()> onEarned;        // the video was watched (poll result 1)
    std::function<void()> onNotCompleted;  // it was not (poll result 2)
    std::function<void()> onClosed;        // the close button's last step, after input is back
    std::function<void()> onWatchClosed;   // the watch button's last step, before the request
    // Screens whose buttons behave otherwise take the taps themselves (the offer still
    // builds, guards and removes): called instead of the standard close.
    std::function<void()> onWatchTap;
    std::function<void()> onCloseTap;
    // The custom taps test the offer's nodes themselves (an offer whose watch button pulses
    // for ever always runs one action); the offer then only refuses taps once it is removed.
    bool ownGuard = false;
};

class WatchVideoOffer : public std::enable_shared_from_this<WatchVideoOffer> {
public:
    // Builds the offer on `host`; null while another offer is open there.
    static std::shared_ptr<WatchVideoOffer> open(eng::Layer* host, const OfferSpec& layout, OfferHandlers handlers);
    static bool isOpenOn(const eng::Node* host);
    static inline const std::string kShieldName = kOfferShieldName;

    enum class Button { Watch, Close };
    // The standard tap on a button (what the menu items call): the guard, then the close.
    void tap(Button button);
    // A tap would be taken now: no node runs exactly one action and no close has started.
    bool takesTap() const;
    // The close itself, without the guard (custom handlers use it).
    void close(Button pressed);
    // The pop-out of panel and buttons alone, and the removal of the three nodes (the
    // screen's back key goes back on; `dispatcherOn` also switches the event dispatcher on).
    void popOutAll(float wait, float shrink);
    void remove(bool dispatcherOn);

    bool isClosing() const { return closing_; }
    bool isRemoved() const { return removed_; }
    // Null once removed (or once the screen went away with the offer on it).
    eng::Menu* shieldMenu() const { return removed_ ? nullptr : shieldMenu_; }
    eng::Sprite* panel() const { return removed_ ? nullptr : panel_.get(); }
    eng::Menu* buttonsMenu() const { return removed_ ? nullptr : buttonsMenu_.get(); }
    eng::MenuItemImage* watchButton() const { return removed_ ? nullptr : watch_.get(); }
    eng::MenuItemImage* closeButton() const { return removed_ ? nullptr : close_.get(); }
    eng::Layer* host() const { return removed_ ? nullptr : host_; }

    ~WatchVideoOffer();

private:
    friend class OfferShield;
    WatchVideoOffer() = default;
    void build(const OfferSpec& layout);

    eng::Layer* host_ = nullptr;
    OfferSpec spec_;
    OfferHandlers handlers_;
    eng::Menu* shieldMenu_ = nullptr;  // owns this offer
    // Held, so the accessors never dangle while someone keeps the offer.
    eng::RefPtr<eng::Sprite> panel_;
    eng::RefPtr<eng::Menu> buttonsMenu_;
    eng::RefPtr<eng::MenuItemImage> watch_;
    eng::RefPtr<eng::MenuItemImage> close_;
    bool closing_ = false;
    bool removed_ = false;
};

}  // namespace idioms
