#include <string>
#include <vector>

#include "widget_fixture.h"

using namespace eng;
using widget_test::WidgetTest;

namespace {

class MenuTest : public WidgetTest {
protected:
    // An item of "btn.png" (100 x 50) at `at` in a menu at the origin of `parent`.
    MenuItemImage* item(Node* parent, Vec2 at, const std::string& name, const std::string& selected = "btn_on.png") {
        auto* it = MenuItemImage::create("btn.png", selected, "btn_off.png", [this, name](Ref*) { fired.push_back(name); });
        it->setPosition(at);
        Menu* menu = Menu::create(it, nullptr);
        parent->addChild(menu, 10);
        return it;
    }
    std::vector<std::string> fired;
};

TEST_F(MenuTest, CallbackRunsOnEndOverTheItemTheTouchBeganOn) {
    MenuItemImage* a = item(scene, {200, 200}, "a");
    Menu* menu = static_cast<Menu*>(a->getParent());
    auto* b = MenuItemImage::create("btn.png", "btn_on.png", [this](Ref*) { fired.push_back("b"); });
    b->setPosition(400, 200);
    menu->addChild(b);

    tap({200, 200});
    EXPECT_EQ(fired, std::vector<std::string>{"a"});

    // Began on a, ended on b: neither runs.
    fired.clear();
    down({200, 200});
    move({400, 200});
    up({400, 200});
    frames(1);
    EXPECT_TRUE(fired.empty());

    // Off the item and back on before the end: it still counts.
    down({200, 200});
    move({200, 400});
    move({249, 224});
    up({249, 224});  // the box's corner region, inclusive edges are (150..250, 175..225)
    frames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"a"});

    // A cancelled touch runs nothing.
    fired.clear();
    down({200, 200});
    cancel({200, 200});
    frames(1);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, SelectedPictureShowsWhilePressedAndTheBoxStaysTheNormalOne) {
    MenuItemImage* a = item(scene, {200, 200}, "a");
    EXPECT_EQ(a->pictureName(), "btn.png");
    down({200, 200});
    frames(1);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->pictureName(), "btn_on.png");
    EXPECT_EQ(a->getContentSize(), Size(100, 50));
    move({200, 400});
    frames(1);
    EXPECT_EQ(a->pictureName(), "btn.png");
    move({200, 200});
    frames(1);
    EXPECT_EQ(a->pictureName(), "btn_on.png");
    up({200, 200});
    frames(1);
    EXPECT_EQ(a->pictureName(), "btn.png");

    a->setEnabled(false);
    EXPECT_EQ(a->pictureName(), "btn_off.png");
    EXPECT_EQ(a->getContentSize(), Size(100, 50));
    a->setEnabled(true);
    EXPECT_EQ(a->pictureName(), "btn.png");
}

TEST_F(MenuTest, ClaimedTouchesAreSwallowedOthersPassBeneath) {
    Layer* screen = add(Layer::create());
    listenBelow(screen);
    item(scene, {200, 200}, "a");
    tap({200, 200});
    EXPECT_EQ(belowBegan, 0);
    fired.clear();
    tap({600, 600});  // no item there: the menu does not claim
    EXPECT_EQ(belowBegan, 1);

    // A touch shield: an item without a callback still claims and swallows.
    auto* shield = MenuItemImage::create("btn.png", "btn.png");
    shield->setPosition(384, 512);
    shield->setScale(20);
    add(Menu::create(shield, nullptr), 150);
    tap({600, 600});
    tap({200, 200});
    EXPECT_EQ(belowBegan, 1);
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, EnabledSwitchesOfMenuAndItem) {
    Layer* screen = add(Layer::create());
    listenBelow(screen);
    MenuItemImage* a = item(scene, {200, 200}, "a");
    auto* menu = static_cast<Menu*>(a->getParent());

    menu->setEnabled(false);
    tap({200, 200});
    menu->setEnabled(true);
    a->setEnabled(false);
    tap({200, 200});
    a->setVisible(false);
    a->setEnabled(true);
    tap({200, 200});
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(belowBegan, 3);  // none of them claimed

    // Switched off while pressed: released, no callback.
    a->setVisible(true);
    down({200, 200});
    frames(1);
    menu->setEnabled(false);
    EXPECT_FALSE(a->isSelected());
    menu->setEnabled(true);
    up({200, 200});
    frames(1);
    EXPECT_TRUE(fired.empty());
}

// The hit area follows the whole chain: a squeezed layer and a popup scaled 0..1.1.
struct ChainCase {
    const char* name;
    float layerScaleY, popupScale, menuScale, itemScale;
    Vec2 tapAt;  // design space
    bool hits;
};

TEST_F(MenuTest, HitAreaGoesThroughTheWholeTransformChain) {
    // Layer squeezed about (384, 512); popup at the origin; item at (384, 612) in popup space.
    const ChainCase cases[] = {
        {"plain centre", 1, 1, 1, 1, {384, 612}, true},
        {"plain top edge", 1, 1, 1, 1, {384, 637}, true},
        {"plain past the edge", 1, 1, 1, 1, {384, 638}, false},
        {"squeezed centre", 0.76f, 1, 1, 1, {384, 512 + 100 * 0.76f}, true},
        {"squeezed: unsqueezed centre misses", 0.76f, 1, 1, 1, {384, 612 + 20}, false},
        {"popup at 1.1 grows the box", 1, 1.1f, 1, 1, {384 + 54, 512 + 100 * 1.1f}, true},
        {"popup at 0.5 shrinks it", 1, 0.5f, 1, 1, {384 + 45, 612}, false},
        {"popup at 0.5, its new centre", 1, 0.5f, 1, 1, {384, 512 + 50}, true},
        {"popup at 0", 1, 0, 1, 1, {384, 512}, false},
        {"menu at 0", 1, 1, 0, 1, {384, 612}, false},
        {"item at 0, on its position", 1, 1, 1, 0, {384, 612}, false},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Layer* layer = add(Layer::create());
        layer->setScale(1, c.layerScaleY);
        Layer* popup = Layer::create();
        popup->setScale(c.popupScale);
        layer->addChild(popup, 500);
        fired.clear();
        MenuItemImage* it = item(popup, {384, 612}, "hit");
        it->getParent()->setScale(c.menuScale);
        it->setScale(c.itemScale);
        tap(c.tapAt);
        EXPECT_EQ(!fired.empty(), c.hits);
        layer->removeFromParent();
        frames(1);
    }
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuAndInputOffCancelsAPress) {
    Layer* offer = add(Layer::create());
    auto* close = MenuItemImage::create("btn.png", "btn_on.png", [&](Ref* sender) {
        fired.push_back("close");
        static_cast<Node*>(sender)->getParent()->removeFromParent();  // the offer removes its menus
    });
    close->setPosition(300, 300);
    offer->addChild(Menu::create(close, nullptr));
    tap({300, 300});
    EXPECT_EQ(fired, std::vector<std::string>{"close"});
    frames(2);  // the removed menu is released at the frame's end

    // Input goes off while a finger holds the item: the press is cancelled, no tap; the next
    // tap works.
    fired.clear();
    MenuItemImage* a = item(scene, {200, 200}, "a");
    down({200, 200});
    frames(1);
    EventDispatcher::shared().setEnabled(false);
    up({200, 200});
    frames(1);
    EventDispatcher::shared().setEnabled(true);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(fired.empty());
    tap({200, 200});
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
    EXPECT_FALSE(a->isSelected());

    // A second finger while the first holds the item is not the menu's.
    fired.clear();
    down({200, 200}, 1);
    down({200, 200}, 2);
    up({200, 200}, 2);
    up({200, 200}, 1);
    frames(1);
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
}

}  // namespace
