#pragma once
// The small set of idioms every screen and popup is built from: the input gate, the busy
// opacity, the press animation, pop-in, pop-out and popup close, the stamp, popup
// construction, the popup pause protocol, the reward flight, the device squeeze and the
// banner strip. Each screen passes only its own numbers. The watch-video offer is in
// common/WatchVideoOffer.h.
//
// Every function that animates returns the action it started, so a screen can stop it or
// count it. All times are seconds, all positions design units.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {
class Action;
class Label;
class ParticleSystemQuad;
class Sprite;
class Touch;
class TouchListener;
}  // namespace eng

namespace idioms {

// The sounds of the idioms.
inline constexpr const char* kTapSound = "tap wood level.mp3";
inline constexpr const char* kPopOpenSound = "pop open 2.mp3";
inline constexpr const char* kPopBackSound = "pop back.mp3";
inline constexpr const char* kCollectSound = "collect.mp3";
// The dimmer of popups and the touch shield of offers.
inline constexpr const char* kBlankPicture = "bg_blank.png";

void playEffect(const char* sound);

// ---- input gate ----
// Input is the engine's global event switch (touches and keys of every screen) and the
// layer's own back-key switch. Screens pick which of the two they use.
enum Switch : unsigned { kDispatcher = 1u, kBackKey = 2u, kBoth = 3u };
void inputOff(eng::Layer* layer, unsigned which = kBoth);
void inputOn(eng::Layer* layer, unsigned which = kBoth);
// A screen's init: sets isPushScene and switches input off; after `delay` clears
// isPushScene and switches the same switches on again (a one-shot timer on the layer).
void gateEntry(eng::Layer* layer, float delay, unsigned which = kBoth);
inline const std::string kEntryGateKey = "idioms.entryGate";

// Stores the touch point in `location` in `node`'s space (design space through the node's
// whole parent chain) and returns it.
eng::Vec2 storeLocation(const eng::Node* node, const eng::Touch* touch);

// A one-by-one touch listener on `node` with the screen's handlers; it claims and does not
// swallow (screens hit-test their buttons themselves). A missing `began` claims every touch.
// `cancelled` hears a held touch that input going off ended (it is never a tap).
eng::TouchListener* listenTouches(eng::Node* node, std::function<bool(eng::Touch*)> began,
                                  std::function<void(eng::Touch*)> moved = {},
                                  std::function<void(eng::Touch*)> ended = {},
                                  std::function<void(eng::Touch*)> cancelled = {});

// ---- busy opacity ----
inline constexpr std::uint8_t kIdle = 255;
inline constexpr std::uint8_t kBusy = 254;
enum class BusyTest {
    Opacity,   // takes a tap only at opacity 255
    NoAction,  // only while no action runs on it
    Both,
};
bool takesTap(const eng::Node* button, BusyTest test);
// `point` in the button's parent space (the handler's `location`): inside the button's box
// (inclusive) and the button takes a tap.
bool hitButton(const eng::Node* button, eng::Vec2 point, BusyTest test);

// ---- press animation ----
// When a busy press fades its button back to 255.
enum class Restore {
    AfterWait,   // at the very end
    BeforeWait,  // right after the action, so the wait does not keep it busy
    Never,       // stays at 254: the press ends in a scene change
};
struct Press {
    float to = 0.9f;     // the scale it presses to (1.1 for confirmation buttons)
    float back = 1.0f;   // the scale it returns to
    float step = 0.2f;   // each of the two scale steps
    float wait = 0.f;    // after the action
    bool busy = false;   // fade to 254 at the start and to 255 at the end, at once
    bool sound = true;   // play the tap sound first
    bool atOnce = false; // run the action beside the animation instead of after its scale steps
    Restore restore = Restore::AfterWait;  // busy presses only
};
// Runs on `button`: [fade 254] scale to, scale back, action, wait, [fade 255], after.
// `after` (optional) runs once the wait is over.
eng::Action* press(eng::Node* button, const Press& p, std::function<void()> action = {},
                   std::function<void()> after = {});

// The count of a repeat that runs as long as its node lives.
inline constexpr unsigned kForever = 4294967295u;
// The font of every label unless a screen names another.
inline constexpr const char* kFont = "calibrib.ttf";

// A sprite of `picture` at `at` (its parent's space), scaled `scale`, added to `parent` at z.
eng::Sprite* addSprite(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z = 0, float scale = 1.f);

// The level completes' confetti: "full_particle.plist" at the window centre, scale 1, added to
// `layer` at z and restarted at once.
eng::ParticleSystemQuad* centreBurst(eng::Node* layer, int z = 0);

// ---- leaving a screen ----
// Switches the screen's input off (`which`), then replaces the running scene by `next`
// through a fade of `fade` seconds (at once when 0). A null `next` (its screen failed to
// build) switches the input back on instead, so the player is not left on a dead screen.
void leaveFor(eng::Layer* layer, eng::Scene* next, float fade = 1.0f, unsigned which = kDispatcher);

// ---- pop-in, pop-out, stamp ----
// Sets the node to scale 0 and runs: wait delay, scale to peak in grow, to 1 in settle.
eng::Action* popIn(eng::Node* node, float delay, float settle = 0.2f, float grow = 0.1f, float peak = 1.1f);
// Runs: wait delay, scale to 1.1 in grow, to 0 in shrink.
eng::Action* popOut(eng::Node* node, float delay, float shrink, float grow = 0.1f);
// Sets the node to scale 0 and runs: wait delay, scale to peak at once, to 1 in settle.
eng::Action* stamp(eng::Node* node, float delay, float peak = 3.f, float settle = 0.1f);

// ---- popup close ----
struct PopupClose {
    float a = 0.15f;           // the panel's wait
    float b = 0.2f;            // the shrink to 0 of panel and buttons
    float r = 0.46f;           // the popup's wait before its close callback
    float buttonWait = 0.1f;   // each button's wait
    bool sound = true;         // "pop back.mp3" at the start
};
// Pops the panel (may be null) and the buttons out; `popup` waits r, then the close
// callback (isPushScene false, event dispatcher on, the popup's back key on, then
// `onClosed`), then removes itself with cleanup.
void closePopup(eng::Layer* popup, eng::Node* panel, const std::vector<eng::Node*>& buttons,
                const PopupClose& c = {}, std::function<void()> onClosed = {});
// The close callback alone.
void popupClosed(eng::Layer* popup);

// ---- popup construction ----
// What a popup's init does first: sets isPushScene and (most popups) plays "pop open 2.mp3".
void beginPopup(bool openSound = true);
// The dimmer: "bg_blank.png" at the window centre, scale 2, added to the popup at z.
eng::Sprite* addDimmer(eng::Node* popup, int z = 0);
// A popup's back key acts only on key 6, while isPushScene is set and the dimmer is idle.
bool popupBackAllowed(int keyCode, const eng::Node* dimmer);

// The opener builds the popup itself: allocates T, runs its init, hands it to the autorelease
// pool, stores it in the holder and adds it to `opener` at z. Null (logged) when init fails.
template <class T>
T* openPopup(eng::Node* opener, int z, T*& holder);

// ---- one popup at a time ----
// Popups carry this name (openPopup sets it; a popup built by hand calls markPopup), and the
// watch-video offers' touch shields carry kOfferShieldName.
inline const std::string kPopupName = "idioms.popup";
inline const std::string kOfferShieldName = "watchVideoOffer.shield";
void markPopup(eng::Node* popup);
// The popups and offers open under `root`, outermost only: one opened from inside another
// (the theme popup from the settings popup, an offer on a popup) is part of it.
std::vector<eng::Node*> openPopupsOn(const eng::Node* root);
// A popup or offer is open on the running scene.
bool popupOpen();
// The gate every popup, offer and tutorial opener asks, at the tap or key and again where a
// delayed press lands: the opener's screen is live, isPushScene is clear and nothing is open
// on the running scene. An opener inside a popup may open one from it (isPushScene is then
// the popup's own). A refusal logs "<what>: refused, ...". `OpenersOwn`: the opener's own
// press set isPushScene at the tap, so where it lands the flag is no other popup's.
enum class PushSceneFlag { Gates, OpenersOwn };
bool mayOpenPopup(const eng::Node* opener, const char* what, PushSceneFlag flag = PushSceneFlag::Gates);
// A board's opener: on a solved board nothing opens (its way out is its level complete), with
// a log line; otherwise the gate.
bool mayOpenOnBoard(const eng::Node* board, const char* what, bool solved);
// For what a popup opened just before it must not cost (a level complete, a game-over offer):
// runs `open` at once when nothing is in its way, else from a per-frame watcher on `host`
// (under `key`, logged once) on the first frame in which `host` is live and nothing is. In the
// way: a popup or offer open on the running scene and, with `flagToo`, isPushScene set.
// `open` makes its own last checks.
void openWhenClear(eng::Node* host, const std::string& key, const char* what, std::function<void()> open,
                   bool flagToo = true);

// ---- popup pause protocol ----
// Runs `onClosed` once, from a per-frame watcher on `host`, on the first frame in which
// isPushScene is false; the watcher then unschedules itself.
void watchPopupClose(eng::Node* host, std::function<void()> onClosed, const std::string& key = "idioms.popupWatch");
// The opener's side for a screen with a clock: sets isPushScene, unschedules the tick and
// watches for the close, which schedules the tick again on a fresh `interval` schedule.
template <class T, class Tick>
void pauseClockForPopup(T* host, Tick tick, float interval = 1.0f);

// ---- reward flight ----
struct RewardFlight {
    eng::Node* stockButton = nullptr;  // waits 2 s, then back to opacity 255
    eng::Node* icon = nullptr;         // flies from the window centre to the stock button
    std::string key;                   // the stock setting
    int amount = 0;                    // how much it grows
    eng::Node* badge = nullptr;        // shown at scale 1 when the icon lands (optional)
    eng::Label* label = nullptr;       // gets the new stock as "%d" (optional)
    std::function<void(int stock)> onLanded;  // after the badge and label (optional)
};
inline constexpr float kFlightLanding = 1.8f;
// Starts the flight; stores (flushed) and returns the new stock. A negative stored stock
// counts as 0; the sum saturates instead of overflowing.
int rewardFlight(eng::Node* host, const RewardFlight& f);

// ---- device squeeze and banner strip ----
enum class Device { Other, Phone, TallPhone };  // Other: no launch ran (tools, some tests)
Device device();
float squeezeY();  // 0.76 phone, 0.63 tall phone, 1 otherwise
// The layer's scale becomes (1, squeezeY), or its Y scale is multiplied by it.
void squeeze(eng::Node* layer, bool multiply = false);
// Stretches a background's Y scale (set or multiply) to make up for the squeeze.
void stretchBackground(eng::Node* background, float phoneY, float tallY, bool multiply = false);

struct Banner {
    float globalZ = 1.f;   // 15 in the Block Move screens
    bool shown = true;     // hidden strips get X scale 0
    float dropPhone = 165.f;
    float dropTall = 305.f;
    int z = 0;
};
// The black strip under the banner area: window-wide, 135 (phone) or 193 (tall) high,
// X scale 2, moved down, added to `layer`.
eng::ColorLayer* bannerStrip(eng::Node* layer, const Banner& b = {});

}  // namespace idioms

// ---- templates ----

#include "common/GameState.h"
#include "engine/base/log.h"

template <class T>
T* idioms::openPopup(eng::Node* opener, int z, T*& holder) {
    T* popup = eng::createInit<T>();
    holder = popup;
    if (!popup) {
        eng::log("openPopup: the popup failed to build");
        return nullptr;
    }
    markPopup(popup);
    if (opener) opener->addChild(popup, z);
    return popup;
}

template <class T, class Tick>
void idioms::pauseClockForPopup(T* host, Tick tick, float interval) {
    isPushScene = true;
    host->unschedule(tick);
    watchPopupClose(host, [host, tick, interval] { host->schedule(tick, interval); });
}
