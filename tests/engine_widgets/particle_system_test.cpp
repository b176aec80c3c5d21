#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/random.h"
#include "widget_fixture.h"

using namespace eng;
using widget_test::WidgetTest;

namespace {

const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>angle</key><real>90</real>
    <key>angleVariance</key><real>30</real>
    <!-- a comment between entries -->
    <key>duration</key><real>0.5</real>
    <key>maxParticles</key><integer>30</integer>
    <key>particleLifespan</key><real>1</real>
    <key>particleLifespanVariance</key><real>0</real>
    <key>speed</key><real>100</real>
    <key>gravityx</key><real>0</real>
    <key>gravityy</key><real>-50</real>
    <key>startParticleSize</key><real>20</real>
    <key>finishParticleSize</key><real>0</real>
    <key>startColorRed</key><real>1</real>
    <key>startColorAlpha</key><real>1</real>
    <key>finishColorAlpha</key><real>0</real>
    <key>emitterType</key><real>0</real>
    <key>textureFileName</key><string>spark&amp;dot.png</string>
    <key>someArray</key><array><real>1</real><dict><key>x</key><real>2</real></dict></array>
    <key>blendAdditive</key><true/>
</dict>
</plist>
)";

class ParticleTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("bw_particles_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        AssetCatalog::shared().addSearchPath(dir.string());
    }
    void TearDown() override {
        AssetCatalog::shared().clearSearchPaths();
        std::filesystem::remove_all(dir);
        WidgetTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::filesystem::path dir;
};

TEST_F(ParticleTest, MissingFileGivesAnInertEmitterWithTheWholeLifeCycle) {
    Layer* layer = add(Layer::create());
    ParticleSystem* a = ParticleSystemQuad::create("full_particle.plist");
    ParticleSystem* b = ParticleSystemQuad::create("full_particle.plist");
    layer->addChild(a);
    layer->addChild(b);
    EXPECT_EQ(logs::count("missing particle file full_particle.plist"), 1u);  // once per name
    EXPECT_TRUE(a->isInert());
    EXPECT_TRUE(a->isActive());
    EXPECT_EQ(a->getDuration(), ParticleSystem::kInertDuration);

    // Stopped at creation, restarted later: runs for its duration, then stops.
    a->stopSystem();
    EXPECT_FALSE(a->isActive());
    frames(10);
    a->resetSystem();
    EXPECT_TRUE(a->isActive());
    frames(59);
    EXPECT_TRUE(a->isActive());
    frames(1);
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(a->getParticleCount(), 0u);
    EXPECT_EQ(a->getParent(), layer);  // stays without auto-remove

    // With auto-remove the finished emitter leaves its parent.
    RefPtr<ParticleSystem> keep(b);  // outlives its removal, to be looked at
    b->setAutoRemoveOnFinish(true);
    b->resetSystem();
    frames(59);
    EXPECT_EQ(b->getParent(), layer);
    frames(1);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(ParticleTest, ParsedFileDrivesDurationAndParticles) {
    write("burst.plist", kBurst);
    ParticleSystem* p = add(ParticleSystemQuad::create("burst.plist"));
    p->setPosition(384, 512);
    EXPECT_FALSE(p->isInert());
    EXPECT_EQ(p->getDuration(), 0.5f);
    EXPECT_EQ(p->getConfig().maxParticles, 30);
    EXPECT_EQ(p->getConfig().lifespan, 1.f);
    EXPECT_EQ(p->getEmissionRate(), 30.f);
    EXPECT_EQ(p->getTextureName(), "spark&dot.png");

    frames(15);
    const std::size_t early = p->getParticleCount();
    EXPECT_GT(early, 0u);
    EXPECT_LE(early, 30u);
    for (const auto& q : p->getParticles()) {
        EXPECT_GT(q.position.y, 0.f);  // thrown upwards (90 +- 30 degrees)
        EXPECT_LT(q.size, 20.f);       // shrinking towards 0
        EXPECT_LT(q.color.a, 1.f);
    }
    frames(15);
    EXPECT_FALSE(p->isActive());  // 0.5 s of emission
    const std::size_t emitted = p->getParticleCount();
    frames(60);  // every particle lives 1 s
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_GE(emitted, early);

    // The spread is the system's own: the same definition repeats exactly, and the game's
    // random numbers are not touched.
    rnd::useDeterministic(7);
    const unsigned before = rnd::arc4random();
    rnd::useDeterministic(7);
    ParticleSystem* again = add(ParticleSystem::create("burst.plist"));
    p->resetSystem();
    frames(20);
    ASSERT_EQ(again->getParticleCount(), p->getParticleCount());
    for (std::size_t i = 0; i < p->getParticleCount(); ++i)
        EXPECT_EQ(again->getParticles()[i].position, p->getParticles()[i].position);
    EXPECT_EQ(rnd::arc4random(), before);
    rnd::usePlatform();
}

TEST_F(ParticleTest, StopKeepsLiveParticlesUntilTheyDieAndPausedSystemsStandStill) {
    write("burst.plist", kBurst);
    ParticleSystem* p = add(ParticleSystem::create("burst.plist"));
    RefPtr<ParticleSystem> keep(p);
    p->setAutoRemoveOnFinish(true);
    frames(10);
    p->stopSystem();
    const std::size_t live = p->getParticleCount();
    EXPECT_GT(live, 0u);
    p->pause();
    frames(120);
    EXPECT_EQ(p->getParticleCount(), live);
    p->resume();
    frames(1);
    EXPECT_EQ(p->getParticleCount(), live);  // not emitting any more
    frames(60);
    EXPECT_EQ(p->getParent(), nullptr);  // gone once the last one died
}

// A board builds one emitter per tube from one file: the file is read once, and every emitter
// built from what was read runs as the first did. Other asset folders are read afresh.
TEST_F(ParticleTest, EachFileIsReadOnceWhileTheAssetFoldersStay) {
    write("burst.plist", kBurst);
    ParticleSystem* first = add(ParticleSystem::create("burst.plist"));
    std::string longer = kBurst;
    longer.replace(longer.find("<real>0.5</real>"), 16, "<real>2</real>");
    write("burst.plist", longer);
    ParticleSystem* second = add(ParticleSystemQuad::create("burst.plist"));
    EXPECT_EQ(second->getDuration(), 0.5f);
    frames(20);
    ASSERT_GT(first->getParticleCount(), 0u);
    ASSERT_EQ(second->getParticleCount(), first->getParticleCount());
    for (std::size_t i = 0; i < first->getParticleCount(); ++i) {
        const auto& a = first->getParticles()[i];
        const auto& b = second->getParticles()[i];
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.color.a, b.color.a);
    }

    // A missing file is looked for once too.
    EXPECT_TRUE(add(ParticleSystem::create("late.plist"))->isInert());
    write("late.plist", kBurst);
    EXPECT_TRUE(add(ParticleSystem::create("late.plist"))->isInert());
    EXPECT_EQ(logs::count("missing particle file late.plist"), 1u);

    AssetCatalog::shared().addSearchPath(dir.string());
    EXPECT_EQ(add(ParticleSystem::create("burst.plist"))->getDuration(), 2.f);
    EXPECT_FALSE(add(ParticleSystem::create("late.plist"))->isInert());
}

struct BadFile {
    const char* name;
    const char* text;
    bool inert;
    int maxParticles;
};

TEST_F(ParticleTest, BadFilesFallBackSafely) {
    const BadFile cases[] = {
        {"empty", "", true, 0},
        {"not a plist", "hello", true, 0},
        {"truncated", "<plist><dict><key>duration</key><real>2", false, 0},
        {"not numbers", "<plist><dict><key>duration</key><real>nan</real><key>maxParticles</key><integer>x</integer></dict></plist>",
         false, 0},
        {"too many", "<plist><dict><key>maxParticles</key><integer>100000000</integer><key>particleLifespan</key><real>0</real></dict></plist>",
         false, ParticleSystem::kMaxParticles},
        {"negative", "<plist><dict><key>maxParticles</key><integer>-5</integer><key>particleLifespan</key><real>-1</real></dict></plist>",
         false, 0},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".plist";
        write(file, c.text);
        ParticleSystem* p = add(ParticleSystem::create(file));
        EXPECT_EQ(p->isInert(), c.inert);
        EXPECT_EQ(p->getConfig().maxParticles, c.maxParticles);
        EXPECT_GE(p->getDuration(), 0.f);
        EXPECT_EQ(p->getEmissionRate(), 0.f);  // no usable lifespan: nothing is emitted
        if (c.inert) {
            EXPECT_TRUE(logs::contains("unreadable particle file " + file));
        }
        frames(5);
        EXPECT_EQ(p->getParticleCount(), 0u);
    }
}

}  // namespace
