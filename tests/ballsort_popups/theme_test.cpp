// The theme popup over a host screen: what it shows for the stored choices and unlocks,
// choosing items, unlocking by video (earned or not, on either tab), closing, and that
// isTheme never outlives the popup.
#include "ballsort/Theme.h"
#include "popup_fixture.h"

namespace {

using Report = FakeJavaCalls::Report;

class ThemeTest : public popups::PopupTest {
protected:
    Theme* open(bool settle = true) {
        Theme* t = eng::createInit<Theme>();
        host_->addChild(t, 100);
        if (settle) wait(0.7);
        return t;
    }

    static bool themeOpen() { return !eng::probe::byType<Theme>().empty(); }

    void switchTab(Theme* t, int tab) {
        tapNode(t->tabBtn[tab]);
        wait(0.4);
    }

    // Taps the unlock button under item j + 1 and lets the request go out.
    void tapUnlock(Theme* t, int j) {
        tapNode(t->unlockBtn[t->currentTab][j]);
        wait(0.8);
    }
};

TEST_F(ThemeTest, FreshSettingsShowUseOnTheFirstItemsAndLockTheLastTwo) {
    Theme* t = open();
    EXPECT_TRUE(isTheme);
    const char* names[2] = {"Ball", "Skin"};
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(names[tab]);
        EXPECT_EQ(t->itemLabel[tab][0]->getText(), "Use");
        EXPECT_EQ(t->itemLabel[tab][0]->getColor(), eng::Color3B(255, 255, 255));
        for (int k = 1; k < 4; ++k) {
            EXPECT_EQ(t->itemLabel[tab][k]->getText(), std::string(names[tab]) + " " + std::to_string(k + 1));
            EXPECT_EQ(t->itemLabel[tab][k]->getColor(), eng::Color3B(255, 255, 0));
        }
        EXPECT_EQ(t->glow[tab]->getPosition(), t->item[tab][0]->getPosition());
        EXPECT_EQ(t->lock[tab][0]->getOpacity(), 0);  // item 1 always free
        EXPECT_EQ(t->unlockBtn[tab][0]->getOpacity(), 0);
        for (int j = 1; j < 3; ++j) {
            EXPECT_EQ(t->lock[tab][j]->getOpacity(), 255);
            EXPECT_EQ(t->unlockBtn[tab][j]->getOpacity(), 255);
            EXPECT_EQ(t->lock[tab][j]->getParent(), t->item[tab][j + 1]);
        }
        // Both tabs start on one z-order; only a tab switch lifts the shown tab's nodes.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(t->item[tab][k]->getLocalZOrder(), 1) << k;
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(t->unlockBtn[tab][j]->getLocalZOrder(), 1) << j;
            EXPECT_EQ(t->lock[tab][j]->getLocalZOrder(), 1) << j;
        }
        EXPECT_EQ(t->glow[tab]->getLocalZOrder(), 1);
        EXPECT_EQ(t->tabBtn[tab]->getLocalZOrder(), 0);
        EXPECT_TRUE(t->isItemFree(tab, 0));
        EXPECT_TRUE(t->isItemFree(tab, 1));
        EXPECT_FALSE(t->isItemFree(tab, 2));
        EXPECT_FALSE(t->isItemFree(tab, 3));
    }
    // The BALL tab is shown, the SKIN tab waits at scale 0.
    EXPECT_EQ(t->tabBtn[0]->pictureName(), "b_tag_select.png");
    EXPECT_EQ(t->tabBtn[1]->pictureName(), "b_tag_btn.png");
    EXPECT_EQ(t->tabLabel[0]->getColor(), eng::Color3B(148, 33, 33));
    EXPECT_EQ(t->tabLabel[1]->getColor(), eng::Color3B(32, 31, 31));
    EXPECT_FLOAT_EQ(t->item[0][3]->getScale(), 1.f);
    EXPECT_FLOAT_EQ(t->item[1][3]->getScale(), 0.f);
}

TEST_F(ThemeTest, StoredChoicesAndUnlocksShowAtOpening) {
    store().setInt("globleBall", 2);
    store().setInt("globleSkin", 1);
    store().setBool("gTheme_0_1", true);
    store().setBool("gTheme_1_2", true);
    Theme* t = open();
    EXPECT_EQ(flgBall, 2);
    EXPECT_EQ(flgSkin, 1);
    EXPECT_EQ(t->chosenItem, 2);
    EXPECT_EQ(t->itemLabel[0][2]->getText(), "Use");
    EXPECT_EQ(t->itemLabel[0][0]->getText(), "Ball 1");
    EXPECT_EQ(t->itemLabel[1][1]->getText(), "Use");
    EXPECT_EQ(t->glow[0]->getPosition(), t->item[0][2]->getPosition());
    EXPECT_EQ(t->glow[1]->getPosition(), t->item[1][1]->getPosition());
    EXPECT_EQ(t->lock[0][1]->getOpacity(), 0);
    EXPECT_EQ(t->lock[0][2]->getOpacity(), 255);
    EXPECT_EQ(t->lock[1][1]->getOpacity(), 255);
    EXPECT_EQ(t->lock[1][2]->getOpacity(), 0);
    EXPECT_EQ(t->unlockBtn[1][2]->getOpacity(), 0);
}

TEST_F(ThemeTest, ADamagedStoredChoiceIsClampedToTheItems) {
    store().setInt("globleBall", 7);
    store().setInt("globleSkin", -3);
    Theme* t = open();
    EXPECT_EQ(flgBall, 3);
    EXPECT_EQ(flgSkin, 0);
    EXPECT_EQ(t->itemLabel[0][3]->getText(), "Use");
    EXPECT_EQ(t->itemLabel[1][0]->getText(), "Use");
    EXPECT_TRUE(eng::logs::contains("globleBall = 7"));
}

TEST_F(ThemeTest, ChoosingAFreeItemStoresItAtOnceLockedAndInUseItemsDoNothing) {
    struct Case {
        int tab;
        const char* key;
        int* flag;
        const char* prefix;
    };
    const Case cases[] = {{0, "globleBall", &flgBall, "Ball"}, {1, "globleSkin", &flgSkin, "Skin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Theme* t = open();
        if (c.tab == 1) switchTab(t, 1);
        wait(1.0);

        const std::size_t clicks = effects("tap wood level.mp3");
        const std::size_t writes = store().writes().size();
        tapNode(t->item[c.tab][0]);  // in use
        wait(0.6);
        tapNode(t->item[c.tab][2]);  // locked
        wait(0.6);
        EXPECT_EQ(store().writes().size(), writes);
        EXPECT_EQ(effects("tap wood level.mp3"), clicks);

        tapNode(t->item[c.tab][1]);
        EXPECT_EQ(effects("tap wood level.mp3"), clicks + 1);
        EXPECT_EQ(store().getInt(c.key), 1);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(t->chosenItem, 1);
        EXPECT_EQ(t->itemLabel[c.tab][1]->getText(), "Use");
        EXPECT_EQ(t->itemLabel[c.tab][0]->getText(), std::string(c.prefix) + " 1");
        EXPECT_EQ(t->itemLabel[c.tab][0]->getColor(), eng::Color3B(255, 255, 0));
        EXPECT_EQ(t->glow[c.tab]->getPosition(), t->item[c.tab][1]->getPosition());
        EXPECT_GT(store().flushCount(), store().writes().back().flushIndex);

        t->close();
        wait(0.6);
        store().setInt(c.key, 0);
    }
}

TEST_F(ThemeTest, AVideoOpensALockForGoodOnlyWhenEarned) {
    struct Case {
        int tab, lock;
        Report report;
    };
    const Case cases[] = {
        {0, 1, Report::NotCompleted}, {0, 1, Report::Earned}, {1, 2, Report::NotCompleted}, {1, 2, Report::Earned},
    };
    for (const Case& c : cases) {
        const bool earned = c.report == Report::Earned;
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " lock " << c.lock << (earned ? " earned" : " not completed"));
        const std::string key = "gTheme_" + std::to_string(c.tab) + "_" + std::to_string(c.lock);
        Theme* t = open();
        if (c.tab == 1) switchTab(t, 1);
        wait(1.0);
        scriptVideo(c.report);
        const std::size_t videos = java().count("showRewardAd");
        tapUnlock(t, c.lock);
        EXPECT_EQ(java().count("showRewardAd"), videos + 1);
        wait(0.2);

        EXPECT_EQ(t->lock[c.tab][c.lock]->getOpacity(), earned ? 0 : 255);
        EXPECT_EQ(t->unlockBtn[c.tab][c.lock]->getOpacity(), earned ? 0 : 255);
        EXPECT_EQ(store().getBool(key), earned);
        EXPECT_EQ(store().has(key), earned);
        EXPECT_EQ(t->isItemFree(c.tab, c.lock + 1), earned);
        EXPECT_TRUE(t->isItemFree(c.tab, 0));
        EXPECT_TRUE(t->isItemFree(c.tab, 1));

        // Closed and opened again: the stored unlock shows, the lock kept closed stays so.
        t->close();
        wait(0.6);
        t = open();
        EXPECT_EQ(t->lock[c.tab][c.lock]->getOpacity(), earned ? 0 : 255);
        t->close();
        wait(0.6);
    }
}

TEST_F(ThemeTest, APendingUnlockOpensTheTappedItemAfterATabSwitch) {
    Theme* t = open();
    java().script("showRewardAd", FakeJavaCalls::Answer::True);
    java().thenReport("showRewardAd", Report::Earned, 90);  // 1.5 s of video
    tapUnlock(t, 1);
    EXPECT_EQ(t->lock[0][1]->getOpacity(), 254);
    switchTab(t, 1);
    wait(2.0);
    EXPECT_EQ(t->lock[0][1]->getOpacity(), 0);
    EXPECT_EQ(t->unlockBtn[0][1]->getOpacity(), 0);
    EXPECT_TRUE(store().getBool("gTheme_0_1"));
    EXPECT_FALSE(store().has("gTheme_1_1"));
    EXPECT_EQ(t->lock[1][1]->getOpacity(), 255);
}

TEST_F(ThemeTest, TabsSwapTheirNodesAndALatePressLeavesNoHiddenNodeShowing) {
    store().setInt("globleSkin", 1);
    Theme* t = open();
    wait(0.5);
    tapNode(t->item[0][1]);  // its press is still running when the tab changes
    tapNode(t->tabBtn[1]);
    wait(1.0);
    EXPECT_EQ(t->currentTab, 1);
    EXPECT_EQ(t->chosenItem, 1);
    EXPECT_EQ(t->glow[1]->getPosition(), t->item[1][1]->getPosition());
    EXPECT_EQ(t->tabBtn[1]->pictureName(), "b_tag_select.png");
    EXPECT_EQ(t->tabBtn[0]->pictureName(), "b_tag_btn.png");
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(t->item[1][k]->getScale(), 1.f) << k;
        EXPECT_FLOAT_EQ(t->item[0][k]->getScale(), 0.f) << k;
        EXPECT_EQ(t->item[1][k]->getLocalZOrder(), 2);
        EXPECT_EQ(t->item[0][k]->getLocalZOrder(), 1);
    }
    EXPECT_FLOAT_EQ(t->glow[0]->getScale(), 0.f);
    for (int j = 0; j < 3; ++j) {
        EXPECT_FLOAT_EQ(t->unlockBtn[0][j]->getScale(), 0.f);
        EXPECT_EQ(t->unlockBtn[1][j]->getLocalZOrder(), 3);
    }
    // The choice made just before the switch stays made.
    EXPECT_EQ(store().getInt("globleBall"), 1);
}

TEST_F(ThemeTest, BackOrCloseButtonClosesWithPopBackAndClearsTheFlagLater) {
    const bool byBack[] = {true, false};
    for (bool viaBack : byBack) {
        SCOPED_TRACE(viaBack ? "back key" : "close button");
        isPushScene = false;
        Theme* t = open();
        const std::size_t pops = effects("pop back.mp3");
        if (viaBack) {
            back();
        } else {
            tapNode(t->closeBtn);
            wait(0.45);
        }
        EXPECT_EQ(effects("pop back.mp3"), pops + 1);
        wait(0.3);
        EXPECT_TRUE(isTheme);
        wait(0.15);
        EXPECT_FALSE(isTheme);
        EXPECT_FALSE(themeOpen());
        EXPECT_FALSE(isPushScene);  // the theme popup leaves the pause flag alone
        EXPECT_TRUE(eng::EventDispatcher::shared().isEnabled());
    }
}

TEST_F(ThemeTest, NothingBeneathTheOpenPopupCanBeTapped) {
    Theme* t = open();
    const int before = host_->touches;
    h_.tap(20, 20);
    tapNode(t->item[0][1]);
    EXPECT_EQ(host_->touches, before);
}

TEST_F(ThemeTest, LeavingTheSceneClearsTheFlag) {
    // Replaced while open.
    open();
    ASSERT_TRUE(isTheme);
    openHost();
    EXPECT_FALSE(isTheme);

    // Opened on a screen that is already fading out (a late press callback).
    eng::Scene* next = eng::Scene::create();
    next->addChild(eng::createInit<popups::HostLayer>());
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
    wait(0.2);
    ASSERT_TRUE(host_->isRunning());
    open(false);
    EXPECT_TRUE(isTheme);
    wait(1.0);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    EXPECT_FALSE(isTheme);
    EXPECT_FALSE(themeOpen());
}

}  // namespace
