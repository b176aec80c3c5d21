#include "tests/layout/layout_check.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "canvas.h"
#include "engine/platform/asset_catalog.h"
#include "engine/platform/settings_store.h"
#include "engine/render/offscreen.h"
#include "engine/render/text.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_order.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/widgets/particle_system.h"
#include "engine/scene/widgets/progress_timer.h"
#include "engine/scene/widgets/scroll_view.h"
#include "generate.h"
#include "manifest.h"
#include "shapes.h"
#include "text.h"

namespace layout {
namespace {

constexpr float kWinW = 768.f, kWinH = 1024.f;

// ---- pixels of pictures and texts ----

struct Mask {
    int w = 0, h = 0;
    std::vector<std::uint8_t> alpha;
    std::vector<std::uint8_t> rgb;  // three bytes a texel, straight (not premultiplied)
    // Alpha at fractions (fx from the left, fy from the top), 0 outside.
    float at(float fx, float fy) const {
        if (w <= 0 || h <= 0 || fx < 0 || fy < 0 || fx >= 1 || fy >= 1) return 0.f;
        const int x = std::min(w - 1, static_cast<int>(fx * static_cast<float>(w)));
        const int y = std::min(h - 1, static_cast<int>(fy * static_cast<float>(h)));
        return alpha[static_cast<std::size_t>(y) * w + x] / 255.f;
    }
    // The colour (0..255) at the same fractions; false outside.
    bool colourAt(float fx, float fy, double* r, double* g, double* b) const {
        if (w <= 0 || h <= 0 || fx < 0 || fy < 0 || fx >= 1 || fy >= 1 || rgb.empty()) return false;
        const int x = std::min(w - 1, static_cast<int>(fx * static_cast<float>(w)));
        const int y = std::min(h - 1, static_cast<int>(fy * static_cast<float>(h)));
        const std::uint8_t* c = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        *r = c[0];
        *g = c[1];
        *b = c[2];
        return true;
    }
};

Mask maskOf(SDL_Surface* raw) {
    Mask m;
    if (!raw) return m;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return m;
    m.w = s->w;
    m.h = s->h;
    m.alpha.resize(static_cast<std::size_t>(m.w) * m.h);
    SDL_LockSurface(s);
    for (int y = 0; y < m.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < m.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * m.w + x;
            m.alpha[i] = row[4 * x + 3];
            m.rgb.insert(m.rgb.end(), row + 4 * x, row + 4 * x + 3);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
}

// Null when the picture has no file (the renderer then draws an opaque box).
const Mask* pictureMask(const std::string& name) {
    static auto* cache = new std::map<std::string, std::optional<Mask>>;
    auto it = cache->find(name);
    if (it == cache->end()) {
        std::optional<Mask> m;
        const std::string path = eng::AssetCatalog::shared().resolve(name);
        if (!path.empty())
            if (SDL_Surface* s = IMG_Load(path.c_str())) {
                m = maskOf(s);
                SDL_FreeSurface(s);
            }
        it = cache->emplace(name, std::move(m)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// ---- captions baked into placeholder pictures ----

// Texels around a caption's glyphs that belong to it: what covers them touches the caption.
constexpr int kCaptionMargin = 6;
// A caption's picture under it may vary this much (a gradient, a gloss), not more (a band's edge).
constexpr double kPlainArea = 1.45;

// A picture's caption texts, each drawn alone over the picture with blanks for the others.
struct Caption {
    struct Part {
        std::string text;
        Mask ink;    // alpha 255 on the text's glyphs and kCaptionMargin texels around them
        Mask shown;  // the same with what the picture draws for it (a title band)
    };
    std::string shape;
    std::vector<Part> parts;
    Mask plain;  // the picture drawn with blank texts
};

// The caption with every text but the `keep`th (-1: none) a blank, its places kept: the
// picture keeps what it draws for a caption (a title band) without those glyphs.
std::string blanked(const std::string& caption, int keep, std::string* kept = nullptr, bool* placedOut = nullptr) {
    std::string out;
    std::size_t from = 0;
    for (int index = 0; from <= caption.size(); ++index) {
        const std::size_t bar = std::min(caption.find('|', from), caption.size());
        const std::string part = caption.substr(from, bar - from);
        const std::size_t at = part.rfind('@');
        const bool placed = at != std::string::npos && part.find_first_not_of("0123456789.,", at + 1) == std::string::npos;
        if (index == keep && kept) *kept = placed ? part.substr(0, at) : part;
        if (index == keep && placedOut) *placedOut = placed;
        out += (index ? "|" : "") + (index == keep ? part : " " + (placed ? part.substr(at) : std::string()));
        from = bar + 1;
    }
    return out;
}

// Null when the picture has no caption, or a real file stands in for the placeholder.
const Caption* captionOf(const std::string& name) {
    static auto* specs = [] {
        auto* m = new std::map<std::string, assetgen::PictureSpec>;
        std::vector<assetgen::PictureSpec> all;
        std::vector<std::string> errors;
        assetgen::loadPictures(std::string(BW_SOURCE_DIR) + "/assets/manifest.tsv", &all, &errors);
        for (const auto& p : all) (*m)[p.name] = p;
        return m;
    }();
    static auto* cache = new std::map<std::string, std::optional<Caption>>;
    auto it = cache->find(name);
    if (it != cache->end()) return it->second ? &*it->second : nullptr;
    std::optional<Caption> out;
    const auto spec = specs->find(name);
    const std::string real = std::string(BW_SOURCE_DIR) + "/assets/";
    if (spec != specs->end() && !spec->second.caption.empty() &&
        eng::AssetCatalog::shared().resolve(name).rfind(real, 0) != 0) {
        static auto* text = [] {
            auto* t = new assetgen::TextRenderer;
            t->open(assetgen::GenerateOptions().fontPath);
            return t;
        }();
        auto draw = [&](const std::string& caption) {
            assetgen::PictureSpec s = spec->second;
            s.caption = caption;
            assetgen::Canvas canvas(s.width, s.height);
            assetgen::drawPicture(s, canvas, *text);
            const std::vector<std::uint8_t> px = canvas.rgba8();
            Mask m;
            m.w = s.width;
            m.h = s.height;
            for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
                m.alpha.push_back(px[i + 3]);
                m.rgb.insert(m.rgb.end(), px.begin() + static_cast<std::ptrdiff_t>(i), px.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            }
            return m;
        };
        // Texels where two drawings differ, and kCaptionMargin around them; empty when none.
        auto differ = [](const Mask& a, const Mask& b) {
            Mask m;
            m.w = a.w;
            m.h = a.h;
            m.alpha.assign(a.alpha.size(), 0);
            bool any = false;
            for (int y = 0; y < a.h; ++y)
                for (int x = 0; x < a.w; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * a.w + x;
                    int d = std::abs(a.alpha[i] - b.alpha[i]);
                    for (int j = 0; j < 3; ++j) d += std::abs(a.rgb[3 * i + j] - b.rgb[3 * i + j]);
                    if (d < 40) continue;
                    any = true;
                    for (int yy = std::max(0, y - kCaptionMargin); yy <= std::min(a.h - 1, y + kCaptionMargin); ++yy)
                        for (int xx = std::max(0, x - kCaptionMargin); xx <= std::min(a.w - 1, x + kCaptionMargin); ++xx)
                            m.alpha[static_cast<std::size_t>(yy) * a.w + xx] = 255;
                }
            if (!any) m.alpha.clear();
            return m;
        };
        Caption c;
        c.shape = spec->second.shape;
        const std::string& caption = spec->second.caption;
        c.plain = draw(blanked(caption, -1));
        // What the picture draws for its caption besides the texts (a title band).
        const Mask extra = differ(c.plain, draw(""));
        const int parts = 1 + static_cast<int>(std::count(caption.begin(), caption.end(), '|'));
        for (int k = 0; k < parts; ++k) {
            Caption::Part part;
            bool placed = false;
            part.ink = differ(draw(blanked(caption, k, &part.text, &placed)), c.plain);
            if (part.ink.alpha.empty()) continue;
            for (char& ch : part.text)
                if (ch == '\n') ch = ' ';
            part.shown = part.ink;
            if (!placed && !extra.alpha.empty())
                for (std::size_t i = 0; i < extra.alpha.size(); ++i) part.shown.alpha[i] |= extra.alpha[i];
            c.parts.push_back(std::move(part));
        }
        if (!c.parts.empty()) out = std::move(c);
    }
    it = cache->emplace(name, std::move(out)).first;
    return it->second ? &*it->second : nullptr;
}

// A label's glyphs as the renderer places them: the text raster, `k` node units per texel,
// its lower-left corner at `origin` in the label's space.
struct TextInk {
    const Mask* mask = nullptr;
    eng::Vec2 origin;
    float w = 0, h = 0;
};

TextInk textInk(const eng::Label& label) {
    TextInk ink;
    const float fontSize = label.getFontSize();
    if (label.getText().empty() || !(fontSize > 0.f)) return ink;
    eng::render::TextRequest r;
    r.fontFile = eng::render::labelFontPath(label.getFontFile());
    r.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * 2)), 1, 1024);  // 2 texels a unit
    r.text = label.getText();
    r.align = label.getHorizontalAlignment();
    const float k = fontSize / static_cast<float>(r.pixelSize);
    const eng::Size dims = label.getDimensions();
    if (dims.width > 0) r.wrapWidth = std::max(1, static_cast<int>(std::lround(dims.width / k)));
    static auto* cache = new std::map<std::string, Mask>;
    std::ostringstream key;
    key << r.fontFile << '\n' << r.pixelSize << '\n' << r.wrapWidth << '\n' << static_cast<int>(r.align) << '\n' << r.text;
    auto it = cache->find(key.str());
    if (it == cache->end()) {
        SDL_Surface* s = eng::render::rasterizeText(r);
        it = cache->emplace(key.str(), maskOf(s)).first;
        if (s) SDL_FreeSurface(s);
    }
    ink.mask = &it->second;
    ink.w = static_cast<float>(ink.mask->w) * k;
    ink.h = static_cast<float>(ink.mask->h) * k;
    const eng::Size box = label.getContentSize();
    float x = label.getAnchorPoint().x * (box.width - ink.w);
    float y = label.getAnchorPoint().y * (box.height - ink.h);
    if (dims.width > 0) {
        switch (label.getHorizontalAlignment()) {
        case eng::TextHAlignment::Left: x = 0; break;
        case eng::TextHAlignment::Center: x = (box.width - ink.w) / 2; break;
        case eng::TextHAlignment::Right: x = box.width - ink.w; break;
        }
    }
    if (dims.height > 0) {
        switch (label.getVerticalAlignment()) {
        case eng::TextVAlignment::Top: y = box.height - ink.h; break;
        case eng::TextVAlignment::Center: y = (box.height - ink.h) / 2; break;
        case eng::TextVAlignment::Bottom: y = 0; break;
        }
    }
    ink.origin = {x, y};
    return ink;
}

// ---- what a node draws ----

const eng::Sprite* asSprite(const eng::Node* n) { return dynamic_cast<const eng::Sprite*>(n); }
const eng::Label* asLabel(const eng::Node* n) { return dynamic_cast<const eng::Label*>(n); }

bool drawsInk(const eng::Node* n) {
    if (n->getOpacity() == 0) return false;
    if (dynamic_cast<const eng::ParticleSystem*>(n)) return false;  // passing effects
    if (dynamic_cast<const eng::ColorLayer*>(n) || dynamic_cast<const eng::ProgressTimer*>(n)) return true;
    if (const eng::Sprite* s = asSprite(n)) return !s->pictureName().empty();
    if (const eng::Label* l = asLabel(n)) return !l->getText().empty() && l->getFontSize() > 0;
    return false;
}

// Alpha (0..1) the node draws at a point of its own space.
float inkAt(const eng::Node* n, eng::Vec2 p) {
    const eng::Size size = n->getContentSize();
    const float opacity = n->getOpacity() / 255.f;
    if (const auto* layer = dynamic_cast<const eng::ColorLayer*>(n)) {
        if (p.x < 0 || p.y < 0 || p.x > size.width || p.y > size.height) return 0.f;
        return layer->getFillColor().a / 255.f;
    }
    if (const auto* label = asLabel(n)) {
        const TextInk ink = textInk(*label);
        if (!ink.mask || ink.w <= 0 || ink.h <= 0) return 0.f;
        return opacity * ink.mask->at((p.x - ink.origin.x) / ink.w, 1.f - (p.y - ink.origin.y) / ink.h);
    }
    if (size.width <= 0 || size.height <= 0) return 0.f;
    float fx = p.x / size.width, fy = p.y / size.height;  // fy from the bottom
    if (fx < 0 || fy < 0 || fx > 1 || fy > 1) return 0.f;
    const eng::Sprite* sprite = asSprite(n);
    if (const auto* timer = dynamic_cast<const eng::ProgressTimer*>(n)) {
        const eng::Rect f = timer->getVisibleFraction();
        if (fx < f.minX() || fx > f.maxX() || fy < f.minY() || fy > f.maxY()) return 0.f;
        sprite = timer->getSprite();
    }
    if (!sprite) return 0.f;
    if (sprite->isFlippedX()) fx = 1 - fx;
    if (sprite->isFlippedY()) fy = 1 - fy;
    const Mask* mask = pictureMask(sprite->pictureName());
    if (!mask) return opacity;  // drawn as an opaque box
    return opacity * mask->at(fx, 1.f - fy);
}

// The window rectangle the scroll views around a node let through; nullopt: none clips it.
std::optional<eng::Rect> clipOf(const eng::Node* node) {
    std::optional<eng::Rect> out;
    for (const eng::Node* n = node->getParent(); n; n = n->getParent()) {
        const auto* view = dynamic_cast<const eng::ScrollView*>(n);
        if (!view) continue;
        const eng::Rect r = view->getClippingRect();
        if (!out) {
            out = r;
            continue;
        }
        const float x0 = std::max(out->minX(), r.minX()), y0 = std::max(out->minY(), r.minY());
        const float x1 = std::min(out->maxX(), r.maxX()), y1 = std::max(y0, std::min(out->maxY(), r.maxY()));
        out = eng::Rect(x0, y0, std::max(0.f, x1 - x0), y1 - y0);
    }
    return out;
}

bool isAncestor(const eng::Node* a, const eng::Node* n) {
    for (const eng::Node* p = n->getParent(); p; p = p->getParent())
        if (p == a) return true;
    return false;
}

// A '*' at either end matches any start or ending ("Ball *", "*close*").
bool matches(const std::string& pattern, const std::string& name) {
    if (pattern.size() > 1 && pattern.front() == '*') {
        const std::string rest = pattern.substr(1);
        if (rest.back() == '*') return name.find(rest.substr(0, rest.size() - 1)) != std::string::npos;
        return name.size() >= rest.size() && name.compare(name.size() - rest.size(), rest.size(), rest) == 0;
    }
    if (!pattern.empty() && pattern.back() == '*') return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == name;
}

std::string nameOf(const eng::Node* n) {
    if (const eng::Label* l = asLabel(n)) return l->getText();
    if (const eng::Sprite* s = asSprite(n)) return s->pictureName();
    return n->typeName();
}

std::string describeNode(const eng::Node* n) {
    if (const eng::Label* l = asLabel(n)) return "label \"" + l->getText() + "\"";
    if (const eng::Sprite* s = asSprite(n)) return std::string(s->typeName()) + " " + s->pictureName();
    return n->typeName();
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminanceOf(double r, double g, double b) {
    return 0.2126 * linear(r / 255) + 0.7152 * linear(g / 255) + 0.0722 * linear(b / 255);
}

// Decorations are pictures that must be seen whole: arrows, stars, badges.
enum class Kind { None, Label, TextPicture, Button, Decoration };

bool isDecoration(const std::string& pic) {
    for (const char* part : {"arrow", "star", "badge", "hint_no", "hint_ad", "hint_round"})
        if (contains(pic, part)) return true;
    return false;
}

// Stars and arrows are read by their colour against what they stand on; an empty star's
// shadow is faint on purpose.
bool readByColour(const std::string& pic) {
    return (contains(pic, "star") || contains(pic, "arrow")) && !contains(pic, "shadow");
}

Kind kindOf(const eng::Node* n, const Options& o) {
    if (!drawsInk(n)) return Kind::None;
    if (asLabel(n)) return Kind::Label;
    const eng::Sprite* s = asSprite(n);
    if (!s || dynamic_cast<const eng::ProgressTimer*>(n)) return Kind::None;
    const std::string& pic = s->pictureName();
    if (pic == "bg_blank.png") return Kind::None;  // dimmer and touch shield
    if (contains(pic, "_tex") || contains(pic, "tag")) return pic.find("btn") != std::string::npos ? Kind::Button : Kind::TextPicture;
    if (contains(pic, "btn") || contains(pic, "button")) return Kind::Button;
    for (const std::string& b : o.buttons)
        if (matches(b, pic)) return Kind::Button;
    if (isDecoration(pic)) return Kind::Decoration;
    return Kind::None;
}

struct Sample {
    eng::Vec2 world;
};

struct Item {
    const eng::Node* node;
    eng::AffineTransform world;
    std::size_t order;
};

// Points of a node's drawn pixels in window space (inside its clip), about 2 units apart.
std::vector<eng::Vec2> inkSamples(const eng::Node* n, const eng::AffineTransform& world) {
    std::vector<eng::Vec2> out;
    eng::Size size = n->getContentSize();
    eng::Vec2 origin;
    if (const eng::Label* l = asLabel(n)) {
        const TextInk ink = textInk(*l);
        origin = ink.origin;
        size = eng::Size(ink.w, ink.h);
    }
    if (size.width <= 0 || size.height <= 0) return out;
    const eng::Rect wb = world.applyToRect(eng::Rect(origin, size));
    if (!(wb.size.width > 0.01f) || !(wb.size.height > 0.01f)) return out;
    const int nx = std::clamp(static_cast<int>(std::ceil(wb.size.width / 2)), 4, 120);
    const int ny = std::clamp(static_cast<int>(std::ceil(wb.size.height / 2)), 4, 120);
    const std::optional<eng::Rect> clip = clipOf(n);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const eng::Vec2 local{origin.x + (static_cast<float>(i) + 0.5f) / static_cast<float>(nx) * size.width,
                                  origin.y + (static_cast<float>(j) + 0.5f) / static_cast<float>(ny) * size.height};
            if (inkAt(n, local) < 0.5f) continue;
            const eng::Vec2 w = world.apply(local);
            if (clip && !clip->containsPoint(w)) continue;
            out.push_back(w);
        }
    return out;
}

eng::Rect boundsOf(const std::vector<eng::Vec2>& points) {
    if (points.empty()) return {};
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const eng::Vec2& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Points of a caption's texels (its glyphs and their margin) in window space, about 2 units
// apart; `plainLum` gets the luminance of the picture without the caption under each
// (-1 where that is transparent).
std::vector<eng::Vec2> captionSamples(const Item& item, const Caption& c, const Mask& ink, std::vector<double>* plainLum) {
    std::vector<eng::Vec2> out;
    const eng::Size size = item.node->getContentSize();
    if (size.width <= 0 || size.height <= 0) return out;
    const std::optional<eng::Rect> clip = clipOf(item.node);
    const int step = std::max(1, static_cast<int>(std::lround(2 * static_cast<float>(ink.w) / std::max(1.f, size.width))));
    for (int y = 0; y < ink.h; y += step)
        for (int x = 0; x < ink.w; x += step) {
            const std::size_t i = static_cast<std::size_t>(y) * ink.w + x;
            if (!ink.alpha[i]) continue;
            const eng::Vec2 local{(static_cast<float>(x) + 0.5f) / static_cast<float>(ink.w) * size.width,
                                  (1.f - (static_cast<float>(y) + 0.5f) / static_cast<float>(ink.h)) * size.height};
            const eng::Vec2 w = item.world.apply(local);
            if (clip && !clip->containsPoint(w)) continue;
            out.push_back(w);
            if (plainLum) {
                const std::uint8_t* p = &c.plain.rgb[3 * i];
                plainLum->push_back(c.plain.alpha[i] < 128 ? -1.0 : luminanceOf(p[0], p[1], p[2]));
            }
        }
    return out;
}

std::vector<Item> drawList() {
    std::vector<Item> items;
    eng::Scene* scene = eng::Director::getInstance()->getSceneToDraw();
    if (!scene) return items;
    std::vector<eng::DrawItem> list;
    eng::collectDrawList(scene, list);
    for (std::size_t i = 0; i < list.size(); ++i) items.push_back({list[i].node, list[i].world, i});
    return items;
}

const Item* findItem(const std::vector<Item>& items, const eng::Node* n) {
    for (const Item& it : items)
        if (it.node == n) return &it;
    return nullptr;
}

struct Cover {
    double share = 0;
    double meant = 0;  // under overlaps the screen means
    const eng::Node* by = nullptr;
};

bool sameCopy(const Item& a, const Item& b) {
    const eng::Sprite* sa = asSprite(a.node);
    const eng::Sprite* sb = asSprite(b.node);
    if (!sa || !sb || sa->pictureName() != sb->pictureName()) return false;
    const eng::AffineTransform &x = a.world, &y = b.world;
    auto near = [](float p, float q) { return std::fabs(p - q) < 0.01f; };
    return near(x.a, y.a) && near(x.b, y.b) && near(x.c, y.c) && near(x.d, y.d) && near(x.tx, y.tx) && near(x.ty, y.ty);
}

// `children`: the node's own children count as covering it (they do for a caption baked into
// its picture).
Cover coverOf(const Item& item, const std::vector<eng::Vec2>& samples, const std::vector<Item>& items,
              const Options* options, bool children = false) {
    Cover result;
    if (samples.empty()) return result;
    const eng::Rect box = boundsOf(samples);
    struct Candidate {
        const Item* item;
        eng::AffineTransform toLocal;
        std::optional<eng::Rect> clip;
        int hits = 0;
        bool allowed = false;  // an overlap the screen means
    };
    std::vector<Candidate> candidates;
    for (const Item& other : items) {
        if (other.order <= item.order || !drawsInk(other.node) || (!children && isAncestor(item.node, other.node))) continue;
        if (sameCopy(item, other)) continue;  // the same picture drawn again in the same place hides nothing
        const eng::AffineTransform& t = other.world;
        if (std::fabs(t.a * t.d - t.b * t.c) < 1e-6f) continue;  // scaled to nothing
        eng::Rect local(eng::Vec2(), other.node->getContentSize());
        if (const eng::Label* l = asLabel(other.node)) {
            const TextInk ink = textInk(*l);
            local = eng::Rect(ink.origin, eng::Size(ink.w, ink.h));
        }
        if (!other.world.applyToRect(local).intersectsRect(box)) continue;
        const std::optional<eng::Rect> clip = clipOf(other.node);
        if (clip && !clip->intersectsRect(box)) continue;
        bool allowed = false;
        if (options)
            for (const auto& [covered, by] : options->allowedCovers)
                allowed = allowed || (matches(covered, nameOf(item.node)) && matches(by, nameOf(other.node)));
        candidates.push_back({&other, other.world.inverted(), clip, 0, allowed});
    }
    if (candidates.empty()) return result;
    int covered = 0, meant = 0;
    for (const eng::Vec2& p : samples) {
        bool hit = false, allowedHit = false;
        for (Candidate& c : candidates) {
            if (c.clip && !c.clip->containsPoint(p)) continue;
            if (inkAt(c.item->node, c.toLocal.apply(p)) >= 0.5f) {
                ++c.hits;
                (c.allowed ? allowedHit : hit) = true;
            }
        }
        if (hit) ++covered;
        if (allowedHit) ++meant;
    }
    result.share = static_cast<double>(covered) / static_cast<double>(samples.size());
    result.meant = static_cast<double>(meant) / static_cast<double>(samples.size());
    int best = 0;
    for (const Candidate& c : candidates)
        if (!c.allowed && c.hits > best) {
            best = c.hits;
            result.by = c.item->node;
        }
    return result;
}

// ---- contrast ----

double luminance(double r, double g, double b) { return luminanceOf(r, g, b); }
double ratio(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// The running frame drawn without any label (and, for `decorations`, without the stars and
// arrows either), in design units (one texel a unit).
class Backdrop {
public:
    explicit Backdrop(bool decorations = false) : target_(static_cast<int>(kWinW), static_cast<int>(kWinH)) {
        eng::Scene* scene = eng::Director::getInstance()->getSceneToDraw();
        std::vector<eng::Node*> all;
        if (scene) eng::collectDrawOrder(scene, all, false);
        std::vector<std::pair<eng::Node*, bool>> shown;
        for (eng::Node* n : all)
            if (asLabel(n) || (decorations && asSprite(n) && readByColour(asSprite(n)->pictureName()))) {
                shown.emplace_back(n, n->isVisible());
                n->setVisible(false);
            }
        target_.renderer()->setDesignSize(eng::Size(kWinW, kWinH));
        target_.drawFrame();
        for (auto& [n, visible] : shown) n->setVisible(visible);
        surface_ = target_.surface();
    }
    bool ok() const { return surface_ != nullptr; }
    // The colour drawn at a window point.
    bool at(eng::Vec2 p, double* r, double* g, double* b) const {
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(kWinH - p.y));
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return false;
        Uint32 v;
        std::memcpy(&v, static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + 4 * x, 4);
        Uint8 cr, cg, cb, ca;
        SDL_GetRGBA(v, surface_->format, &cr, &cg, &cb, &ca);
        *r = cr;
        *g = cg;
        *b = cb;
        return true;
    }

private:
    eng::render::OffscreenRenderer target_;
    SDL_Surface* surface_ = nullptr;
};

double contrastOn(const Backdrop& back, const eng::Label* label, const std::vector<eng::Vec2>& samples, double share) {
    const eng::Color3B c = label->getColor();
    const double a = label->getOpacity() / 255.0;
    std::vector<double> ratios;
    for (const eng::Vec2& p : samples) {
        double r, g, b;
        if (!back.at(p, &r, &g, &b)) continue;
        const double tr = c.r * a + r * (1 - a), tg = c.g * a + g * (1 - a), tb = c.b * a + b * (1 - a);
        ratios.push_back(ratio(luminance(tr, tg, tb), luminance(r, g, b)));
    }
    if (ratios.empty()) return 21.0;
    std::sort(ratios.begin(), ratios.end());
    const std::size_t at = std::min(ratios.size() - 1, static_cast<std::size_t>(share * static_cast<double>(ratios.size())));
    return ratios[at];
}

// The contrast of a star's or an arrow's own pixels against what lies behind them: the ratio
// half of its drawn pixels reach (its body, not its outline).
double pictureContrastOn(const Backdrop& back, const Item& item, const std::vector<eng::Vec2>& samples) {
    const eng::Sprite* sprite = asSprite(item.node);
    const Mask* mask = sprite ? pictureMask(sprite->pictureName()) : nullptr;
    if (!mask) return 21.0;
    const eng::AffineTransform toLocal = item.world.inverted();
    const eng::Size size = item.node->getContentSize();
    const eng::Color3B tint = sprite->getColor();
    const double opacity = sprite->getOpacity() / 255.0;
    std::vector<double> ratios;
    for (const eng::Vec2& p : samples) {
        double r, g, b, pr, pg, pb;
        if (!back.at(p, &r, &g, &b)) continue;
        const eng::Vec2 local = toLocal.apply(p);
        float fx = local.x / size.width, fy = local.y / size.height;
        if (sprite->isFlippedX()) fx = 1 - fx;
        if (sprite->isFlippedY()) fy = 1 - fy;
        if (!mask->colourAt(fx, 1.f - fy, &pr, &pg, &pb)) continue;
        const double a = opacity * mask->at(fx, 1.f - fy);
        const double tr = pr * tint.r / 255 * a + r * (1 - a), tg = pg * tint.g / 255 * a + g * (1 - a),
                     tb = pb * tint.b / 255 * a + b * (1 - a);
        ratios.push_back(ratio(luminance(tr, tg, tb), luminance(r, g, b)));
    }
    if (ratios.empty()) return 21.0;
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string fixed2(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string boxText(const eng::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)-(%.0f, %.0f)", r.minX(), r.minY(), r.maxX(), r.maxY());
    return buf;
}

// The lightest to darkest ratio of a panel's own pixels under a window box grown by
// kCaptionMargin (a button's place): a button stands on one plain area of its panel, clear of
// its border and title band. 21 where the panel is transparent there.
double panelShadeUnder(const Item& panel, const eng::Rect& box) {
    const eng::Sprite* sprite = asSprite(panel.node);
    const Mask* mask = sprite ? pictureMask(sprite->pictureName()) : nullptr;
    if (!mask) return 1.0;
    const eng::AffineTransform toLocal = panel.world.inverted();
    const eng::Size size = panel.node->getContentSize();
    const float m = static_cast<float>(kCaptionMargin);
    double lo = 1, hi = 0;
    for (float y = box.minY() - m; y <= box.maxY() + m; y += 2)
        for (float x = box.minX() - m; x <= box.maxX() + m; x += 2) {
            const eng::Vec2 local = toLocal.apply({x, y});
            const float fx = local.x / size.width, fy = 1.f - local.y / size.height;
            double r, g, b;
            if (mask->at(fx, fy) < 0.5f || !mask->colourAt(fx, fy, &r, &g, &b)) return 21.0;
            const double l = luminance(r, g, b);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return hi >= lo ? ratio(hi, lo) : 1.0;
}

// A caption baked into a picture: nothing drawn after the picture (its children included)
// touches it, and on a panel or a background it stands on one plain area, not across a band's
// or the picture's edge.
void checkCaption(const Item& it, const std::vector<Item>& items, const Options& options, const std::string& where,
                  std::vector<Failure>* failures) {
    const eng::Sprite* sprite = asSprite(it.node);
    if (!sprite || !drawsInk(it.node) || dynamic_cast<const eng::ProgressTimer*>(it.node)) return;
    const eng::AffineTransform& t = it.world;
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-6f) return;  // scaled to nothing
    const Caption* caption = captionOf(sprite->pictureName());
    if (!caption) return;
    for (const Caption::Part& part : caption->parts) {
        const std::string node = describeNode(it.node) + " caption \"" + part.text + "\"";
        const std::vector<eng::Vec2> shown = captionSamples(it, *caption, part.shown, nullptr);
        if (shown.empty()) continue;
        const Cover cover = coverOf(it, shown, items, &options, true);
        if (cover.share > options.coverTolerance && cover.by)
            failures->push_back({where, node, "touched by " + describeNode(cover.by) + " (" + fixed1(100 * cover.share) +
                                                  "% of the caption, its band if any, and " + std::to_string(kCaptionMargin) +
                                                  " units around them)"});
        if (caption->shape != "panel" && caption->shape != "bg") continue;
        std::vector<double> lum;
        captionSamples(it, *caption, part.ink, &lum);
        double lo = 1, hi = 0;
        bool edge = false;
        for (const double l : lum) {
            if (l < 0) edge = true;
            else {
                lo = std::min(lo, l);
                hi = std::max(hi, l);
            }
        }
        if (edge) failures->push_back({where, node, "runs past its picture's edge"});
        else if (ratio(hi, lo) > kPlainArea)
            failures->push_back({where, node, "runs across an edge of its own picture (" + fixed2(ratio(hi, lo)) +
                                                  ":1 between the lightest and darkest under it, " + fixed2(kPlainArea) + ":1 at most)"});
    }
}

}  // namespace

std::vector<Failure> checkLayout(harness::Harness& h, const std::string& screen, const Options& options) {
    std::vector<Failure> failures;
    const eng::Size frame = h.host().options().frame;
    const std::string where = screen + " at " + std::to_string(static_cast<int>(frame.width)) + "x" +
                              std::to_string(static_cast<int>(frame.height));
    const std::vector<Item> items = drawList();
    if (items.empty()) {
        failures.push_back({where, "scene", "nothing is drawn"});
        return failures;
    }
    // Everything under the topmost full-window picture (a dimmer, a shield) lies there by design.
    std::size_t from = 0;
    for (const Item& it : items) {
        if (!drawsInk(it.node) || asLabel(it.node)) continue;
        const eng::Rect b = it.world.applyToRect(eng::Rect(eng::Vec2(), it.node->getContentSize()));
        if (b.minX() <= 1 && b.minY() <= 1 && b.maxX() >= kWinW - 1 && b.maxY() >= kWinH - 1 && !clipOf(it.node))
            from = it.order;
    }
    std::unique_ptr<Backdrop> backdrop, plainBackdrop;
    // The popup's panels: its buttons stand inside one of them.
    std::vector<std::pair<const Item*, eng::Rect>> panels;
    if (from > 0)
        for (const Item& it : items)
            if (it.order > from && drawsInk(it.node) && asSprite(it.node) && contains(asSprite(it.node)->pictureName(), "_pop"))
                if (const eng::Rect b = boundsOf(inkSamples(it.node, it.world)); b.size.width > 0) panels.emplace_back(&it, b);
    for (const Item& it : items) {
        if (it.order <= from) continue;
        checkCaption(it, items, options, where, &failures);
        const Kind kind = kindOf(it.node, options);
        if (kind == Kind::None) continue;
        const std::vector<eng::Vec2> samples = inkSamples(it.node, it.world);
        if (samples.empty()) continue;  // scrolled out of view, or nothing drawn
        const std::string node = describeNode(it.node);
        const eng::Rect box = boundsOf(samples);
        const bool parked = std::any_of(options.allowedOutside.begin(), options.allowedOutside.end(),
                                        [&](const std::string& p) { return matches(p, nameOf(it.node)); });
        if (!parked && (box.minX() < -0.5f || box.minY() < -0.5f || box.maxX() > kWinW + 0.5f || box.maxY() > kWinH + 0.5f))
            failures.push_back({where, node, "outside the frame: drawn at " + boxText(box)});
        const Cover cover = coverOf(it, samples, items, &options);
        // A label wholly under one button is hidden by it (a locked item's name), not cut.
        const bool hidden = kind == Kind::Label && cover.by && cover.share >= 0.999 &&
                            kindOf(cover.by, options) == Kind::Button;
        if (cover.share > options.coverTolerance && cover.by && !hidden)
            failures.push_back({where, node, "covered by " + describeNode(cover.by) + " (" +
                                                 fixed1(100 * cover.share) + "% of it)"});
        // A label the screen means to cover is not read.
        if (kind == Kind::Label && options.minContrast > 0 && !hidden && cover.meant <= options.coverTolerance) {
            if (!backdrop) backdrop = std::make_unique<Backdrop>();
            if (backdrop->ok()) {
                const double c = contrastOn(*backdrop, asLabel(it.node), samples, 0.05);
                if (c < options.minContrast)
                    failures.push_back({where, node, "contrast " + fixed2(c) + ":1 against what lies behind it (" +
                                                         fixed1(options.minContrast) + ":1 wanted)"});
            }
        }
        if (kind == Kind::Decoration && options.minContrast > 0 && readByColour(asSprite(it.node)->pictureName())) {
            if (!plainBackdrop) plainBackdrop = std::make_unique<Backdrop>(true);
            if (plainBackdrop->ok()) {
                const double c = pictureContrastOn(*plainBackdrop, it, samples);
                if (c < options.minContrast)
                    failures.push_back({where, node, "contrast " + fixed2(c) + ":1 of its body against what lies behind it (" +
                                                         fixed1(options.minContrast) + ":1 wanted)"});
            }
        }
        const bool free = std::any_of(options.outsidePanel.begin(), options.outsidePanel.end(),
                                      [&](const std::string& p) { return matches(p, nameOf(it.node)); });
        if (kind == Kind::Button && !panels.empty() && !free) {
            const auto holder = std::find_if(panels.begin(), panels.end(), [&](const auto& p) {
                const eng::Rect& r = p.second;
                return box.minX() >= r.minX() - 0.5f && box.maxX() <= r.maxX() + 0.5f && box.minY() >= r.minY() - 0.5f &&
                       box.maxY() <= r.maxY() + 0.5f;
            });
            if (holder == panels.end()) {
                std::string in;
                for (const auto& p : panels) in += (in.empty() ? "" : ", ") + boxText(p.second);
                failures.push_back({where, node, "outside the popup's panel: drawn at " + boxText(box) + ", panel at " + in});
            } else if (const double r = panelShadeUnder(*holder->first, box); r > kPlainArea) {
                failures.push_back({where, node, "stands across an edge of " + describeNode(holder->first->node) + " (" +
                                                     fixed2(r) + ":1 between the lightest and darkest of it under the button and " +
                                                     std::to_string(kCaptionMargin) + " units around, " + fixed2(kPlainArea) +
                                                     ":1 at most)"});
            }
        }
    }
    return failures;
}

std::string describe(const std::vector<Failure>& failures) {
    std::string out;
    for (const Failure& f : failures) out += f.screen + ": " + f.node + " " + f.what + "\n";
    return out;
}

double labelContrast(const eng::Label* label, double share) {
    const std::vector<Item> items = drawList();
    const Item* it = findItem(items, label);
    if (!it) return 0.0;
    const Backdrop back;
    return back.ok() ? contrastOn(back, label, inkSamples(label, it->world), share) : 0.0;
}

double coveredShare(const eng::Node* node, std::string* coverer) {
    const std::vector<Item> items = drawList();
    const Item* it = findItem(items, node);
    if (!it) return 1.0;  // not drawn at all
    const Cover c = coverOf(*it, inkSamples(node, it->world), items, nullptr);
    if (coverer) *coverer = c.by ? describeNode(c.by) : std::string();
    return c.share;
}

eng::Rect drawnBox(const eng::Node* node) {
    const std::vector<Item> items = drawList();
    const Item* it = findItem(items, node);
    return it ? boundsOf(inkSamples(node, it->world)) : eng::Rect();
}

eng::Rect shownBox(const eng::Node* node) {
    const std::vector<Item> items = drawList();
    const Item* it = findItem(items, node);
    if (!it) return {};
    std::vector<eng::Vec2> shown;
    for (const eng::Vec2& p : inkSamples(node, it->world)) {
        if (p.x < 0 || p.y < 0 || p.x > kWinW || p.y > kWinH) continue;
        bool covered = false;
        for (const Item& other : items) {
            if (other.order <= it->order || !drawsInk(other.node) || isAncestor(node, other.node)) continue;
            const eng::AffineTransform& t = other.world;
            if (std::fabs(t.a * t.d - t.b * t.c) < 1e-6f) continue;
            const std::optional<eng::Rect> clip = clipOf(other.node);
            if (clip && !clip->containsPoint(p)) continue;
            if (inkAt(other.node, t.inverted().apply(p)) >= 0.5f) {
                covered = true;
                break;
            }
        }
        if (!covered) shown.push_back(p);
    }
    return boundsOf(shown);
}

void useRealFonts() {
    static const bool once = [] {
        eng::render::installLabelMeasurer();
        return true;
    }();
    (void)once;
}

std::vector<Screen>& screens() {
    static auto* all = new std::vector<Screen>;
    return *all;
}

bool waitFor(harness::Harness& h, const std::function<bool()>& done, double limit, double settle) {
    const double end = h.time() + limit;
    while (!done() && h.time() < end) h.advance(1.0 / 60);
    const bool ok = done();
    h.advance(settle);
    return ok;
}

void waitScene(harness::Harness& h, double settle) {
    waitFor(h, [] { return !eng::Director::getInstance()->isInTransition(); }, 6.0, settle);
}

void tap(harness::Harness& h, const std::string& name, int index) {
    EXPECT_TRUE(h.tapOn(name, index)) << "nothing visible shows " << name << " (" << index << ")";
}

void toHome(harness::Harness& h) { h.advanceTo(8.2); }

void setStored(const std::string& key, int value) {
    eng::SettingsStore::shared().setInt(key, value);
    eng::SettingsStore::shared().flush();
}

void setStored(const std::string& key, bool value) {
    eng::SettingsStore::shared().setBool(key, value);
    eng::SettingsStore::shared().flush();
}

}  // namespace layout
