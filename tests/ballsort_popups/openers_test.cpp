// The theme popup from each of its three openers, by taps: the mode menu, the level grid and
// the board's settings popup. A choice made there is stored, the opener ignores input while
// the popup is up, and after the close the opener answers again.
#include <functional>

#include "app/MainScreen.h"
#include "ballsort/BallSort.h"
#include "ballsort/LMBallSort.h"
#include "ballsort/LevelBallSort.h"
#include "ballsort/Setting.h"
#include "ballsort/Theme.h"
#include "popup_fixture.h"

namespace {

class ThemeOpeners : public popups::PopupTest {
protected:
    void SetUp() override {
        h_.toHomeMenu();
        store().setBool("isBallSortDemo", true);
    }

    template <class T>
    T* screenOf() {
        eng::Director* d = eng::Director::getInstance();
        if (d->isInTransition() || d->hasPendingSceneChange()) return nullptr;
        for (eng::Node* child : d->getRunningScene()->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    template <class T>
    T* open() {
        eng::Director::getInstance()->replaceScene(T::createScene());
        wait(2.0);
        return screenOf<T>();
    }
};

TEST_F(ThemeOpeners, EachOpenerShowsThePopupBlocksItselfAndAnswersAgainAfterTheClose) {
    struct Case {
        const char* name;
        float scale;                               // the popup's own scale
        std::function<eng::Node*()> openScreen;    // the opener, ready for taps
        std::function<void(eng::Node*)> tapTheme;  // its way to the theme popup
        std::function<bool()> answeredBack;        // what its back key does afterwards
    };
    const Case cases[] = {
        {"mode menu", 1.12f, [this] { return static_cast<eng::Node*>(open<LMBallSort>()); },
         [this](eng::Node* s) { tapNode(static_cast<LMBallSort*>(s)->themeBtn); },
         [this] { return screenOf<MainScreen>() != nullptr; }},
        {"level grid", 1.f, [this] { return static_cast<eng::Node*>(open<LevelBallSort>()); },
         [this](eng::Node* s) { tapNode(static_cast<LevelBallSort*>(s)->themeBtn); },
         [this] { return screenOf<LMBallSort>() != nullptr; }},
        {"settings popup", 1.f,
         [this]() -> eng::Node* {
             whichLevel = whichSubLevel = 0;
             BallSort* board = open<BallSort>();
             if (!board) return nullptr;
             tapNode(board->settingBtn);
             wait(1.2);
             return eng::probe::firstByType<Setting>();
         },
         [this](eng::Node* s) { tapNode(static_cast<Setting*>(s)->themesBtn); },
         [] { return eng::probe::byType<Setting>().empty() && !isPushScene; }},
    };
    int choice = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* opener = c.openScreen();
        ASSERT_NE(opener, nullptr);
        c.tapTheme(opener);
        wait(1.2);
        Theme* theme = eng::probe::firstByType<Theme>();
        ASSERT_NE(theme, nullptr);
        EXPECT_TRUE(isTheme);
        EXPECT_FLOAT_EQ(theme->getScaleX(), c.scale);

        back();  // the popup takes it: the opener stays
        wait(1.0);
        EXPECT_FALSE(isTheme);
        EXPECT_TRUE(eng::probe::byType<Theme>().empty());
        if (std::string(c.name) == "settings popup") {
            EXPECT_TRUE(c.answeredBack());  // it closed behind the theme popup
            continue;
        }
        EXPECT_FALSE(c.answeredBack());

        c.tapTheme(opener);
        wait(1.2);
        theme = eng::probe::firstByType<Theme>();
        ASSERT_NE(theme, nullptr);
        tapNode(theme->item[0][choice]);
        EXPECT_EQ(store().getInt("globleBall"), choice);
        wait(0.6);
        tapNode(theme->closeBtn);
        wait(1.0);
        EXPECT_FALSE(isTheme);
        back();
        wait(1.0);
        EXPECT_TRUE(c.answeredBack());
        choice = 1 - choice;
    }
}

TEST_F(ThemeOpeners, ATileTappedJustBeforeTheThemePopupOpensLeavesTheNextScreenAlive) {
    LMBallSort* menu = open<LMBallSort>();
    ASSERT_NE(menu, nullptr);
    tapNode(menu->themeBtn);
    tapNode(menu->modeTiles[2]);  // the theme press lands 0.4 s later, on the menu fading out
    wait(0.6);
    EXPECT_FALSE(isTheme) << "a menu being left opens nothing";
    EXPECT_EQ(eng::probe::firstByType<Theme>(), nullptr);
    EXPECT_TRUE(eng::logs::contains("LMBallSort theme popup: the screen is being left; not started"));
    wait(1.0);
    LevelBallSort* grid = screenOf<LevelBallSort>();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(isTheme);
    wait(1.2);
    back();
    wait(1.0);
    EXPECT_NE(screenOf<LMBallSort>(), nullptr) << "the level grid took the back key";
}

}  // namespace
