// Building the board: layout for both device classes, the tube layouts, the fill encoding,
// the extra tube's lock, the shuffle past the tables, the art names and the entry gate.
#include <algorithm>
#include <set>

#include "board_fixture.h"
#include "engine/runtime/probe.h"
#include "engine/scene/widgets/particle_system.h"

namespace boardtest {
namespace {

using eng::Vec2;

class BoardLayout : public BoardTest {};

TEST_F(BoardLayout, ModeZeroLevelOneLaysOutSixTubesAndStoresThreeUndos) {
    eng::SettingsStore::shared().clearRecord();
    open(0, 0);
    ASSERT_EQ(board->filledCount, 4);
    ASSERT_EQ(board->tubeCount, 6);
    const Vec2 expected[] = {{192, 590}, {384, 590}, {576, 590}, {192, 120}, {384, 120}, {576, 120}};
    const int opacity[] = {251, 251, 251, 251, 255, 255};
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(board->tubeSprite[t]->getPosition(), expected[t]) << "tube " << t;
        EXPECT_EQ(board->tubeSprite[t]->getOpacity(), opacity[t]) << "tube " << t;
        EXPECT_EQ(board->tubeSprite[t]->getAnchorPoint(), Vec2(0.5f, 0.13f));
        EXPECT_EQ(board->tubeSprite[t]->getLocalZOrder(), 2);
        EXPECT_EQ(board->tubeSprite[t]->pictureName(), "b_tube_theme_0.png");
        ASSERT_NE(board->tubeParticle[t], nullptr);
        EXPECT_EQ(board->tubeParticle[t]->getFileName(), "particle_texture4.plist");
        EXPECT_EQ(board->tubeParticle[t]->getPosition(), expected[t] + Vec2(0, 70));
        EXPECT_EQ(board->tubeParticle[t]->getLocalZOrder(), 3);
        EXPECT_FALSE(board->tubeParticle[t]->isActive()) << "stopped until the tube is finished";
    }
    EXPECT_EQ(board->ballSprite[0][0]->getPosition(), Vec2(193, 592));
    EXPECT_EQ(board->ballSprite[0][3]->getPosition(), Vec2(193, 592 + 3 * 66));
    EXPECT_EQ(board->slotPos[0][BallSort::kHoverSlot], Vec2(193, 880));
    // Row 0 is "0122" "3321" "1100" "0332": colour = node tag = picture.
    EXPECT_EQ(colours(0), (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(colours(1), (std::vector<int>{3, 3, 2, 1}));
    EXPECT_EQ(board->ballSprite[1][0]->pictureName(), "b_theme_1_4.png");
    EXPECT_EQ(board->tubeStr[2], "1100");
    EXPECT_TRUE(board->tubeStr[4].empty());

    EXPECT_NE(eng::probe::firstByText("LVL 1"), nullptr);
    EXPECT_EQ(board->undoLabel->getText(), "3");
    EXPECT_EQ(stored("globleUndo"), 3);
    const auto& writes = eng::SettingsStore::shared().writes();
    auto undo = std::find_if(writes.begin(), writes.end(), [](const auto& w) { return w.key == "globleUndo"; });
    ASSERT_NE(undo, writes.end());
    EXPECT_EQ(undo->value, "3");
    EXPECT_GT(eng::SettingsStore::shared().flushCount(), undo->flushIndex) << "the stock is flushed";

    EXPECT_EQ(board->videoIcon->getOpacity(), 0) << "no extra tube with four colours";
    EXPECT_FALSE(board->isExtraTubeLocked());
    EXPECT_EQ(board->valUndo, 0);
    EXPECT_FALSE(board->isBusy());
    EXPECT_FALSE(ballLifted());
    EXPECT_TRUE(eng::logs::contains("whichSubLevel : 0"));
}

TEST_F(BoardLayout, PhoneTopRowSqueezeAndBanner) {
    open(0, 0);
    EXPECT_EQ(board->settingBtn->getPosition(), Vec2(50, 1130));
    EXPECT_EQ(board->restartBtn->getPosition(), Vec2(140, 1130));
    EXPECT_EQ(board->undoBtn->getPosition(), Vec2(540, 1130));
    EXPECT_EQ(board->skipBtn->getPosition(), Vec2(688, 1130));
    EXPECT_EQ(board->lvlLabel->getPosition(), Vec2(330, 1130));
    EXPECT_EQ(board->topPanel->getPosition(), Vec2(384, 1130));
    EXPECT_EQ(board->undoLabel->getPosition(), Vec2(95, 40));
    EXPECT_EQ(board->undoLabel->getParent(), board->undoBtn);
    EXPECT_EQ(board->hintIcon->getLocalZOrder(), 100);
    EXPECT_FALSE(board->hintIcon->isVisible());
    EXPECT_EQ(board->hintIcon->pictureName(), "b_hint_+3_icon.png");
    // The top row's art, all at z 0 on the board.
    const std::pair<eng::Sprite*, const char*> art[] = {{board->settingBtn, "b_setting_btn.png"},
                                                        {board->restartBtn, "b_suffle_btn.png"},
                                                        {board->undoBtn, "b_undo_btn.png"},
                                                        {board->skipBtn, "skip_lvl_btn.png"},
                                                        {board->topPanel, "b_bg_1_panel.png"},
                                                        {board->videoIcon, "b_tube_video_icon.png"}};
    for (const auto& [sprite, picture] : art) {
        EXPECT_EQ(sprite->pictureName(), picture);
        EXPECT_EQ(sprite->getLocalZOrder(), 0) << picture;
    }
    EXPECT_EQ(board->lvlLabel->getFontFile(), "calibrib.ttf");
    EXPECT_EQ(board->lvlLabel->getFontSize(), 55);
    EXPECT_EQ(board->undoLabel->getFontFile(), "calibrib.ttf");
    EXPECT_EQ(board->undoLabel->getFontSize(), 45);
    EXPECT_FLOAT_EQ(board->getScaleY(), 0.76f);
    EXPECT_FLOAT_EQ(board->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(board->background->getScaleY(), 1.1f);
    EXPECT_EQ(board->background->pictureName(), "b_bg_1.png");
    ASSERT_NE(clrLyr, nullptr);
    EXPECT_EQ(clrLyr->getParent(), board);
    EXPECT_EQ(clrLyr->getContentSize().height, 135);
    EXPECT_EQ(clrLyr->getPositionY(), -165);
    EXPECT_EQ(clrLyr->getGlobalZOrder(), 1);
}

class TallBoardLayout : public BoardTest {
protected:
    TallBoardLayout() : BoardTest(harness::Options{.frame = {1080, 2400}}) {}
};

TEST_F(TallBoardLayout, TallPhoneMovesTheTopRowUpAndSqueezesMore) {
    open(0, 0);
    for (eng::Node* n : std::vector<eng::Node*>{board->settingBtn, board->restartBtn, board->undoBtn, board->skipBtn, board->lvlLabel})
        EXPECT_EQ(n->getPositionY(), 1205);
    EXPECT_EQ(board->topPanel->getPosition(), Vec2(384, 1235));
    EXPECT_FLOAT_EQ(board->topPanel->getScaleY(), 1.7f);
    EXPECT_FLOAT_EQ(board->getScaleY(), 0.63f);
    EXPECT_FLOAT_EQ(board->background->getScaleY(), 1.45f);
    EXPECT_EQ(clrLyr->getContentSize().height, 193);
    EXPECT_EQ(clrLyr->getPositionY(), -305);
    // The tubes themselves do not move with the device class.
    EXPECT_EQ(board->tubeSprite[0]->getPosition(), Vec2(192, 590));
}

// funTubeSet for every filled count: the tube count, the first and last place and the rows.
struct TubeLayoutCase {
    int filled;
    int tubes;
    Vec2 first, last;
    std::set<float> rows;
};

TEST_F(BoardLayout, TubeLayoutsForOneToFifteenFilledTubes) {
    open(0, 0);
    const TubeLayoutCase cases[] = {
        {1, 3, {192, 450}, {576, 450}, {450}},
        {2, 4, {162, 450}, {606, 450}, {450}},
        {3, 5, {88, 450}, {680, 450}, {450}},
        {4, 6, {192, 590}, {576, 120}, {590, 120}},
        {5, 7, {96, 590}, {576, 120}, {590, 120}},
        {6, 8, {96, 590}, {672, 120}, {590, 120}},
        {7, 10, {88, 590}, {680, 120}, {590, 120}},
        {8, 11, {65, 590}, {640, 120}, {590, 120}},
        {9, 12, {65, 590}, {705, 120}, {590, 120}},
        {10, 13, {162, 760}, {606, 25}, {760, 395, 25}},
        {11, 14, {88, 760}, {680, 25}, {760, 395, 25}},
        {12, 15, {88, 760}, {680, 25}, {760, 395, 25}},
        {13, 16, {88, 760}, {680, 25}, {760, 395, 25}},
        {14, 17, {65, 760}, {680, 25}, {760, 395, 25}},
        {15, 18, {65, 760}, {705, 25}, {760, 395, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("filled " + std::to_string(c.filled));
        board->tubePos = {};
        board->filledCount = c.filled;
        board->funTubeSet();
        ASSERT_EQ(board->tubeCount, c.tubes);
        EXPECT_EQ(board->tubePos[0], c.first);
        EXPECT_EQ(board->tubePos[c.tubes - 1], c.last);
        std::set<float> rows;
        std::set<std::pair<float, float>> places;
        for (int t = 0; t < c.tubes; ++t) {
            rows.insert(board->tubePos[t].y);
            places.insert({board->tubePos[t].x, board->tubePos[t].y});
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(int(places.size()), c.tubes) << "every tube has its own place";
        // The order of the filled tubes is a permutation.
        std::set<int> order(board->tubeOrder.begin(), board->tubeOrder.begin() + c.filled);
        EXPECT_EQ(int(order.size()), c.filled);
        EXPECT_EQ(*order.begin(), 0);
        EXPECT_EQ(*order.rbegin(), c.filled - 1);
    }
}

TEST_F(BoardLayout, SevenColoursGetALockedExtraTube) {
    open(0, 10);  // row 10, the first with seven colours
    ASSERT_EQ(board->filledCount, 7);
    ASSERT_EQ(board->tubeCount, 10);
    EXPECT_EQ(board->tubeSprite[9]->getPosition(), Vec2(680, 120));
    EXPECT_EQ(board->videoIcon->getPosition(), Vec2(680, 230));
    EXPECT_EQ(board->videoIcon->getOpacity(), 255);
    EXPECT_TRUE(board->isExtraTubeLocked());
    EXPECT_EQ(board->tubeSprite[9]->getOpacity(), 255);
    EXPECT_EQ(board->tubeSprite[8]->getOpacity(), 255);
    EXPECT_EQ(board->tubeSprite[6]->getOpacity(), 251);
}

TEST_F(BoardLayout, TenthLevelGrantOpensTheExtraTubeOnceAndIsConsumed) {
    store("BallSortLvl10", 0);
    eng::SettingsStore::shared().setBool("BallSortLvl10", true);
    eng::SettingsStore::shared().flush();
    const double built = h.time();
    open(0, 10);
    // 1.0 s wait, three pulses of 0.6 s, then gone.
    EXPECT_FALSE(board->isExtraTubeLocked()) << "opening: the tube already takes balls";
    EXPECT_FALSE(eng::SettingsStore::shared().getBool("BallSortLvl10"));
    h.advance(2.0);
    EXPECT_EQ(board->videoIcon->getOpacity(), 255);
    EXPECT_GT(board->videoIcon->getScale(), 1.0f) << "pulsing";
    h.advanceTo(built + 2.8 - 2.0 / 60);
    EXPECT_EQ(board->videoIcon->getOpacity(), 255) << "still in the third pulse";
    h.advanceTo(built + 2.8 + 3.0 / 60);
    EXPECT_EQ(board->videoIcon->getOpacity(), 0) << "faded out right after the third pulse";
    h.advance(0.6);
    EXPECT_EQ(board->videoIcon->getOpacity(), 0);
    EXPECT_EQ(board->videoIcon->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(board->isExtraTubeLocked());

    // The next board has it locked again.
    open(0, 11);
    EXPECT_TRUE(board->isExtraTubeLocked());
}

TEST_F(BoardLayout, GrantIsLostOnABoardWithoutExtraTube) {
    eng::SettingsStore::shared().setBool("BallSortLvl10", true);
    eng::SettingsStore::shared().flush();
    open(0, 0);
    EXPECT_FALSE(eng::SettingsStore::shared().getBool("BallSortLvl10"));
    EXPECT_EQ(board->videoIcon->getOpacity(), 0);
}

// Past the tables the filled tubes trade places; the empty ones and the extra tube keep theirs.
struct ShuffleCase {
    int mode, level;
    bool shuffled;
};

TEST_F(BoardLayout, FilledTubesAreShuffledOnlyPastTheTables) {
    const ShuffleCase cases[] = {{0, 205, true}, {1, 5, false}, {3, 199, false}, {4, 99, false}, {4, 101, true}, {2, 200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        // A seed whose permutation is not the identity for these boards.
        eng::rnd::useDeterministic(7);
        open(c.mode, c.level);
        bool identity = true;
        std::set<std::pair<float, float>> filledPlaces, tablePlaces;
        for (int t = 0; t < board->filledCount; ++t) {
            const Vec2 p = board->tubeSprite[t]->getPosition();
            filledPlaces.insert({p.x, p.y});
            tablePlaces.insert({board->tubePos[t].x, board->tubePos[t].y});
            if (p != board->tubePos[t]) identity = false;
            EXPECT_EQ(p, c.shuffled ? board->tubePos[board->tubeOrder[t]] : board->tubePos[t]);
            EXPECT_EQ(board->ballSprite[t][0]->getPosition(), p + Vec2(1, 2)) << "balls stand in their tube";
        }
        EXPECT_EQ(filledPlaces, tablePlaces) << "only the first filledCount places are used";
        EXPECT_EQ(!identity, c.shuffled);
        for (int t = board->filledCount; t < board->tubeCount; ++t)
            EXPECT_EQ(board->tubeSprite[t]->getPosition(), board->tubePos[t]);
    }
}

// Stored ball set and skin are indices into the art: out-of-range values fall back to 0.
struct ArtCase {
    int ball, skin;
    std::string ballPicture, background, tube;
    bool logged;
};

TEST_F(BoardLayout, StoredBallSetAndSkinChooseTheArtAndAreClamped) {
    const ArtCase cases[] = {
        {0, 0, "b_theme_1_1.png", "b_bg_1.png", "b_tube_theme_0.png", false},
        {3, 2, "b_theme_4_1.png", "b_bg_3.png", "b_tube_theme_0.png", false},
        {1, 3, "b_theme_2_1.png", "b_bg_4.png", "b_tube_theme_1.png", false},
        {7, -2, "b_theme_4_1.png", "b_bg_1.png", "b_tube_theme_0.png", true},
        {-1, 4, "b_theme_1_1.png", "b_bg_4.png", "b_tube_theme_1.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ballPicture + " " + c.background);
        store("globleBall", c.ball);
        store("globleSkin", c.skin);
        eng::logs::clear();
        open(0, 0);
        EXPECT_EQ(board->ballSprite[0][0]->pictureName(), c.ballPicture);
        EXPECT_EQ(board->background->pictureName(), c.background);
        EXPECT_EQ(board->tubeSprite[0]->pictureName(), c.tube);
        EXPECT_EQ(board->topPanel->pictureName(), c.background.substr(0, c.background.size() - 4) + "_panel.png");
        EXPECT_GE(flgBall, 0);
        EXPECT_LE(flgBall, 3);
        EXPECT_GE(flgSkin, 0);
        EXPECT_LE(flgSkin, 3);
        EXPECT_EQ(eng::logs::contains("out of range"), c.logged);
    }
}

TEST_F(BoardLayout, HardModeLoadsTheHardTableAndLogsEveryBall) {
    eng::logs::clear();
    open(4, 0);
    ASSERT_EQ(board->filledCount, 10);
    EXPECT_EQ(board->tubeStr[0], "abcd");
    EXPECT_EQ(board->tubeStr[9], "hfcd");
    EXPECT_EQ(board->tag[9][0], 7);
    EXPECT_EQ(board->tubeCount, 13);
    EXPECT_TRUE(eng::logs::contains("tag[9][3]=3"));
    EXPECT_EQ(eng::logs::count("tag["), 40);
}

TEST_F(BoardLayout, EntersWithInputOffForHalfASecond) {
    whichLevel = 0;
    whichSubLevel = 0;
    eng::Director::getInstance()->replaceScene(BallSort::createScene());
    h.advance(1.0 / 60);
    board = runningBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(isPushScene);
    EXPECT_TRUE(isBallSort);
    EXPECT_FALSE(eng::EventDispatcher::shared().isEnabled());
    EXPECT_FALSE(board->isKeypadEnabled());
    tapTube(0);
    EXPECT_FALSE(ballLifted()) << "a tap during the entry does nothing";
    h.advance(0.5);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    EXPECT_TRUE(board->isKeypadEnabled());
    tapTube(0);
    EXPECT_TRUE(ballLifted());
}

}  // namespace
}  // namespace boardtest
