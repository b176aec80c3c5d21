#pragma once
// Shared pieces of the drawing tests: pictures written to a temporary asset folder, an
// off-screen target, and pixel access.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"
#include "engine/render/offscreen.h"
#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"

namespace rtest {

using Texel = std::function<eng::Color4B(int x, int y)>;

inline eng::Color4B pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    Uint32 v;
    std::memcpy(&v, row + 4 * x, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

inline bool near(eng::Color4B a, eng::Color4B b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 384;  // half the design size in each direction
    static constexpr int kHeight = 512;

    void SetUp() override {
        eng::logs::setEcho(false);
        eng::logs::clear();
        eng::Director::getInstance()->reset();
        eng::Sprite::resetMissingLog();
        dir_ = std::filesystem::temp_directory_path() / ("bw_render_" + std::to_string(::getpid()) + "_" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        auto& assets = eng::AssetCatalog::shared();
        assets.clearSearchPaths();
        assets.clearManifest();
        assets.addSearchPath(dir_.string());
        target_ = std::make_unique<eng::render::OffscreenRenderer>(kWidth, kHeight);
        ASSERT_TRUE(target_->ok());
    }
    void TearDown() override {
        target_.reset();
        eng::Director::getInstance()->reset();
        eng::AssetCatalog::shared().clearSearchPaths();
        eng::AssetCatalog::shared().clearManifest();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes a PNG of w x h texels into the asset folder.
    void writePicture(const std::string& name, int w, int h, const Texel& texel) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const eng::Color4B c = texel(x, y);
                const Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
                std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x, &v, 4);
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    eng::render::Renderer& renderer() { return *target_->renderer(); }
    SDL_Surface* surface() { return target_->surface(); }
    eng::Color4B pixel(int x, int y) { return pixelAt(surface(), x, y); }
    // The pixel under a design-space point.
    eng::Color4B designPixel(float x, float y) {
        return pixel(static_cast<int>(x * kWidth / 768.f), static_cast<int>((1024.f - y) * kHeight / 1024.f));
    }
    void drawOnBlack(eng::Node* root) {
        renderer().clear();
        renderer().drawTree(root);
        SDL_RenderFlush(target_->renderer()->target());
    }

    std::filesystem::path dir_;
    std::unique_ptr<eng::render::OffscreenRenderer> target_;
};

}  // namespace rtest
