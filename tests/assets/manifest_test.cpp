// The asset lists parse, name every file once, and read the same through the engine's catalog.
#include <gtest/gtest.h>

#include <set>

#include "asset_paths.h"
#include "engine/platform/asset_catalog.h"
#include "manifest.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(AssetLists, ManifestParsesWithUniquePngNames) {
    std::vector<assetgen::PictureSpec> pictures;
    std::vector<std::string> errors;
    ASSERT_TRUE(assetgen::loadPictures(bwtest::manifestPath(), &pictures, &errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GT(pictures.size(), 300u);
    std::set<std::string> names;
    for (const auto& p : pictures) {
        EXPECT_TRUE(names.insert(p.name).second) << "duplicate " << p.name << " on line " << p.line;
        EXPECT_TRUE(endsWith(p.name, ".png")) << p.name;
        EXPECT_GT(p.width, 0) << p.name;
        EXPECT_GT(p.height, 0) << p.name;
    }
}

TEST(AssetLists, SoundsParseWithUniqueNames) {
    std::vector<assetgen::SoundSpec> sounds;
    std::vector<std::string> errors;
    ASSERT_TRUE(assetgen::loadSounds(bwtest::soundsPath(), &sounds, &errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(sounds.size(), 15u);
    std::set<std::string> names;
    for (const auto& s : sounds) {
        EXPECT_TRUE(names.insert(s.name).second) << "duplicate " << s.name;
        EXPECT_TRUE(endsWith(s.name, ".mp3") || endsWith(s.name, ".wav")) << s.name;
        EXPECT_GT(s.duration, 0) << s.name;
    }
}

// The engine's catalog reads only the first three columns; it must see the same sizes.
TEST(AssetLists, CatalogReadsEveryManifestSize) {
    std::vector<assetgen::PictureSpec> pictures;
    std::vector<std::string> errors;
    ASSERT_TRUE(assetgen::loadPictures(bwtest::manifestPath(), &pictures, &errors));
    eng::AssetCatalog catalog;
    ASSERT_TRUE(catalog.loadManifest(bwtest::manifestPath()));
    for (const auto& p : pictures) {
        const auto size = catalog.pictureSize(p.name);
        ASSERT_TRUE(size.has_value()) << p.name;
        EXPECT_EQ(size->width, static_cast<float>(p.width)) << p.name;
        EXPECT_EQ(size->height, static_cast<float>(p.height)) << p.name;
    }
}

struct BadLine {
    const char* line;
    const char* complaint;  // part of the error message
};

TEST(AssetLists, BadPictureLinesAreRefusedWithAReason) {
    const BadLine cases[] = {
        {"a.png\t0\t10\trect\t#000000", "bad size"},
        {"a.png\t-5\t10\trect\t#000000", "bad size"},
        {"a.png\t10\tten\trect\t#000000", "bad size"},
        {"a.png\t10\t10\tblob\t#000000", "unknown shape"},
        {"a.png\t10\t10\trect\t#00000", "bad colour"},
        {"a.png\t10\t10\trect\tred", "bad colour"},
        {"a.png\t10\t10\trect", "expected 5 or 6"},
        {"a.png\t10\t10\trect\t#000000\tcap\textra", "expected 5 or 6"},
        {"../a.png\t10\t10\trect\t#000000", "bad picture name"},
        {"\t10\t10\trect\t#000000", "bad picture name"},
    };
    for (const BadLine& c : cases) {
        assetgen::PictureSpec entry;
        std::string error;
        EXPECT_FALSE(assetgen::parsePictureLine(c.line, &entry, &error)) << c.line;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(AssetLists, PictureLineFieldsAreRead) {
    assetgen::PictureSpec entry;
    std::string error;
    ASSERT_TRUE(assetgen::parsePictureLine("b.png\t64\t32\tball:ring\t#10203040\tTWO\\nLINES", &entry, &error)) << error;
    EXPECT_EQ(entry.name, "b.png");
    EXPECT_EQ(entry.width, 64);
    EXPECT_EQ(entry.height, 32);
    EXPECT_EQ(entry.shape, "ball");
    EXPECT_EQ(entry.param, "ring");
    EXPECT_EQ(entry.colour.r, 0x10);
    EXPECT_EQ(entry.colour.a, 0x40);
    EXPECT_EQ(entry.caption, "TWO\nLINES");
    ASSERT_TRUE(assetgen::parsePictureLine("c.png\t5\t6\trect\t#FFFFFF", &entry, &error)) << error;
    EXPECT_EQ(entry.colour.a, 255);
    EXPECT_TRUE(entry.caption.empty());
}

TEST(AssetLists, BadSoundLinesAreRefused) {
    const BadLine cases[] = {
        {"s.mp3\t0\ttone:440", "bad duration"},
        {"s.mp3\tlong\ttone:440", "bad duration"},
        {"s.mp3\t0.2\thum:440", "unknown recipe"},
        {"s.mp3\t0.2\ttone", "at least one frequency"},
        {"s.mp3\t0.2\ttone:abc", "bad recipe number"},
        {"s.mp3\t0.2\tsweep:300", "two frequencies"},
        {"s.mp3\t0.2", "expected 3"},
    };
    for (const BadLine& c : cases) {
        assetgen::SoundSpec entry;
        std::string error;
        EXPECT_FALSE(assetgen::parseSoundLine(c.line, &entry, &error)) << c.line;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(AssetLists, CaptionsSplitIntoPlacedAndFreeTexts) {
    const auto parts = assetgen::splitCaption("SETTINGS|SOUND@0.25,0.8,0.06|A\nB|x@1.5,0.2");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_FALSE(parts[0].placed);
    EXPECT_TRUE(parts[1].placed);
    EXPECT_DOUBLE_EQ(parts[1].fx, 0.25);
    EXPECT_DOUBLE_EQ(parts[1].fy, 0.8);
    EXPECT_DOUBLE_EQ(parts[1].fh, 0.06);
    EXPECT_EQ(parts[1].lines, std::vector<std::string>{"SOUND"});
    EXPECT_EQ(parts[2].lines, (std::vector<std::string>{"A", "B"}));
    // An out-of-range placement is kept as plain text rather than dropped.
    EXPECT_FALSE(parts[3].placed);
    EXPECT_EQ(parts[3].lines, std::vector<std::string>{"x@1.5,0.2"});
}

}  // namespace
