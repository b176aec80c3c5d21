#include <string>
#include <vector>

#include "fixture.h"

using namespace eng;
using eng::testing::EngineTest;

TEST(ViewTest, ExactFitStretchesDesignSpaceOverTheWholeFrame) {
    View* view = View::create("Brindlewick", {1080, 2340});
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getTitle(), "Brindlewick");
    EXPECT_EQ(view->getVisibleSize(), Size(768, 1024));
    EXPECT_FLOAT_EQ(view->getScaleX(), 1080.f / 768);
    EXPECT_FLOAT_EQ(view->getScaleY(), 2340.f / 1024);
    struct Case { Vec2 pixels, design; } cases[] = {
        {{0, 0}, {0, 1024}},      // top left
        {{1080, 2340}, {768, 0}}, // bottom right
        {{540, 1170}, {384, 512}},
        {{270, 585}, {192, 768}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view->viewToDesign(c.pixels), c.design) << c.pixels.x << "," << c.pixels.y;
        EXPECT_EQ(view->designToView(c.design), c.pixels);
    }
    view->setFrameSize({0, 100});  // refused
    EXPECT_EQ(view->getFrameSize(), Size(1080, 2340));
    AutoreleasePool::shared().drain();
}

namespace {
struct TestApp : Application {
    void initGLContextAttrs() override {
        calls.push_back("attrs");
        GLContextAttrs attrs;
        attrs.samples = 0;
        setGLContextAttrs(attrs);
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        Director::getInstance()->setAnimationInterval(1.0 / 60);
        return launchResult;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
    bool launchResult = true;
};
}  // namespace

TEST(ApplicationTest, RunAsksForAttributesThenLaunches) {
    logs::setEcho(false);
    {
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(app.run());
        app.enterBackground();
        app.enterForeground();
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "background", "foreground"}));
        const GLContextAttrs attrs = Application::getGLContextAttrs();
        EXPECT_EQ(attrs, (GLContextAttrs{8, 8, 8, 8, 24, 8, 0}));
        app.launchResult = false;
        EXPECT_FALSE(app.run());
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    // A second application replacing the first, then the first deleted: the second stays.
    auto* first = new TestApp;
    auto* second = new TestApp;
    delete first;
    EXPECT_EQ(Application::getInstance(), second);
    delete second;
    EXPECT_EQ(Application::getInstance(), nullptr);
}
