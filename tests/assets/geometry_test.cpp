// Hit areas follow the pictures' sizes, so the sizes must fit the screens' layout numbers.
// Sizes come from the catalog as the game sees them: a real file in assets/ first, else the
// manifest.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "asset_paths.h"
#include "engine/base/geometry.h"
#include "engine/platform/asset_catalog.h"

namespace {

class AssetGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        catalog_.addSearchPath(bwtest::sourceAssets());
        ASSERT_TRUE(catalog_.loadManifest(bwtest::manifestPath()));
    }
    eng::Size size(const std::string& name) {
        const auto s = catalog_.pictureSize(name);
        EXPECT_TRUE(s.has_value()) << name << " has no size";
        return s.value_or(eng::Size());
    }
    // A node's box in its parent's space: position, anchor and content size (scale 1 unless given).
    eng::Rect box(const std::string& name, float x, float y, float ax = 0.5f, float ay = 0.5f, float sx = 1,
                  float sy = 1) {
        const eng::Size s = size(name);
        return eng::Rect(x - ax * s.width * sx, y - ay * s.height * sy, s.width * sx, s.height * sy);
    }
    eng::AssetCatalog catalog_;
};

// Block Move occupancy: a block marks the cells whose 35 x 35 square (lower-left corner at the
// cell centre) its box meets, touching included. Every block, at every start along its row or
// column, must mark exactly its own cells.
TEST_F(AssetGeometry, BlockMoveBlocksMarkExactlyTheirOwnCells) {
    struct Grid {
        int n;
        float x0, step, y0;
    };
    for (const Grid g : {Grid{5, 104, 140, 842}, Grid{6, 94, 116, 852}}) {
        auto cell = [&](int r, int c) { return eng::Vec2(g.x0 + c * g.step, g.y0 - r * g.step); };
        const int prefix = g.n - 5;
        struct Block {
            std::string picture;
            bool horizontal;
            int len;
        };
        std::vector<Block> blocks;
        char name[64];
        for (const bool horizontal : {true, false})
            for (const int len : {2, 3}) {
                std::snprintf(name, sizeof name, horizontal ? "%d_bx_%d.png" : "%d_by_%d.png", prefix, len);
                blocks.push_back({name, horizontal, len});
            }
        std::snprintf(name, sizeof name, "%d_block_main.png", prefix);
        blocks.push_back({name, true, 2});
        for (const Block& block : blocks) {
            const bool horizontal = block.horizontal;
            const int len = block.len;
            const std::string& pic = block.picture;
            for (int first = 0; first + len <= g.n; ++first) {
                // The level lookup's start: the reference cell's centre (the middle cell of a
                // 3-long block), moved half a pitch along a 2-long block.
                const int line = 2;
                const int ref = len == 3 ? first + 1 : first;
                eng::Vec2 start = horizontal ? cell(line, ref) : cell(ref, line);
                if (len == 2) start = horizontal ? start + eng::Vec2(g.step / 2, 0) : start - eng::Vec2(0, g.step / 2);
                const eng::Rect b = box(pic, start.x, start.y);
                for (int r = 0; r < g.n; ++r) {
                    for (int c = 0; c < g.n; ++c) {
                        const eng::Vec2 p = cell(r, c);
                        const bool marked = b.intersectsRect(eng::Rect(p.x, p.y, 35, 35));
                        const int along = horizontal ? c : r, across = horizontal ? r : c;
                        const bool own = across == line && along >= first && along < first + len;
                        EXPECT_EQ(marked, own) << pic << " starting at " << first << ": cell (" << r << ", " << c << ")";
                    }
                }
            }
        }
    }
}

// Ball Sort: tubes are their own hit areas, so no two may touch in the densest rows, and every
// ball slot lies inside its tube's box (anchor (0.5, 0.13), slot k at y + 2 + 66 k).
TEST_F(AssetGeometry, BallSortTubesNeverTouchAndHoldTheirSlots) {
    const std::vector<std::vector<float>> rowsX = {
        {65, 193, 321, 449, 577, 705}, {88, 236, 384, 532, 680}, {162, 310, 458, 606}, {96, 288, 480, 672}, {192, 384, 576}};
    const std::vector<std::vector<float>> columnsY = {{590, 120}, {760, 395, 25}, {450}};
    for (const char* tube : {"b_tube_theme_0.png", "b_tube_theme_1.png"}) {
        for (const auto& xs : rowsX)
            for (const auto& ys : columnsY)
                for (std::size_t i = 0; i < xs.size(); ++i)
                    for (std::size_t j = 0; j < ys.size(); ++j) {
                        const eng::Rect a = box(tube, xs[i], ys[j], 0.5f, 0.13f);
                        if (i + 1 < xs.size()) {
                            EXPECT_FALSE(a.intersectsRect(box(tube, xs[i + 1], ys[j], 0.5f, 0.13f))) << tube << " x " << xs[i];
                        }
                        if (j + 1 < ys.size()) {
                            EXPECT_FALSE(a.intersectsRect(box(tube, xs[i], ys[j + 1], 0.5f, 0.13f))) << tube << " y " << ys[j];
                        }
                    }
        const eng::Rect t = box(tube, 384, 450, 0.5f, 0.13f);
        for (int set = 1; set <= 4; ++set)
            for (int colour = 1; colour <= 13; ++colour) {
                const std::string ball = "b_theme_" + std::to_string(set) + "_" + std::to_string(colour) + ".png";
                const eng::Size b = size(ball);
                EXPECT_LT(b.height, 66.f) << ball << ": slots are 66 apart";
                for (int k = 0; k < 4; ++k) {
                    const eng::Rect slot = box(ball, 385, 450 + 2 + 66.f * k);
                    EXPECT_GE(slot.minX(), t.minX()) << ball;
                    EXPECT_LE(slot.maxX(), t.maxX()) << ball;
                    EXPECT_GE(slot.minY(), t.minY()) << ball << " slot " << k;
                    EXPECT_LE(slot.maxY(), t.maxY()) << ball << " slot " << k;
                }
            }
    }
}

// The home menu's list container is 9.28 x the entry height; entries at 2100 ... 1320 in it,
// 260 apart, and the 1090-high view shows the container's top.
TEST_F(AssetGeometry, HomeMenuEntriesFitTheirList) {
    const float h = size("ms_lvl_btn.png").height;
    const float container = 9.28f * h;
    EXPECT_LT(h, 260.f) << "entries would overlap";
    EXPECT_LE(2100 + h / 2, container) << "top entry sticks out of the container";
    EXPECT_GE(1320 - h / 2, container - 1090) << "last entry is cut off by the view";
}

// Ball Sort level grid: 143.6 apart in a row, 135 in a column, container 52.45 x the art's height,
// top row at 6700, bottom row at 85.
TEST_F(AssetGeometry, BallSortLevelGridFitsItsContainer) {
    for (const char* art : {"b_level_btn.png", "b_level_select_btn.png", "b_level_lock_btn.png"}) {
        const eng::Size s = size(art);
        EXPECT_LT(s.width, 143.6f) << art;
        EXPECT_LT(s.height, 135.f) << art;
        EXPECT_LE(6700 + s.height / 2, 52.45f * s.height) << art << ": top row outside the container";
        EXPECT_GE(85 - s.height / 2, 0.f) << art << ": bottom row below the container";
    }
}

struct Limit {
    const char* name;
    char dim;       // 'w' or 'h'
    bool below;     // true: dim < limit; false: dim >= limit
    float limit;
    const char* why;
};

TEST_F(AssetGeometry, PicturesFitTheirSpacing) {
    const Limit limits[] = {
        {"mb_lvl_btn.png", 'w', true, 148.6f, "level list columns 148.6 apart"},
        {"mb_lvl_btn.png", 'h', true, 130.01f, "level list: bottom row at 65, top row 75 below the top"},
        {"mb_lvl_select_btn.png", 'h', true, 130.01f, "level list rows"},
        {"mb_lvl_lock_btn.png", 'h', true, 130.01f, "level list rows"},
        {"mb_packege_btn.png", 'h', true, 190, "pack buttons 190 apart on a phone"},
        {"mb_packege_btn.png", 'w', true, 768, "pack buttons inside the window"},
        {"play_0.png", 'h', true, 190, "mode tiles 190 apart"},
        {"ms_more_game_button.png", 'w', true, 118, "bottom row 118 apart"},
        {"ms_rateus_button.png", 'w', true, 118, "bottom row"},
        {"ms_sound_on_button.png", 'w', true, 118, "bottom row"},
        {"ms_music_on_button.png", 'w', true, 118, "bottom row"},
        {"b_setting_btn.png", 'w', true, 90, "settings and restart 90 apart"},
        {"b_suffle_btn.png", 'w', true, 90, "settings and restart 90 apart"},
        {"0_open.png", 'h', true, 118, "size buttons 118 apart"},
        {"5_lock.png", 'h', true, 118, "size buttons 118 apart"},
        {"s_box_1.png", 'w', true, 82, "Sudoku cells 82 apart"},
        {"s_box_1.png", 'h', true, 82, "Sudoku cells 82 apart"},
        {"s_box_3_select.png", 'w', true, 82, "Sudoku cells"},
        {"s_box_main.png", 'w', false, 738, "the frame spans nine cells"},
        {"s_box_main.png", 'h', false, 738, "the frame spans nine cells"},
        {"s_num_1.png", 'w', true, 84, "digit buttons 84 apart"},
        {"s_mode_0.png", 'h', true, 160, "difficulty buttons 160 apart"},
        {"theme_0_0.png", 'w', true, 290, "theme items 290 apart"},
        {"theme_1_3.png", 'h', true, 304, "theme items 304 apart"},
        {"b_tag_btn.png", 'w', true, 230, "tabs 230 apart"},
        {"bs_themes_btn.png", 'h', true, 140, "settings buttons 140 apart"},
        {"bs_sound_on_btn.png", 'w', true, 240, "sound and music switches 240 apart"},
        {"yes_button.png", 'w', true, 260, "Yes and No 260 apart"},
        {"mbc_star_1_shadow.png", 'w', true, 140, "stars 140 apart"},
        {"mbc_menu_btn.png", 'w', true, 226, "menu and next 226 apart"},
    };
    for (const Limit& l : limits) {
        const eng::Size s = size(l.name);
        const float v = l.dim == 'w' ? s.width : s.height;
        if (l.below) {
            EXPECT_LT(v, l.limit) << l.name << ": " << l.why;
        } else {
            EXPECT_GE(v, l.limit) << l.name << ": " << l.why;
        }
    }
}

// Number Puzzle tiles at each size's scale stay apart (each tile is its own hit area).
TEST_F(AssetGeometry, NumberPuzzleTilesNeverTouch) {
    const struct {
        float step, scale;
    } sizes[] = {{243, 1.0f}, {180, 0.73f}, {145, 0.58f}, {121, 0.48f}, {104, 0.42f}, {91, 0.36f}};
    const eng::Size tile = size("box.png");
    for (const auto& s : sizes) {
        EXPECT_LT(tile.width * s.scale, s.step) << "step " << s.step;
        EXPECT_LT(tile.height * s.scale, s.step) << "step " << s.step;
    }
}

// Full screens squeeze their layer (0.76 phone, 0.63 tall) and stretch their background; the
// background must still cover the 768 x 1024 window.
TEST_F(AssetGeometry, BackgroundsCoverTheSqueezedScreen) {
    const struct {
        const char* name;
        float phone, tall;  // the background's own vertical stretch on each device
    } backgrounds[] = {
        {"ms_bg.png", 1.1f, 1.45f},   {"b_bg_1.png", 1.1f, 1.45f},  {"b_bg_2.png", 1.1f, 1.45f},
        {"b_bg_3.png", 1.1f, 1.45f},  {"b_bg_4.png", 1.1f, 1.45f},  {"b_lvl_bg.png", 1.35f, 1.63f},
        {"mb_bg.png", 1.33f, 1.6f},   {"bg.png", 1.1f, 1.45f},      {"bg.png", 1.35f, 1.63f},
        {"s_bg.png", 1.1f, 1.45f},    {"LaunchScreenBackground.png", 1.11f, 1.32f},
        {"bg_blank.png", 2.f, 2.f},
    };
    for (const auto& b : backgrounds) {
        const eng::Size s = size(b.name);
        EXPECT_GE(s.width, 768.f) << b.name;
        EXPECT_GE(s.height * b.phone * 0.76f, 1024.f) << b.name << " on a phone";
        EXPECT_GE(s.height * b.tall * 0.63f, 1024.f) << b.name << " on a tall phone";
    }
}

}  // namespace
