// The placeholder pictures whose pixels the layouts depend on: the home menu's leaf frame, the
// theme popup's panel, the splash caption, the mode tiles' captions, the level tiles, the round
// buttons, the ringed balls, the bubble pattern, the plain key blocks, the Sudoku rules'
// sample grid and the Number Puzzle board's plain backdrop. Drawn by the generator itself, so a
// recipe change is caught here before a screen shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "asset_paths.h"
#include "canvas.h"
#include "engine/platform/asset_catalog.h"
#include "generate.h"
#include "manifest.h"
#include "shapes.h"
#include "text.h"

namespace {

// A picture of the manifest drawn as the build draws it.
class Art : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<assetgen::PictureSpec> all;
        std::vector<std::string> errors;
        assetgen::loadPictures(bwtest::manifestPath(), &all, &errors);
        for (const auto& p : all) specs()[p.name] = p;
        text().open(assetgen::GenerateOptions().fontPath);
    }
    static std::map<std::string, assetgen::PictureSpec>& specs() {
        static std::map<std::string, assetgen::PictureSpec> m;
        return m;
    }
    static assetgen::TextRenderer& text() {
        static assetgen::TextRenderer t;
        return t;
    }

    struct Picture {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;  // RGBA, rows from the top
        const std::uint8_t* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
        float alpha(int x, int y) const { return at(x, y)[3] / 255.f; }
    };
    static Picture draw(assetgen::PictureSpec spec, bool caption = true) {
        if (!caption) spec.caption.clear();
        assetgen::Canvas canvas(spec.width, spec.height);
        assetgen::drawPicture(spec, canvas, text());
        return Picture{spec.width, spec.height, canvas.rgba8()};
    }
    static const assetgen::PictureSpec& spec(const std::string& name) {
        auto it = specs().find(name);
        EXPECT_NE(it, specs().end()) << name << " is not in the manifest";
        static const assetgen::PictureSpec none;
        return it == specs().end() ? none : it->second;
    }
    // Columns (x from the left) where the caption draws: the picture with and without it differ.
    static std::pair<int, int> captionColumns(const std::string& name) {
        const Picture with = draw(spec(name)), without = draw(spec(name), false);
        int x0 = with.w, x1 = -1;
        for (int y = 0; y < with.h; ++y)
            for (int x = 0; x < with.w; ++x)
                if (std::memcmp(with.at(x, y), without.at(x, y), 4) != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
        return {x0, x1};
    }
};

// ms_lvl_btn.png's height h: the container is 9.28 h, the view's top at 1190 shows its top, and
// entry k stands at 2100 - 260 k in it.
float entryCentre(float h, int k) { return 1190.f - (9.28f * h - (2100.f - 260.f * static_cast<float>(k))); }

TEST_F(Art, LeafFrameClosesBelowTheLastEntryAndClearsTheRoundButtons) {
    const Picture leaf = draw(spec("ui_panel_leaf.png"));
    ASSERT_GT(leaf.h, 0);
    const float entryH = static_cast<float>(spec("ms_lvl_btn.png").height);
    const float entryW = static_cast<float>(spec("ms_lvl_btn.png").width);
    const int left = static_cast<int>(384 - entryW / 2), right = static_cast<int>(384 + entryW / 2);
    // Opaque rows at the top and the bottom over the entries' columns; nothing between them.
    int top = 0, bottom = 0;
    while (top < leaf.h && leaf.alpha(384, top) >= 0.5f) ++top;
    while (bottom < leaf.h && leaf.alpha(384, leaf.h - 1 - bottom) >= 0.5f) ++bottom;
    ASSERT_GT(bottom, 0) << "the frame does not close at the bottom";
    for (int y = top + 1; y < leaf.h - bottom - 1; ++y)
        for (int x = left; x <= right; x += 2)
            ASSERT_LT(leaf.alpha(x, y), 0.5f) << "the frame draws over the entries at (" << x << ", " << y << ")";

    const float H = static_cast<float>(leaf.h);
    // Phone: anchored at its top at 1190, stretched 1.21.
    const float topEntryTop = entryCentre(entryH, 0) + entryH / 2, lastEntryBottom = entryCentre(entryH, 3) - entryH / 2;
    EXPECT_LE(1190.f - 1.21f * static_cast<float>(top), topEntryTop) << "its top bar reaches the top entry";
    EXPECT_LE(1190.f - 1.21f * (H - static_cast<float>(bottom)), lastEntryBottom) << "it closes above the last entry";
    const float phoneButtonTop = 50.f + static_cast<float>(spec("ms_sound_on_button.png").height) / 2 + 5;
    EXPECT_GE(1190.f - 1.21f * H, phoneButtonTop) << "it reaches the round buttons on a phone";
    // Tall phone: at 1324, stretched 1.45; the round buttons rest at 20 and jump 5.
    const float tallButtonTop = 20.f + static_cast<float>(spec("ms_sound_on_button.png").height) / 2 + 5;
    EXPECT_GE(1324.f - 1.45f * H, tallButtonTop) << "it reaches the round buttons on a tall phone";
}

TEST_F(Art, ThemePanelStopsBelowTheTabsAndHoldsTheItems) {
    const Picture panel = draw(spec("b_theme_pop.png"));
    int firstRow = 0, lastRow = panel.h - 1;
    while (firstRow < panel.h && panel.alpha(panel.w / 2, firstRow) < 0.5f) ++firstRow;
    while (lastRow > 0 && panel.alpha(panel.w / 2, lastRow) < 0.5f) --lastRow;
    // Centred at (384, 512); tabs at y 872, items at 670 and 366.
    const float panelTop = 512.f + static_cast<float>(panel.h) / 2 - static_cast<float>(firstRow);
    const float panelBottom = 512.f - static_cast<float>(panel.h) / 2 + static_cast<float>(panel.h - 1 - lastRow);
    const float tabBottom = 872.f - static_cast<float>(spec("b_tag_btn.png").height) / 2;
    EXPECT_LT(panelTop, tabBottom) << "the panel covers the tabs";
    const float itemH = static_cast<float>(spec("theme_0_0.png").height);
    EXPECT_LT(panelBottom, 366.f - itemH / 2) << "the lower items stick out below the panel";
    EXPECT_GT(panelTop, 670.f + itemH / 2) << "the upper items stick out above the panel";
}

TEST_F(Art, SplashCaptionStaysWhereBothScalesShowIt) {
    const auto [x0, x1] = captionColumns("LaunchScreenBackground.png");
    ASSERT_LE(x0, x1) << "no caption drawn";
    // The layer scales by 1.11 (phone) or 1.32 (tall phone) about the window centre.
    for (const float scale : {1.11f, 1.32f}) {
        const float shownFrom = 384.f - 384.f / scale, shownTo = 384.f + 384.f / scale;
        EXPECT_GE(static_cast<float>(x0), shownFrom + 8) << "cut on the left at scale " << scale;
        EXPECT_LE(static_cast<float>(x1), shownTo - 8) << "cut on the right at scale " << scale;
    }
}

TEST_F(Art, ModeTileNamesStayRightOfTheCount) {
    for (int mode = 0; mode < 5; ++mode) {
        const std::string name = "play_" + std::to_string(mode) + ".png";
        const auto [x0, x1] = captionColumns(name);
        ASSERT_LE(x0, x1) << name << ": no caption drawn";
        // The solved count is right-aligned at x 450 of the tile.
        EXPECT_GE(x0, 450 + 10) << name << ": the name runs into the count";
        EXPECT_LT(x1, spec(name).width) << name;
    }
}

TEST_F(Art, TheCurrentLevelTileDiffersClearlyFromASolvedOne) {
    const Picture solved = draw(spec("b_level_btn.png")), current = draw(spec("b_level_select_btn.png"));
    ASSERT_EQ(solved.w, current.w);
    ASSERT_EQ(solved.h, current.h);
    double diff = 0;
    int n = 0;
    for (int y = 0; y < solved.h; ++y)
        for (int x = 0; x < solved.w; ++x) {
            for (int c = 0; c < 3; ++c) diff += std::abs(solved.at(x, y)[c] - current.at(x, y)[c]);
            ++n;
        }
    EXPECT_GT(diff / (3.0 * n), 40.0) << "mean channel difference";
}

TEST_F(Art, RoundPicturesKeepTheirCircleAndShadowInside) {
    int checked = 0;
    for (const auto& [name, s] : specs()) {
        if (s.shape != "circle" && s.shape != "icon" && s.shape != "play") continue;
        const Picture p = draw(s, false);
        ++checked;
        float edge = 0;
        for (int x = 0; x < p.w; ++x) edge = std::max({edge, p.alpha(x, 0), p.alpha(x, p.h - 1)});
        for (int y = 0; y < p.h; ++y) edge = std::max({edge, p.alpha(0, y), p.alpha(p.w - 1, y)});
        EXPECT_LT(edge, 0.5f) << name << " runs past its picture's edge";
    }
    EXPECT_GT(checked, 10);
}

TEST_F(Art, RingedBallsLeaveTheMiddleToTheNumber) {
    for (int colour = 1; colour <= 13; ++colour) {
        const std::string n = std::to_string(colour);
        const Picture ring = draw(spec("b_theme_2_" + n + ".png"), false), plain = draw(spec("b_theme_1_" + n + ".png"), false);
        // The number's area: the middle 0.28 .. 0.72 of the ball.
        for (int y = ring.h * 28 / 100; y < ring.h * 72 / 100; ++y)
            for (int x = ring.w * 28 / 100; x < ring.w * 72 / 100; ++x)
                ASSERT_EQ(std::memcmp(ring.at(x, y), plain.at(x, y), 4), 0) << "ringed ball " << n << " at (" << x << ", " << y << ")";
    }
}

// Bubbles are whole circles: no straight edge along the 150-unit cell borders.
TEST_F(Art, BubblesAreNotCutAtTheirCellBorders) {
    const Picture bg = draw(spec("ms_bg.png"));
    auto lit = [&](int x, int y) {
        // In a row the plain background has one colour; bubbles are lighter.
        int darkest = 255 * 3;
        for (int i = 0; i < bg.w; i += 7) darkest = std::min(darkest, bg.at(i, y)[0] + bg.at(i, y)[1] + bg.at(i, y)[2]);
        return bg.at(x, y)[0] + bg.at(x, y)[1] + bg.at(x, y)[2] > darkest + 6;
    };
    auto edgesAlong = [&](int x) {
        int n = 0;
        for (int y = 0; y < bg.h; ++y) n += lit(x - 1, y) != lit(x, y);
        return n;
    };
    int borders = 0, others = 0, otherColumns = 0;
    for (int x = 150; x < bg.w; x += 150) borders = std::max(borders, edgesAlong(x));
    for (int x = 40; x < bg.w; x += 37)
        if (x % 150 > 3 && x % 150 < 147) {
            others += edgesAlong(x);
            ++otherColumns;
        }
    EXPECT_LE(borders, 2 * others / std::max(1, otherColumns) + 8) << "a bubble is cut along a cell border";
}

// The key block is told by its colour: its picture is the plain block of its size, no arrow
// painted on (the exit arrow and the tutorial's cue point the way).
TEST_F(Art, KeyBlocksCarryNoArrow) {
    for (const char* name : {"0_block_main.png", "1_block_main.png"}) {
        assetgen::PictureSpec plain = spec(name);
        ASSERT_EQ(plain.param, "key") << name;
        plain.param.clear();
        const Picture key = draw(spec(name)), block = draw(plain);
        EXPECT_EQ(key.px, block.px) << name << " draws more than a plain block";
    }
}

// The Sudoku rules' example shows what the text speaks of: digits in the cells and thick lines
// around the 3 x 3 boxes, thin ones between the cells.
TEST_F(Art, TheRulesExampleIsASampleGrid) {
    const Picture grid = draw(spec("t_number.png"));
    ASSERT_GT(grid.w, 0);
    auto dark = [&](int x, int y) { return grid.at(x, y)[0] + grid.at(x, y)[1] + grid.at(x, y)[2] < 3 * 128; };
    // A line's width at the middle of the first row of cells.
    const float cell = static_cast<float>(grid.w - 6) / 9.f;
    const int y = static_cast<int>(3 + cell * 0.08f);
    auto widthAt = [&](int k) {
        const int x0 = static_cast<int>(3 + cell * static_cast<float>(k));
        int w = 0;
        for (int x = std::max(0, x0 - 8); x <= std::min(grid.w - 1, x0 + 8); ++x) w += dark(x, y);
        return w;
    };
    for (int k : {3, 6}) EXPECT_GE(widthAt(k), 2 * widthAt(k - 1)) << "the box line at " << k << " is not thicker than a cell line";
    EXPECT_GT(widthAt(1), 0) << "no cell lines";
    // Digits: cells with dark pixels well inside them.
    int withDigit = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            int ink = 0;
            for (int yy = static_cast<int>(3 + cell * (static_cast<float>(r) + 0.25f)); yy < static_cast<int>(3 + cell * (static_cast<float>(r) + 0.75f)); ++yy)
                for (int xx = static_cast<int>(3 + cell * (static_cast<float>(c) + 0.25f)); xx < static_cast<int>(3 + cell * (static_cast<float>(c) + 0.75f)); ++xx)
                    ink += dark(xx, yy);
            withDigit += ink > 20;
        }
    EXPECT_GE(withDigit, 20);
    EXPECT_LE(withDigit, 60) << "a sample, not a solved grid";
}

// The Number Puzzle board's backdrop shows through the empty cell wherever it is: no gloss or
// band edge inside it that would read as an off-grid rectangle (a smooth shading is fine).
TEST_F(Art, TheNumberBoardBackdropHasNoEdgeInside) {
    const Picture back = draw(spec("black_part_middle.png"));
    ASSERT_GT(back.w, 0);
    auto lum = [&](int x, int y) {
        const std::uint8_t* p = back.at(x, y);
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    };
    double step = 0;
    int atX = 0, atY = 0;
    // Inside the border, the drop shade and the rounded corners.
    for (int y = 60; y < back.h - 62; ++y)
        for (int x = 60; x < back.w - 62; ++x) {
            const double d = std::max(std::fabs(lum(x + 2, y) - lum(x, y)), std::fabs(lum(x, y + 2) - lum(x, y)));
            if (d > step) {
                step = d;
                atX = x;
                atY = y;
            }
        }
    EXPECT_LE(step, 4.0) << "an edge at (" << atX << ", " << atY << "): a step of " << step << " (0..255)";
}

}  // namespace
