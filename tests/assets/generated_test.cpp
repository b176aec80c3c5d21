// The build step wrote every placeholder: pictures at their manifest sizes, sounds as WAV data.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "asset_paths.h"
#include "engine/platform/asset_catalog.h"
#include "manifest.h"
#include "wav.h"

namespace {
namespace fs = std::filesystem;

bool realFileExists(const std::string& name) { return fs::is_regular_file(fs::path(bwtest::sourceAssets()) / name); }

std::vector<assetgen::PictureSpec> pictures() {
    std::vector<assetgen::PictureSpec> out;
    std::vector<std::string> errors;
    assetgen::loadPictures(bwtest::manifestPath(), &out, &errors);
    return out;
}

std::vector<assetgen::SoundSpec> sounds() {
    std::vector<assetgen::SoundSpec> out;
    std::vector<std::string> errors;
    assetgen::loadSounds(bwtest::soundsPath(), &out, &errors);
    return out;
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(GeneratedAssets, EveryPictureIsAPngOfItsManifestSize) {
    const auto specs = pictures();
    ASSERT_FALSE(specs.empty());
    for (const auto& p : specs) {
        if (realFileExists(p.name)) continue;  // real art replaces the placeholder
        const std::string path = bwtest::generatedDir() + "/" + p.name;
        const auto size = eng::AssetCatalog::pngSize(path);
        ASSERT_TRUE(size.has_value()) << "missing or not a PNG: " << path;
        EXPECT_EQ(size->width, static_cast<float>(p.width)) << p.name;
        EXPECT_EQ(size->height, static_cast<float>(p.height)) << p.name;
    }
}

// A placeholder must show something: no picture may come out fully transparent.
TEST(GeneratedAssets, EveryPictureHasVisiblePixels) {
    for (const auto& p : pictures()) {
        if (realFileExists(p.name)) continue;
        const std::string path = bwtest::generatedDir() + "/" + p.name;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        int opaque = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) opaque += row[x * 4 + 3] > 64 ? 1 : 0;
        }
        SDL_FreeSurface(s);
        EXPECT_GT(opaque, 0) << p.name << " is blank";
    }
}

TEST(GeneratedAssets, EverySoundIsPcmWavOfItsDuration) {
    const auto specs = sounds();
    ASSERT_FALSE(specs.empty());
    for (const auto& s : specs) {
        if (realFileExists(s.name)) continue;
        const std::string path = bwtest::generatedDir() + "/" + s.name;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << "missing " << path;
        const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(b.size(), 44u) << path;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << s.name;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << s.name;
        EXPECT_EQ(b[20] | (b[21] << 8), 1) << s.name << ": not PCM";
        EXPECT_EQ(b[22] | (b[23] << 8), 1) << s.name << ": not mono";
        EXPECT_EQ(le32(b, 24), static_cast<std::uint32_t>(assetgen::kSampleRate)) << s.name;
        EXPECT_EQ(b[34] | (b[35] << 8), 16) << s.name;
        const std::uint32_t data = le32(b, 40);
        EXPECT_EQ(data, b.size() - 44) << s.name;
        EXPECT_EQ(le32(b, 4), 36 + data) << s.name;
        const auto samples = static_cast<long>(std::lround(s.duration * assetgen::kSampleRate));
        EXPECT_EQ(static_cast<long>(data / 2), samples) << s.name;
    }
}

// Players such as SDL2_mixer decode the sounds from their data whatever the file name says.
TEST(GeneratedAssets, SoundsDecodeThroughSdl) {
    const auto specs = sounds();
    ASSERT_FALSE(specs.empty());
    for (const auto& s : specs) {
        if (realFileExists(s.name)) continue;
        const std::string path = bwtest::generatedDir() + "/" + s.name;
        SDL_AudioSpec format;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buffer, &length), nullptr) << s.name << ": " << SDL_GetError();
        EXPECT_EQ(format.freq, assetgen::kSampleRate);
        EXPECT_GT(length, 0u);
        SDL_FreeWAV(buffer);
    }
}

}  // namespace
