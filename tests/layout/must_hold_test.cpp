// What the player must see on every frame size: the round home buttons whole, the theme
// popup's tabs readable (and its panel no tab), "GAME MODE" clear of its buttons, every mode's
// count readable, the theme items' names readable, a finished tube's burst, and the leaf frame
// on the Number Puzzle board kept to its top panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/director.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/widgets/particle_system.h"
#include "tests/layout/ballsort_screens.h"
#include "tests/layout/layout_check.h"

namespace layout {
namespace {

class MustHold : public ::testing::TestWithParam<eng::Size> {
protected:
    void SetUp() override {
        useRealFonts();
        h = std::make_unique<harness::Harness>(harness::Options{.frame = GetParam()});
    }
    eng::Node* shown(const std::string& name, int index = 1) {
        eng::Node* n = h->host().findVisible(name, index);
        EXPECT_NE(n, nullptr) << name << " (" << index << ") is not shown";
        return n;
    }
    std::vector<eng::Label*> labels() {
        std::vector<eng::Node*> all;
        eng::collectDrawOrder(eng::Director::getInstance()->getRunningScene(), all, true);
        std::vector<eng::Label*> out;
        for (eng::Node* n : all)
            if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l);
        return out;
    }
    static bool inFrame(const eng::Rect& r) {
        return r.size.width > 0 && r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= 768 && r.maxY() <= 1024;
    }
    std::unique_ptr<harness::Harness> h;
};

TEST_P(MustHold, TheFourRoundHomeButtonsAreWhole) {
    toHome(*h);
    for (const char* name : {"ms_more_game_button.png", "ms_rateus_button.png", "ms_sound_on_button.png",
                             "ms_music_on_button.png"}) {
        eng::Node* button = shown(name);
        if (!button) continue;
        std::string by;
        EXPECT_EQ(coveredShare(button, &by), 0.0) << name << " is covered by " << by;
        EXPECT_TRUE(inFrame(drawnBox(button))) << name;
    }
}

TEST_P(MustHold, ThemeTabsAreReadableAndThePanelBodySwitchesNothing) {
    toModeMenu(*h);
    tap(*h, "b_lvl_theme_btn.png");
    h->advance(1.2);
    for (const char* tab : {"BALL", "SKIN"}) {
        eng::Node* label = shown(tab);
        if (!label) continue;
        std::string by;
        EXPECT_EQ(coveredShare(label, &by), 0.0) << tab << " is covered by " << by;
        EXPECT_GE(labelContrast(static_cast<eng::Label*>(label)), 3.0) << tab;
    }
    eng::Node* skin = shown("b_tag_btn.png");
    eng::Node* panel = shown("b_theme_pop.png");
    ASSERT_TRUE(skin && panel);
    const eng::Rect tabBox = drawnBox(skin), panelBox = drawnBox(panel);
    ASSERT_LT(panelBox.maxY(), tabBox.minY()) << "the panel reaches the tabs";
    // The panel's top edge, under the SKIN tab: the tab stays unselected.
    h->tap(tabBox.midX(), panelBox.maxY() - 4);
    h->advance(1.0);
    EXPECT_EQ(h->host().findVisible("b_tag_select.png", 2), nullptr);
    EXPECT_NE(h->host().findVisible("b_tag_btn.png"), nullptr) << "a tap on the panel switched the tab";
    EXPECT_NE(h->host().findVisible("Ball 2"), nullptr);
    // The tab itself switches.
    h->tap(tabBox.midX(), tabBox.midY());
    h->advance(1.0);
    EXPECT_NE(h->host().findVisible("Skin 2"), nullptr);
}

TEST_P(MustHold, GameModeStandsClearOfBothButtons) {
    toModeMenu(*h);
    eng::Node* title = shown("GAME MODE");
    ASSERT_NE(title, nullptr);
    const eng::Rect t = drawnBox(title);
    for (const char* name : {"b_lvl_back_btn.png", "b_lvl_theme_btn.png"}) {
        eng::Node* button = shown(name);
        if (!button) continue;
        const eng::Rect b = drawnBox(button);
        EXPECT_TRUE(t.maxX() + 4 < b.minX() || b.maxX() + 4 < t.minX()) << "\"GAME MODE\" runs into " << name;
    }
}

TEST_P(MustHold, EveryModeCountIsReadable) {
    const int solved[] = {0, 37, 125, 249, 250};
    for (int mode = 0; mode < 5; ++mode) setStored("gBSPCLvl_" + std::to_string(mode), solved[mode]);
    toModeMenu(*h);
    int counts = 0;
    for (eng::Label* l : labels()) {
        if (l->getText().find("/250") == std::string::npos) continue;
        ++counts;
        EXPECT_GE(labelContrast(l, 0.0), 3.0) << l->getText() << ": every glyph pixel against what lies behind it";
        std::string by;
        EXPECT_EQ(coveredShare(l, &by), 0.0) << l->getText() << " covered by " << by;
    }
    EXPECT_EQ(counts, 5);
}

TEST_P(MustHold, ThemeItemNamesAreReadable) {
    for (const char* key : {"gTheme_0_1", "gTheme_0_2", "gTheme_1_1", "gTheme_1_2"}) setStored(key, true);
    toModeMenu(*h);
    tap(*h, "b_lvl_theme_btn.png");
    h->advance(1.2);
    for (const char* tab : {"Ball", "Skin"}) {
        int names = 0;
        for (eng::Label* l : labels()) {
            const std::string& text = l->getText();
            if (text.rfind(tab, 0) != 0 && text != "Use") continue;
            if (l->getScaleX() == 0 || l->getParent()->getScaleX() == 0) continue;
            ++names;
            EXPECT_GE(labelContrast(l, 0.0), 3.0) << text;
        }
        EXPECT_EQ(names, 4) << tab;
        tap(*h, "b_tag_btn.png");
        h->advance(1.0);
    }
}

// The home menu's leaf frame also lies on the Number Puzzle board's top panel: there the player
// sees nothing of it below the panel's band (no sides hanging down and stopping mid-screen).
TEST_P(MustHold, TheNumberBoardShowsTheLeafFrameOnlyOnItsTopPanel) {
    toHome(*h);
    tap(*h, "ms_number_p_icon.png");
    h->advance(1.5);
    tap(*h, "0_open.png");
    waitFor(*h, [this] { return h->host().findVisible("tips_btn.png") != nullptr; }, 4.0, 1.6);
    eng::Node* leaf = shown("ui_panel_leaf.png");
    eng::Node* panel = shown("ui_panel.png");
    ASSERT_TRUE(leaf && panel);
    const eng::Rect seen = shownBox(leaf), band = drawnBox(panel);
    if (seen.size.width <= 0) return;  // nothing of it shows
    EXPECT_GE(seen.minY(), band.minY() - 2) << "the leaf frame shows from y " << seen.minY() << ", the top panel's band ends at "
                                            << band.minY();
}

// Particles of the running scene's emitters named `file`.
std::size_t particles(const std::string& file, float* size = nullptr) {
    std::vector<eng::Node*> all;
    eng::collectDrawOrder(eng::Director::getInstance()->getRunningScene(), all, true);
    std::size_t n = 0;
    for (eng::Node* node : all)
        if (auto* e = dynamic_cast<eng::ParticleSystem*>(node); e && e->getFileName() == file) {
            EXPECT_FALSE(e->isInert()) << file;
            n += e->getParticleCount();
            for (const auto& p : e->getParticles())
                if (size) *size = std::max(*size, p.size);
        }
    return n;
}

TEST_P(MustHold, AFinishedTubeBurstsAndALevelCompleteShowsConfetti) {
    toBoard(*h, 0);
    const auto moves = shortestSolution(0);
    ASSERT_FALSE(moves.empty());
    // The first move that finishes a tube sets off that tube's emitter.
    std::size_t most = 0;
    float size = 0;
    for (const auto& [from, to] : moves) {
        tap(*h, "b_tube_theme_0.png", from + 1);
        h->advance(0.4);
        tap(*h, "b_tube_theme_0.png", to + 1);
        for (int frame = 0; frame < 50; ++frame) {
            h->advance(1.0 / 60);
            if (most == 0 || frame < 45) most = std::max(most, particles("particle_texture4.plist", &size));
        }
    }
    EXPECT_GE(most, 20u) << "a finished tube shows no burst";
    EXPECT_GE(size, 12.f);
    std::size_t confetti = 0;
    for (double t = 0; t < 5 && confetti < 50; t += 0.1) {
        h->advance(0.1);
        confetti = std::max(confetti, particles("full_particle.plist"));
    }
    EXPECT_GE(confetti, 50u) << "the level-complete overlay shows no confetti";
}

INSTANTIATE_TEST_SUITE_P(Frames, MustHold,
                         ::testing::Values(eng::Size{1080, 1920}, eng::Size{1080, 2340}, eng::Size{720, 1280}),
                         [](const ::testing::TestParamInfo<eng::Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });

}  // namespace
}  // namespace layout
