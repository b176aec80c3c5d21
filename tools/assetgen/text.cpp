/*
 * Fits a block of text lines into a box at the largest size found, then blends it centred onto a
 * canvas, with an optional outline. Until open() has succeeded, draw() returns without drawing.
 * Both the size search and the final drawing get their fonts through font(), which keeps the
 * opened sizes until the destructor closes them.
 */
#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

namespace assetgen {

TextRenderer::~TextRenderer() {
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (initialisedTtf_) TTF_Quit();
}

bool TextRenderer::open(const std::string& fontPath) {
    if (!initialisedTtf_) {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "assetgen: SDL_ttf unavailable (%s); pictures get no captions\n", TTF_GetError());
            return false;
        }
        initialisedTtf_ = true;
    }
    path_ = fontPath;
    // Opening one size up front shows whether the file is usable; the handle then stays in the
    // cache as size 20.
    TTF_Font* probe = TTF_OpenFont(path_.c_str(), 20);
    if (!probe) {
        std::fprintf(stderr, "assetgen: cannot open font %s (%s); pictures get no captions\n", path_.c_str(),
                     TTF_GetError());
        return false;
    }
    fonts_[20] = probe;
    ready_ = true;
    return true;
}

TTF_Font* TextRenderer::font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
    // A failed open is not cached, so the caller gets null and a later call tries again.
    if (f) fonts_[size] = f;
    return f;
}

void TextRenderer::draw(Canvas& canvas, const std::vector<std::string>& lines, float x0, float y0, float x1,
                        float y1, float maxLineHeight, Col fill, Col outline) {
    if (!ready_ || lines.empty()) return;
    const float boxW = x1 - x0, boxH = y1 - y0;
    if (boxW < 4 || boxH < 4) return;

    auto measure = [&](int size, int* blockW, int* blockH, int* skip) {
        TTF_Font* f = font(size);
        if (!f) return false;
        // The outline reaches past the glyphs on both sides, so the fit counts its radius twice:
        // size 30 gives radius 2 and pad 4. Keep this in step with radius below.
        const int pad = outline.a > 0 ? std::max(1, size / 12) * 2 : 0;
        int wMax = 0;
        for (const std::string& l : lines) {
            int w = 0, h = 0;
            if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) wMax = std::max(wMax, w);
        }
        *skip = TTF_FontLineSkip(f);
        *blockW = wMax + pad;
        *blockH = *skip * static_cast<int>(lines.size()) + pad;
        return true;
    };

    // Starts from each line's share of the height: a box 100 high with two lines gives 50.
    int hi = static_cast<int>(std::min(240.f, boxH / static_cast<float>(lines.size())));
    if (maxLineHeight > 0) hi = std::min(hi, static_cast<int>(maxLineHeight));
    int lo = 6, best = 0;
    // Binary search: a size that fits is remembered and larger ones are tried, otherwise smaller
    // ones. With hi at 50 the first try is 28. If nothing from 6 up fits, best stays 0 and nothing
    // is drawn.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        int bw = 0, bh = 0, skip = 0;
        if (measure(mid, &bw, &bh, &skip) && bw <= boxW && bh <= boxH) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (best == 0) return;
    TTF_Font* f = font(best);
    int bw = 0, bh = 0, skip = 0;
    measure(best, &bw, &bh, &skip);
    const int radius = outline.a > 0 ? std::max(1, best / 12) : 0;

    float top = y0 + (boxH - static_cast<float>(skip) * static_cast<float>(lines.size())) * 0.5f;
    for (const std::string& l : lines) {
        if (!l.empty()) {
            SDL_Surface* raw = TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
            // Fixes the byte order as R, G, B, A, which alphaAt relies on when it reads byte 3.
            SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (raw) SDL_FreeSurface(raw);
            if (s) {
                const int left = static_cast<int>(std::lround(x0 + (boxW - static_cast<float>(s->w)) * 0.5f));
                const int tp = static_cast<int>(std::lround(top));
                SDL_LockSurface(s);
                auto alphaAt = [&](int x, int y) -> float {
                    // Outside the surface counts as transparent, so the outline loops can run past
                    // its edges.
                    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0.f;
                    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
                    return row[x * 4 + 3] / 255.f;
                };
                // The outline goes first so that the fill lands on top. Each pixel takes the
                // strongest glyph alpha within a rough disc; at radius 2 the limit is 6, so offset
                // (2,1) counts and (2,2) does not.
                if (radius > 0) {
                    for (int y = -radius; y < s->h + radius; ++y) {
                        for (int x = -radius; x < s->w + radius; ++x) {
                            float m = 0;
                            for (int dy = -radius; dy <= radius; ++dy)
                                for (int dx = -radius; dx <= radius; ++dx)
                                    if (dx * dx + dy * dy <= radius * radius + radius)
                                        m = std::max(m, alphaAt(x + dx, y + dy));
                            if (m > 0) canvas.blend(left + x, tp + y, outline, m);
                        }
                    }
                }
                for (int y = 0; y < s->h; ++y)
                    for (int x = 0; x < s->w; ++x) {
                        const float m = alphaAt(x, y);
                        if (m > 0) canvas.blend(left + x, tp + y, fill, m);
                    }
                SDL_UnlockSurface(s);
                SDL_FreeSurface(s);
            }
        }
        // Empty lines advance too, which keeps their blank row in the block.
        top += static_cast<float>(skip);
    }
}

}  // namespace assetgen
