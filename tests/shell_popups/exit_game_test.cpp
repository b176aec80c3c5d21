// The exit confirmation over a bare screen and over the home menu: its entry, No, Back, Yes
// and where Yes leads for each running puzzle.
#include "blockmove/LevelBlockMove.h"
#include "common/ExitGame.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "shell_fixture.h"

namespace {

using shell::running;

class ExitGameTest : public shell::ShellTest {
protected:
    // Opens the popup as the boards do: isPushScene first, then the popup at z 500.
    ExitGame* open(eng::Node* over, bool settle = true) {
        isPushScene = true;
        ExitGame* popup = idioms::openPopup<ExitGame>(over, 500, holder_);
        if (settle) wait(0.7);
        return popup;
    }
    static bool popupOpen() { return openCount<ExitGame>() > 0; }

    ExitGame* holder_ = nullptr;
};

TEST_F(ExitGameTest, BuildsItsLayoutAndPopsInWithInputOn) {
    openBare();
    const std::size_t opens = effects("pop open 2.mp3");
    ExitGame* p = open(bare_, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(holder_, p);
    EXPECT_EQ(p->getParent(), bare_);
    EXPECT_EQ(p->getLocalZOrder(), 500);
    EXPECT_EQ(effects("pop open 2.mp3"), opens + 1);
    EXPECT_TRUE(isPushScene);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(p->isKeypadEnabled());

    EXPECT_EQ(p->dimmer->pictureName(), "bg_blank.png");
    EXPECT_EQ(p->dimmer->getPosition(), eng::Vec2(384, 512));
    EXPECT_FLOAT_EQ(p->dimmer->getScale(), 2.f);
    struct Node {
        eng::Node* node;
        eng::Node* parent;
        const char* picture;
        eng::Vec2 at;
    };
    const Node nodes[] = {
        {p->panel, p, "exit_pop.png", {384, 650}},
        {p->tagPicture, p->panel, "exit_tag_tex.png", {300, 438}},
        {p->yesBtn, p, "yes_button.png", {254, 520}},
        {p->noBtn, p, "no_button.png", {514, 520}},
    };
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.picture);
        EXPECT_EQ(static_cast<eng::Sprite*>(n.node)->pictureName(), n.picture);
        EXPECT_EQ(n.node->getParent(), n.parent);
        EXPECT_EQ(n.node->getPosition(), n.at);
        EXPECT_EQ(n.node->getLocalZOrder(), 0);
    }
    EXPECT_EQ(p->question->getText(), "Do you want to exit\nthe game play?");
    EXPECT_EQ(p->question->getFontFile(), "calibrib.ttf");
    EXPECT_FLOAT_EQ(p->question->getFontSize(), 60.f);
    EXPECT_EQ(p->question->getColor(), eng::Color3B(75, 53, 45));
    EXPECT_EQ(p->question->getHorizontalAlignment(), eng::TextHAlignment::Center);
    EXPECT_EQ(p->question->getParent(), p->panel);
    EXPECT_EQ(p->question->getPosition(), eng::Vec2(300, 270));

    // Pop-in: 0.3 s at scale 0, 1.1 at 0.4 s, 1.0 at 0.6 s.
    for (eng::Node* n : {p->panel, p->noBtn, p->yesBtn}) EXPECT_FLOAT_EQ(n->getScale(), 0.f);
    wait(0.25);
    for (eng::Node* n : {p->panel, p->noBtn, p->yesBtn}) EXPECT_FLOAT_EQ(n->getScale(), 0.f);
    wait(0.15);
    for (eng::Node* n : {p->panel, p->noBtn, p->yesBtn}) EXPECT_NEAR(n->getScale(), 1.1f, 0.02f);
    wait(0.25);
    for (eng::Node* n : {p->panel, p->noBtn, p->yesBtn}) {
        EXPECT_FLOAT_EQ(n->getScale(), 1.f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ExitGameTest, TapsWhileTheButtonsPopInDoNothing) {
    openBare();
    isBlockMovePzl = true;
    ExitGame* p = open(bare_, false);
    const std::size_t taps = effects("tap wood level.mp3");
    const double opened = h_.time();
    for (double at : {0.2, 0.45}) {
        h_.advanceTo(opened + at);
        tapNode(p->noBtn);
        tapNode(p->yesBtn);
    }
    EXPECT_EQ(effects("tap wood level.mp3"), taps);
    EXPECT_TRUE(popupOpen());
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(eng::Director::getInstance()->hasPendingSceneChange());
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
}

TEST_F(ExitGameTest, NoClosesOnceAndGivesTheScreenItsInputBack) {
    openBare();
    ExitGame* p = open(bare_);
    const std::size_t taps = effects("tap wood level.mp3");
    const std::size_t pops = effects("pop back.mp3");
    tapNode(p->noBtn);
    EXPECT_EQ(effects("tap wood level.mp3"), taps + 1);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(p->isKeypadEnabled());
    const int touches = bare_->touches;
    tapNode(p->noBtn);  // input is off: neither the popup nor the screen sees it
    back();
    EXPECT_EQ(bare_->touches, touches);
    EXPECT_EQ(effects("tap wood level.mp3"), taps + 1);

    wait(0.4);  // the press; the close starts
    EXPECT_EQ(effects("pop back.mp3"), pops + 1);
    EXPECT_TRUE(isPushScene);
    EXPECT_TRUE(popupOpen());
    wait(0.5);
    EXPECT_FALSE(isPushScene);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(effects("pop back.mp3"), pops + 1);
    EXPECT_FALSE(eng::Director::getInstance()->hasPendingSceneChange());

    tapNode(bare_);
    EXPECT_EQ(bare_->touches, touches + 1);
}

TEST_F(ExitGameTest, BackClosesOnceEvenDuringThePopIn) {
    for (bool settled : {true, false}) {
        SCOPED_TRACE(settled ? "open" : "popping in");
        openBare();
        ExitGame* p = open(bare_, settled);
        const std::size_t pops = effects("pop back.mp3");
        back();
        EXPECT_EQ(p->dimmer->getOpacity(), 254);
        EXPECT_FALSE(inputOn());
        EXPECT_EQ(effects("pop back.mp3"), pops + 1);
        back();  // a second Back during the close does nothing
        EXPECT_EQ(effects("pop back.mp3"), pops + 1);
        wait(0.3);
        EXPECT_TRUE(popupOpen());
        EXPECT_TRUE(isPushScene);
        wait(0.2);
        EXPECT_FALSE(popupOpen());
        EXPECT_FALSE(isPushScene);
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(effects("pop back.mp3"), pops + 1);
        EXPECT_EQ(bare_->keys, 0);
    }
}

// Yes fades to the Block Move level list while Block Move runs and to the home menu for the
// other puzzles. With no puzzle flag, or no level list to go to, it goes home too, so the
// player is never left on a screen with input off.
TEST_F(ExitGameTest, YesFadesToWhereTheRunningPuzzleLeads) {
    const struct {
        const char* name;
        bool* flag;
        const char* log;  // the line of a fallback, or null
    } cases[] = {
        {"Number Puzzle", &isNumberPzl, nullptr},
        {"Sudoku", &isSudoku, nullptr},
        {"no puzzle", nullptr, "ExitGame: no puzzle is running, going home"},
        {"Block Move", &isBlockMovePzl, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::logs::clear();
        openBare();
        isBallSort = isBlockMovePzl = isNumberPzl = isSudoku = false;
        if (c.flag) *c.flag = true;
        whichLevel = 2;  // the Block Move pack the board was opened from
        ExitGame* p = open(bare_);
        const std::size_t taps = effects("tap wood level.mp3");
        tapNode(p->yesBtn);
        EXPECT_EQ(effects("tap wood level.mp3"), taps + 1);
        const bool inputAfterTap = inputOn();
        EXPECT_FALSE(p->isKeypadEnabled());
        auto* d = eng::Director::getInstance();
        if (d->hasPendingSceneChange()) h_.host().stepFrame();
        eng::TransitionFade* fade = d->getTransition();
        ASSERT_NE(fade, nullptr);
        EXPECT_DOUBLE_EQ(fade->getDuration(), 1.0);
        EXPECT_EQ(p->yesBtn->getNumberOfRunningActions(), 1u);  // the press runs on beside the fade

        const bool blockMove = c.flag == &isBlockMovePzl;
        // Block Move leads back to the level list of its pack, whose init switches touches on
        // at once (the fade holds them back until it is in); the others go home.
        EXPECT_EQ(shell::layerIn<MainScreen>(fade) != nullptr, !blockMove);
        EXPECT_EQ(inputAfterTap, blockMove);
        if (c.log) {
            EXPECT_TRUE(eng::logs::contains(c.log));
        }
        wait(1.1);
        EXPECT_FALSE(d->isInTransition());
        EXPECT_FALSE(popupOpen());  // it went with the old scene
        if (blockMove) {
            LevelBlockMove* list = running<LevelBlockMove>();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->pack(), 2);
            wait(1.0);
            EXPECT_TRUE(inputOn());  // the list takes taps and the back key
            EXPECT_TRUE(list->isKeypadEnabled());
            EXPECT_FALSE(isPushScene);
        } else {
            EXPECT_NE(running<MainScreen>(), nullptr);
        }
    }
}

// Over the home menu: the menu's back key and buttons are held by isPushScene while the popup
// is open, and come back once it has closed.
TEST_F(ExitGameTest, OverTheHomeMenuTheMenuWaitsForTheClose) {
    MainScreen* home = running<MainScreen>();
    ASSERT_NE(home, nullptr);
    isSudoku = true;
    ExitGame* p = open(home);
    ASSERT_NE(p, nullptr);
    const bool sfx = SFX;
    tapNode(home->soundButton());
    EXPECT_EQ(SFX, sfx);
    // The popup's Back closes it; the home menu's Back (exit the app) does not run.
    back();
    EXPECT_EQ(h_.host().java().count("exitGame()V"), 0u);
    wait(0.5);
    EXPECT_FALSE(popupOpen());
    EXPECT_FALSE(isPushScene);
    back();
    EXPECT_EQ(h_.host().java().count("exitGame()V"), 1u);
}

TEST_F(ExitGameTest, OverTheHomeMenuYesMakesANewHomeMenu) {
    MainScreen* home = running<MainScreen>();
    isNumberPzl = true;
    ExitGame* p = open(home);
    tapNode(p->yesBtn);
    wait(1.1);
    MainScreen* now = running<MainScreen>();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, home);
    EXPECT_FALSE(isNumberPzl);  // the new home menu cleared the running puzzle
}

}  // namespace
