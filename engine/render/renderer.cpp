#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"
#include "engine/platform/view.h"
#include "engine/render/text.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace eng::render {

namespace {

constexpr Size kDefaultDesign{768.f, 1024.f};
// Text textures not drawn for this many frames are dropped once the cache is this large.
constexpr std::size_t kTextCacheSoftLimit = 256;
constexpr std::uint64_t kTextIdleFrames = 120;

// A picture that failed is reported once per process, however many renderers draw it.
void logPictureOnce(const std::string& name, const std::string& line) {
    static auto* seen = new std::set<std::string>;
    if (seen->insert(name).second) log("%s", line.c_str());
}

SDL_Color vertexColor(Color3B c, std::uint8_t opacity) { return SDL_Color{c.r, c.g, c.b, opacity}; }

// A loaded picture or text: the texture and the picture's own size in texels.
struct Texture {
    SDL_Texture* texture = nullptr;  // null: cannot be shown
    int w = 0, h = 0;
};

struct TextEntry {
    Texture t;
    std::uint64_t lastUsed = 0;
};

// Texel range of one piece of a picture drawn in pieces (see Impl::softwareQuad).
struct TexelSpan {
    int x0, x1, y0, y1;  // columns [x0, x1], rows [y0, y1] from the top, as edges
};

// SDL 2's software triangle blit overflows 32 bits once a triangle's pixel area times its
// texture coordinates passes about 2^28; pieces are kept well below that.
constexpr double kSoftwareTriangleLimit = 67108864.0;  // 2^26
constexpr int kMaxPieces = 64;

}  // namespace

struct Renderer::Impl {
    SDL_Renderer* target = nullptr;
    Size designOverride;
    std::unordered_map<std::string, Texture> pictures;
    std::unordered_map<std::string, TextEntry> texts;
    std::vector<DrawItem> items;
    std::uint64_t frame = 0;
    AffineTransform toPixels;  // design space to output pixels, for the current draw
    // SDL's software renderer cuts vertex positions down to whole pixels (half a pixel more
    // makes that a rounding), maps texture coordinates to whole texels and a triangle's span
    // onto one texel less than it covers, and overflows on large triangles: see softwareQuad.
    bool software = false;
    float snap = 0.f;
    std::optional<SDL_Rect> clip;

    Size design() const {
        if (designOverride.width > 0 && designOverride.height > 0) return designOverride;
        if (View* v = Director::getInstance()->getView()) {
            const Size d = v->getDesignResolutionSize();
            if (d.width > 0 && d.height > 0) return d;
        }
        return kDefaultDesign;
    }

    Size output() const {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(target, &w, &h) != 0) return {};
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    void updateProjection() {
        const Size d = design();
        const Size o = output();
        toPixels = AffineTransform{o.width / d.width, 0.f, 0.f, -o.height / d.height, snap, o.height + snap};
    }

    // Two triangles over `rect` (node space), mapped by `m` (node space to pixels); a texture
    // covers the rect whole, flipped as asked.
    void quad(const AffineTransform& m, const Rect& rect, const Texture* tex, SDL_Color color, bool flipX = false,
              bool flipY = false) {
        if (color.a == 0) return;
        if (tex && software) return softwareQuad(m, rect, *tex, color, flipX, flipY);
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v0: the picture's top row
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(v0, v1);
        emit(m, rect, tex ? tex->texture : nullptr, {u0, v1}, {u1, v0}, color);
    }

    // The corners of `rect` from bottom left, counter-clockwise, with the texture coordinates
    // of its bottom-left and top-right corners.
    void emit(const AffineTransform& m, const Rect& rect, SDL_Texture* texture, SDL_FPoint uvBottomLeft,
              SDL_FPoint uvTopRight, SDL_Color color) {
        const Vec2 corners[4] = {
            m.apply({rect.minX(), rect.minY()}),
            m.apply({rect.maxX(), rect.minY()}),
            m.apply({rect.maxX(), rect.maxY()}),
            m.apply({rect.minX(), rect.maxY()}),
        };
        const SDL_FPoint uv[4] = {uvBottomLeft,
                                  {uvTopRight.x, uvBottomLeft.y},
                                  uvTopRight,
                                  {uvBottomLeft.x, uvTopRight.y}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{corners[i].x, corners[i].y}, color, uv[i]};
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(target, texture, v, 4, indices, 6);
    }

    // The software renderer takes texture coordinates as whole texels (cut down), draws a
    // triangle's texture span one texel short (its largest coordinate is lowered by one) and
    // overflows on large triangles. So a picture is drawn in pieces split at whole texels,
    // each given coordinates that land on its exact texel edges after those cuts: the lower
    // edge at +0.5 texel, the upper one at +1.5. Textures carry a repeated last column and
    // row (padSurface), so the one texel past the picture that can be reached exists.
    void softwareQuad(const AffineTransform& m, const Rect& rect, const Texture& tex, SDL_Color color, bool flipX,
                      bool flipY) {
        const int w = tex.w, h = tex.h;
        if (w <= 0 || h <= 0) return;
        const double area = std::fabs(static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c) *
                            rect.size.width * rect.size.height;
        const double pieces = area * (std::max(w, h) + 1) / (2 * kSoftwareTriangleLimit);
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(pieces))), 1, kMaxPieces);
        const int nx = std::min(n, w), ny = std::min(n, h);
        const float pw = static_cast<float>(w + 1), ph = static_cast<float>(h + 1);  // padded size
        auto lower = [](int edge, float padded) { return (static_cast<float>(edge) + 0.5f) / padded; };
        auto upper = [](int edge, float padded) { return std::min(1.f, (static_cast<float>(edge) + 1.5f) / padded); };
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const TexelSpan t{w * i / nx, w * (i + 1) / nx, h * j / ny, h * (j + 1) / ny};
                // Texel columns run along x (right to left when flipped); rows from the top.
                const float fx0 = static_cast<float>(t.x0) / w, fx1 = static_cast<float>(t.x1) / w;
                const float fy0 = static_cast<float>(t.y0) / h, fy1 = static_cast<float>(t.y1) / h;
                const float lx0 = flipX ? 1 - fx1 : fx0, lx1 = flipX ? 1 - fx0 : fx1;
                const float ly0 = flipY ? fy0 : 1 - fy1, ly1 = flipY ? fy1 : 1 - fy0;  // bottom, top
                const Rect piece(rect.minX() + lx0 * rect.size.width, rect.minY() + ly0 * rect.size.height,
                                 (lx1 - lx0) * rect.size.width, (ly1 - ly0) * rect.size.height);
                const float uLeft = flipX ? upper(t.x1, pw) : lower(t.x0, pw);
                const float uRight = flipX ? lower(t.x0, pw) : upper(t.x1, pw);
                const float vBottom = flipY ? lower(t.y0, ph) : upper(t.y1, ph);
                const float vTop = flipY ? upper(t.y1, ph) : lower(t.y0, ph);
                emit(m, piece, tex.texture, {uLeft, vBottom}, {uRight, vTop}, color);
            }
        }
    }

    // A texture of the surface, blended, filtered where the renderer can.
    SDL_Texture* makeTexture(SDL_Surface* surface) {
        SDL_Texture* texture = nullptr;
        if (!software) {
            texture = SDL_CreateTextureFromSurface(target, surface);
        } else if (SDL_Surface* padded = padSurface(surface)) {
            texture = SDL_CreateTextureFromSurface(target, padded);
            SDL_FreeSurface(padded);
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return texture;
    }

    // The surface with its last column and row repeated once, so that the software renderer's
    // mapping of [0, 1] onto [0, size] texels lands on the picture's own size and never reads
    // past it.
    static SDL_Surface* padSurface(SDL_Surface* surface) {
        SDL_Surface* src = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!src) return nullptr;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, src->w + 1, src->h + 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out) {
            const int w = src->w, h = src->h;
            for (int y = 0; y <= h; ++y) {
                const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                                   std::min(y, h - 1) * src->pitch);
                auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
                std::memcpy(to, from, static_cast<std::size_t>(w) * 4);
                to[w] = from[w - 1];
            }
        }
        SDL_FreeSurface(src);
        return out;
    }

    const Texture* picture(const Sprite& sprite) {
        const std::string& name = sprite.pictureName();
        auto it = pictures.find(name);
        if (it != pictures.end()) return it->second.texture ? &it->second : nullptr;
        Texture entry;
        const std::string path = AssetCatalog::shared().resolve(name);
        if (path.empty()) {
            logPictureOnce(name, "render: no file for picture " + name + "; drawn as a magenta box");
        } else if (SDL_Surface* s = IMG_Load(path.c_str())) {
            if (s->w > 0 && s->h > 0) entry = {makeTexture(s), s->w, s->h};
            SDL_FreeSurface(s);
            if (!entry.texture)
                logPictureOnce(name, "render: cannot make a texture of " + path + ": " + SDL_GetError());
        } else {
            logPictureOnce(name, "render: cannot load picture " + path + ": " + IMG_GetError() +
                                     "; drawn as a magenta box");
        }
        auto& stored = pictures.emplace(name, entry).first->second;
        return stored.texture ? &stored : nullptr;
    }

    void drawSprite(const Sprite& s, const AffineTransform& m) {
        const Size size = s.getContentSize();
        if (s.pictureName().empty() || size.width <= 0 || size.height <= 0) return;
        const Texture* texture = s.isPictureMissing() ? nullptr : picture(s);
        if (!texture) {
            // The sprite itself logged an unknown picture; picture() logged the rest.
            const Color4B c = kMissingPictureColor;
            quad(m, Rect(0, 0, size.width, size.height), nullptr, SDL_Color{c.r, c.g, c.b, s.getOpacity()});
            return;
        }
        quad(m, Rect(0, 0, size.width, size.height), texture, vertexColor(s.getColor(), s.getOpacity()),
             s.isFlippedX(), s.isFlippedY());
    }

    const TextEntry* text(const TextRequest& r) {
        std::string key = r.fontFile;
        key += '\x1f' + std::to_string(r.pixelSize) + '\x1f' + std::to_string(r.wrapWidth) + '\x1f' +
               std::to_string(static_cast<int>(r.align)) + '\x1f' + r.text;
        auto it = texts.find(key);
        if (it == texts.end()) {
            TextEntry e;
            if (SDL_Surface* s = rasterizeText(r)) {
                e.t = {makeTexture(s), s->w, s->h};
                SDL_FreeSurface(s);
            }
            it = texts.emplace(std::move(key), e).first;
        }
        it->second.lastUsed = frame;
        return it->second.t.texture ? &it->second : nullptr;
    }

    void drawLabel(const Label& label, const AffineTransform& m) {
        const float fontSize = label.getFontSize();
        if (label.getText().empty() || !(fontSize > 0.f) || label.getOpacity() == 0) return;
        // Rasterise at the size the text has on the output, so it stays sharp when scaled.
        const float pixelsPerUnit = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        const float px = fontSize * pixelsPerUnit;
        if (!(px >= 0.5f)) return;
        TextRequest r;
        r.fontFile = labelFontPath(label.getFontFile());
        r.pixelSize = std::clamp(static_cast<int>(std::lround(px)), 1, 1024);
        r.text = label.getText();
        r.align = label.getHorizontalAlignment();
        const float k = fontSize / static_cast<float>(r.pixelSize);  // node units per texture pixel
        const Size dims = label.getDimensions();
        if (dims.width > 0) r.wrapWidth = std::max(1, static_cast<int>(std::lround(dims.width / k)));
        const TextEntry* e = text(r);
        if (!e) return;

        const Size box = label.getContentSize();
        const float w = static_cast<float>(e->t.w) * k;
        const float h = static_cast<float>(e->t.h) * k;
        // Inside a fixed box the alignment places the text; a box that is the text's own
        // (estimated) size keeps the anchor point of the text where the node's is.
        float x = label.getAnchorPoint().x * (box.width - w);
        float y = label.getAnchorPoint().y * (box.height - h);
        if (dims.width > 0) {
            switch (label.getHorizontalAlignment()) {
            case TextHAlignment::Left: x = 0; break;
            case TextHAlignment::Center: x = (box.width - w) / 2; break;
            case TextHAlignment::Right: x = box.width - w; break;
            }
        }
        if (dims.height > 0) {
            switch (label.getVerticalAlignment()) {
            case TextVAlignment::Top: y = box.height - h; break;
            case TextVAlignment::Center: y = (box.height - h) / 2; break;
            case TextVAlignment::Bottom: y = 0; break;
            }
        }
        quad(m, Rect(x, y, w, h), &e->t, vertexColor(label.getColor(), label.getOpacity()));
    }

    void drawColorLayer(const ColorLayer& layer, const AffineTransform& m) {
        const Size size = layer.getContentSize();
        const Color4B c = layer.getFillColor();
        quad(m, Rect(0, 0, size.width, size.height), nullptr, SDL_Color{c.r, c.g, c.b, c.a});
    }

    void setClip(const std::optional<SDL_Rect>& want) {
        const bool same = want.has_value() == clip.has_value() &&
                          (!want || (want->x == clip->x && want->y == clip->y && want->w == clip->w && want->h == clip->h));
        if (same) return;
        clip = want;
        SDL_RenderSetClipRect(target, want ? &*want : nullptr);
    }

    void drawNode(Node* node, const AffineTransform& world) {
        const AffineTransform m = world.then(toPixels);
        if (auto* layer = dynamic_cast<ColorLayer*>(node)) return drawColorLayer(*layer, m);
        if (auto* sprite = dynamic_cast<Sprite*>(node)) return drawSprite(*sprite, m);
        if (auto* label = dynamic_cast<Label*>(node)) return drawLabel(*label, m);
    }

    void dropIdleText() {
        if (texts.size() <= kTextCacheSoftLimit) return;
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > kTextIdleFrames) {
                if (it->second.t.texture) SDL_DestroyTexture(it->second.t.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    void drawTree(Node* root) {
        if (!root || !target) return;
        ++frame;
        updateProjection();
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        collectDrawList(root, items);
        for (const DrawItem& item : items) {
            setClip(std::nullopt);
            drawNode(item.node, item.world);
        }
        setClip(std::nullopt);
        items.clear();
        dropIdleText();
    }

    void clearCaches() {
        for (auto& [name, e] : pictures)
            if (e.texture) SDL_DestroyTexture(e.texture);
        pictures.clear();
        for (auto& [key, e] : texts)
            if (e.t.texture) SDL_DestroyTexture(e.t.texture);
        texts.clear();
    }
};

Renderer::Renderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>()) {
    impl_->target = target;
    SDL_RendererInfo info;
    if (target && SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        impl_->software = true;
        impl_->snap = 0.5f;
    }
    initText();
}

Renderer::~Renderer() { impl_->clearCaches(); }

void Renderer::clear(Color4B c) {
    SDL_RenderSetClipRect(impl_->target, nullptr);
    impl_->clip.reset();
    SDL_SetRenderDrawBlendMode(impl_->target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(impl_->target, c.r, c.g, c.b, c.a);
    SDL_RenderClear(impl_->target);
}

void Renderer::fillOutput(Color4B c) {
    if (c.a == 0) return;
    SDL_SetRenderDrawBlendMode(impl_->target, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(impl_->target, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(impl_->target, nullptr);
}

void Renderer::drawFrame() {
    clear();
    Director* d = Director::getInstance();
    drawTree(d->getSceneToDraw());
    const Color3B fade = d->getOverlayColor();
    fillOutput({fade.r, fade.g, fade.b, d->getOverlayOpacity()});
}

void Renderer::drawTree(Node* root) { impl_->drawTree(root); }

void Renderer::setDesignSize(Size size) { impl_->designOverride = size; }
Size Renderer::designSize() const { return impl_->design(); }
Size Renderer::outputSize() const { return impl_->output(); }
SDL_Renderer* Renderer::target() const { return impl_->target; }
void Renderer::clearCaches() { impl_->clearCaches(); }

}  // namespace eng::render
