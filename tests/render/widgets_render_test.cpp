// Drawing of the widgets: a progress bar shows only its part of the picture, a scroll view
// clips its content to its view, running particles show where the emitter is.
#include <cmath>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/widgets/particle_system.h"
#include "engine/scene/widgets/progress_timer.h"
#include "engine/scene/widgets/scroll_view.h"
#include "tests/render/render_fixture.h"

namespace {

using eng::Color4B;
using rtest::RenderTest;

const Color4B kBlack{0, 0, 0, 255};

// Every pixel of the surface, for comparing two pictures.
std::vector<Color4B> pixels(SDL_Surface* s) {
    std::vector<Color4B> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out.push_back(rtest::pixelAt(s, x, y));
    return out;
}

// A bar shows its part of the picture unsqueezed: within the part each pixel is the whole
// bar's picture at that place (give or take the pixel next to it, as edges land), outside it
// nothing.
TEST_F(RenderTest, ProgressBarsShowTheirShareOfThePictureInPlace) {
    // Columns and rows of changing colour, so a squeezed or shifted part would differ.
    writePicture("bar.png", 100, 40, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(40 + 2 * x), static_cast<std::uint8_t>(50 + 4 * y), 90, 255};
    });
    struct Case {
        const char* what;
        eng::Vec2 midpoint, rate;
        float percent;
        eng::Rect shown;  // in fractions of the bar: x from the left, y from the bottom
    };
    const Case cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, 40, {0, 0, 0.4f, 1}},
        {"from the right", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"from the bottom", {0.5f, 0}, {0, 1}, 50, {0, 0, 1, 0.5f}},
        {"from the middle", {0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
    };
    // The bar: 100 x 40 at scale 3 about (384, 512), so 300 x 120 design units.
    const float left = 384 - 150, bottom = 512 - 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Scene* scene = eng::Scene::create();
        auto* timer = eng::ProgressTimer::create(eng::Sprite::create("bar.png"));
        timer->setPosition(384, 512);
        timer->setScale(3);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(100);
        scene->addChild(timer);
        drawOnBlack(scene);
        const std::vector<Color4B> whole = pixels(surface());
        timer->setPercentage(c.percent);
        drawOnBlack(scene);

        int inside = 0, wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Design point of the pixel's centre, as a fraction of the bar.
                const float fx = ((x + 0.5f) * 2 - left) / 300.f, fy = (1024 - (y + 0.5f) * 2 - bottom) / 120.f;
                const float margin = 2.5f / 300.f * 3;  // a pixel and a bit, either way
                const bool in = fx > c.shown.minX() + margin && fx < c.shown.maxX() - margin &&
                                fy > c.shown.minY() + margin && fy < c.shown.maxY() - margin;
                const bool out = fx < c.shown.minX() - margin || fx > c.shown.maxX() + margin ||
                                 fy < c.shown.minY() - margin || fy > c.shown.maxY() + margin;
                const Color4B got = pixel(x, y);
                if (in) {
                    ++inside;
                    bool same = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) same = same || rtest::near(got, whole[(y + dy) * kWidth + x + dx], 0);
                    if (!same) ++wrong;
                } else if (out && !rtest::near(got, kBlack, 0)) {
                    ++wrong;
                }
            }
        EXPECT_GT(inside, 1000);
        EXPECT_EQ(wrong, 0);
    }
}

// Content inside a scroll view shows only within its view; what follows it is not clipped.
TEST_F(RenderTest, ScrollViewsClipTheirContentToTheirView) {
    eng::Scene* scene = eng::Scene::create();
    auto* view = eng::ScrollView::create();
    view->setPosition(200, 300);
    view->setContentSize({400, 300});
    view->setInnerContainerSize({400, 900});
    // Content far larger than the view.
    auto* content = eng::ColorLayer::create({30, 160, 250, 255}, 1400, 1400);
    content->setPosition(-500, -200);
    view->addChild(content);
    scene->addChild(view);
    // A later sibling outside the view.
    auto* after = eng::ColorLayer::create({250, 200, 20, 255}, 100, 100);
    after->setPosition(20, 20);
    scene->addChild(after);
    drawOnBlack(scene);

    const Color4B blue{30, 160, 250, 255}, yellow{250, 200, 20, 255};
    struct Probe {
        float x, y;
        Color4B want;
    };
    const Probe probes[] = {
        {210, 310, blue}, {590, 590, blue}, {400, 450, blue},       // inside the view
        {190, 450, kBlack}, {610, 450, kBlack},                      // left and right of it
        {400, 290, kBlack}, {400, 610, kBlack}, {700, 900, kBlack},  // below, above, far off
        {70, 70, yellow},                                            // the sibling after it
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(rtest::near(designPixel(p.x, p.y), p.want, 0)) << p.x << "," << p.y;
}

// Running particles are drawn around the emitter in their colour, and nowhere else.
TEST_F(RenderTest, RunningParticlesShowAroundTheEmitter) {
    eng::ParticleSystem::Config config;
    config.duration = eng::ParticleSystem::kForever;
    config.maxParticles = 30;
    config.lifespan = 2;
    config.speed = 40;
    config.angleVariance = 180;
    config.startSize = 24;
    config.startColor = {1, 0.2f, 0.1f, 1};
    config.finishColor = config.startColor;
    eng::Scene* scene = eng::Scene::create();
    auto* system = eng::ParticleSystem::createWithConfig(config, "sparks");
    system->setPosition(300, 700);
    scene->addChild(system);
    for (int i = 0; i < 30; ++i) system->update(1.f / 60);
    ASSERT_GT(system->getParticleCount(), 5u);
    drawOnBlack(scene);

    int near = 0, far = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color4B p = pixel(x, y);
            if (p.r < 60) continue;
            const float dx = (x + 0.5f) * 2 - 300, dy = (1024 - (y + 0.5f) * 2) - 700;
            // 0.5 s at 40 units/s, plus the dot's half size.
            if (std::sqrt(dx * dx + dy * dy) <= 20 + 12 + 4) {
                ++near;
                EXPECT_LT(p.b, p.r / 2) << x << "," << y;
            } else {
                ++far;
            }
        }
    EXPECT_GT(near, 20);
    EXPECT_EQ(far, 0);

    system->stopSystem();
    for (int i = 0; i < 180; ++i) system->update(1.f / 60);
    drawOnBlack(scene);
    EXPECT_TRUE(rtest::near(designPixel(300, 700), kBlack, 0));
}

}  // namespace
