#pragma once
// The layout check: what the player sees of a screen, read from the running node tree and the
// pictures' own pixels.
//
// For the running scene, as it would be drawn now:
// - every visible label's text and every button lies inside the frame (the 768 x 1024 window);
// - no label or button is covered by anything drawn above it (a picture's opaque pixels, a
//   colour layer, another label's glyphs), except its own children;
// - every label's glyphs stand out from what is drawn behind them (contrast ratio, WCAG), and
//   so does the body of every star and arrow;
// - decorations that must be seen whole (arrows, stars, badges) lie inside the frame, uncovered;
// - a caption baked into a picture (found by drawing the placeholder once without it) is not
//   touched by anything drawn after the picture, its children included, and on a panel it
//   stands on one plain area, clear of the title band's and the picture's edges;
// - on a popup, every button lies inside one of its panels ("*_pop*" pictures), on one plain
//   area of it (clear of its border, drop shade and title band).
// A label wholly under one button is hidden by it and not read; a label partly under one is cut.
// Nodes drawn before the topmost full-window picture (a popup's dimmer, an offer's touch
// shield) are under it by design and not checked. Parts inside a scroll view count only where
// the view shows them.
//
// Screens register themselves (LAYOUT_SCREEN below) with the steps that bring a fresh module
// there, as a player gets there; tests/layout/layout_test.cpp checks each on the phone, the tall
// phone and 720 x 1280. A new screen is one more registration, in a file of its own puzzle
// (tests/layout/<puzzle>_screens.cpp).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "tests/harness/harness.h"

namespace eng {
class Label;
class Node;
}

namespace layout {

struct Options {
    // Pictures that are buttons here besides those named "*btn*" / "*button*" (mode tiles,
    // theme items ...). Text pictures ("*_tex.png", "*tag*") count as labels.
    std::vector<std::string> buttons;
    // Overlaps the screen means: {covered, coverer}, each a picture name or label text; a
    // '*' at either end matches any start or ending ("Ball *", "*close*").
    std::vector<std::pair<std::string, std::string>> allowedCovers;
    // Nodes the screen keeps outside the frame on purpose (parked off screen until needed), each
    // a picture name or label text as above.
    std::vector<std::string> allowedOutside;
    // Buttons a popup keeps outside its panel on purpose (a close button on its corner).
    std::vector<std::string> outsidePanel = {"*close*"};
    double minContrast = 3.0;
    // Share of a node's drawn pixels that may be covered (anti-aliased edges).
    double coverTolerance = 0.02;
};

struct Failure {
    std::string screen;
    std::string node;  // picture name or label text, with its type
    std::string what;  // "outside the frame ...", "covered by ...", "contrast ..."
};

// Checks the running scene now. `screen` names it in the failures.
std::vector<Failure> checkLayout(harness::Harness& h, const std::string& screen, const Options& options = {});
std::string describe(const std::vector<Failure>& failures);

// The contrast of a label's glyphs against what is drawn behind them (the frame drawn without
// labels): the ratio that all but `share` of its glyph pixels reach.
double labelContrast(const eng::Label* label, double share = 0.05);

// Share (0..1) of a node's drawn pixels under pixels of nodes drawn after it (its own
// children aside); `coverer` gets the node that covers most.
double coveredShare(const eng::Node* node, std::string* coverer = nullptr);

// A node's drawn box in window space (a label's glyphs, a picture's opaque pixels), clipped to
// the scroll views around it; empty when nothing of it shows.
eng::Rect drawnBox(const eng::Node* node);

// The box of what the player sees of a node: its drawn pixels inside the window that nothing
// drawn after it covers; empty when none.
eng::Rect shownBox(const eng::Node* node);

// Labels need real sizes: installs the font measurer (once per process).
void useRealFonts();

// ---- the registry ----
struct Screen {
    std::string name;
    // From a freshly started module (virtual time 0) to the screen, settled.
    std::function<void(harness::Harness&)> reach;
    Options options;
};
std::vector<Screen>& screens();
struct Registrar {
    explicit Registrar(Screen screen) { screens().push_back(std::move(screen)); }
};
#define LAYOUT_CAT2(a, b) a##b
#define LAYOUT_CAT(a, b) LAYOUT_CAT2(a, b)
#define LAYOUT_SCREEN(...) static const ::layout::Registrar LAYOUT_CAT(layoutScreen_, __COUNTER__){::layout::Screen{__VA_ARGS__}}

// ---- driving helpers shared by the registrations ----
// Runs until `done` holds (at most `limit` seconds), then `settle` seconds more.
bool waitFor(harness::Harness& h, const std::function<bool()>& done, double limit = 6.0, double settle = 0.0);
// Runs until no scene transition is running, then `settle` seconds more.
void waitScene(harness::Harness& h, double settle);
// Taps the Nth visible node with this picture or text; fails the test when there is none.
void tap(harness::Harness& h, const std::string& name, int index = 1);
// The home menu with its input on (8.2 s from the start).
void toHome(harness::Harness& h);
void setStored(const std::string& key, int value);
void setStored(const std::string& key, bool value);

}  // namespace layout
