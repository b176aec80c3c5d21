// The generator on small lists of its own: bad lines, duplicates, real files that win.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/asset_catalog.h"
#include "generate.h"

namespace {
namespace fs = std::filesystem;

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("bw_assetgen_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "real");
        fs::create_directories(root_ / "out");
        write(root_ / "manifest.tsv",
              "# a comment\n"
              "one.png\t40\t20\tbutton\t#336699\tONE\n"
              "two.png\t30\t30\tcircle:off\t#FF0000\n"
              "bad.png\t0\t10\trect\t#000000\n"
              "real.png\t50\t50\trect\t#00FF00\n"
              "one.png\t44\t22\tbutton\t#336699\tONE AGAIN\n");
        write(root_ / "sounds.tsv",
              "a.mp3\t0.1\ttone:440\n"
              "real.mp3\t0.1\ttone:440\n"
              "b.mp3\t0.1\thum:3\n");
        // Real art under two of the names, and a stale placeholder that must go.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 9, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0xFF00FFFFu);
        ASSERT_EQ(IMG_SavePNG(s, (root_ / "real" / "real.png").c_str()), 0);
        SDL_FreeSurface(s);
        write(root_ / "real" / "real.mp3", "not really a sound");
        write(root_ / "out" / "real.png", "stale");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    assetgen::GenerateOptions options() const {
        assetgen::GenerateOptions o;
        o.manifest = (root_ / "manifest.tsv").string();
        o.sounds = (root_ / "sounds.tsv").string();
        o.outDir = (root_ / "out").string();
        o.realDir = (root_ / "real").string();
        return o;
    }

    static bool anyErrorContains(const assetgen::GenerateReport& r, const std::string& part) {
        for (const auto& e : r.errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path root_;
};

TEST_F(GeneratorTest, WritesGoodLinesReportsBadOnesAndLeavesRealNamesAlone) {
    const assetgen::GenerateReport r = assetgen::generateAll(options());
    EXPECT_EQ(r.pictures, 2);
    EXPECT_EQ(r.sounds, 1);
    EXPECT_EQ(r.skippedReal, 2);
    EXPECT_TRUE(anyErrorContains(r, "manifest.tsv:4: bad size for bad.png")) << r.errors.size();
    EXPECT_TRUE(anyErrorContains(r, "manifest.tsv:6: duplicate name one.png (first on line 2)"));
    EXPECT_TRUE(anyErrorContains(r, "sounds.tsv:3: unknown recipe"));

    // The later duplicate wins, as in the engine's catalog.
    const auto one = eng::AssetCatalog::pngSize((root_ / "out" / "one.png").string());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(*one, eng::Size(44, 22));
    EXPECT_EQ(eng::AssetCatalog::pngSize((root_ / "out" / "two.png").string()), eng::Size(30, 30));
    EXPECT_FALSE(fs::exists(root_ / "out" / "bad.png"));
    EXPECT_FALSE(fs::exists(root_ / "out" / "real.png")) << "stale placeholder left next to real art";
    EXPECT_FALSE(fs::exists(root_ / "out" / "real.mp3"));
    EXPECT_TRUE(fs::exists(root_ / "out" / "a.mp3"));
    for (const auto& entry : fs::directory_iterator(root_ / "out"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// With the hosts' search order (asset folder first, then the generated one) real art wins,
// its own size included.
TEST_F(GeneratorTest, RealFileWinsThroughTheCatalog) {
    assetgen::generateAll(options());
    eng::AssetCatalog catalog;
    catalog.addSearchPath((root_ / "real").string());
    catalog.addSearchPath((root_ / "out").string());
    ASSERT_TRUE(catalog.loadManifest((root_ / "manifest.tsv").string()));
    EXPECT_EQ(catalog.resolve("real.png"), (root_ / "real" / "real.png").string());
    EXPECT_EQ(catalog.pictureSize("real.png"), eng::Size(7, 9));
    EXPECT_EQ(catalog.resolve("one.png"), (root_ / "out" / "one.png").string());
    EXPECT_EQ(catalog.pictureSize("one.png"), eng::Size(44, 22));
    EXPECT_EQ(catalog.resolve("real.mp3"), (root_ / "real" / "real.mp3").string());
    EXPECT_EQ(catalog.resolve("a.mp3"), (root_ / "out" / "a.mp3").string());
}

TEST_F(GeneratorTest, MissingFontStillWritesEveryPicture) {
    assetgen::GenerateOptions o = options();
    o.fontPath = (root_ / "no-such-font.ttf").string();
    const assetgen::GenerateReport r = assetgen::generateAll(o);
    EXPECT_EQ(r.pictures, 2);
    EXPECT_EQ(eng::AssetCatalog::pngSize((root_ / "out" / "one.png").string()), eng::Size(44, 22));
}

TEST_F(GeneratorTest, UnreadableListsAreReportedNotFatal) {
    assetgen::GenerateOptions o = options();
    o.manifest = (root_ / "missing.tsv").string();
    o.sounds = (root_ / "missing-sounds.tsv").string();
    const assetgen::GenerateReport r = assetgen::generateAll(o);
    EXPECT_EQ(r.pictures, 0);
    EXPECT_EQ(r.sounds, 0);
    EXPECT_TRUE(anyErrorContains(r, "missing.tsv: cannot read"));
    EXPECT_TRUE(anyErrorContains(r, "missing-sounds.tsv: cannot read"));
}

}  // namespace
