#include "shapes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace assetgen {
namespace {

constexpr float kPi = 3.14159265f;

struct Box {
    float x0, y0, x1, y1;  // y downwards
};

const Col kWhite{1, 1, 1, 1};
const Col kInk{0.16f, 0.10f, 0.06f, 1};

float fract(float v) { return v - std::floor(v); }

// Text colours that read well on a background of colour bg.
void captionColours(Col bg, Col* fill, Col* outline) {
    if (luminance(bg) < 0.58f || bg.a < 0.3f) {
        *fill = kWhite;
        *outline = withAlpha(darken(bg.a < 0.3f ? Col{0.2f, 0.2f, 0.2f, 1} : bg, 0.65f), 0.9f);
    } else {
        *fill = kInk;
        *outline = withAlpha(lighten(bg, 0.7f), 0.8f);
    }
}

// Vertical gradient of c: lighter at the top, darker at the bottom.
std::function<Col(V2)> gradient(Col c, float top, float bottom, float y0, float y1) {
    return [=](V2 p) {
        const float t = std::clamp((p.y - y0) / std::max(1.f, y1 - y0), 0.f, 1.f);
        return mix(lighten(c, top), darken(c, bottom), t);
    };
}

// A glossy rounded body: drop shade, gradient fill, border and a highlight on the upper half.
// `gloss` false: no highlight (a backdrop seen through gaps, where its edge would show).
void glossyRoundBox(Canvas& cv, Box b, float r, Col c, float border, bool gloss = true) {
    const V2 ctr{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    const V2 half{(b.x1 - b.x0) / 2, (b.y1 - b.y0) / 2};
    // At most 10 deep: on a big panel a deeper shade eats the room its buttons stand on.
    const float shade = std::clamp(half.y * 0.08f, 2.f, 10.f);
    cv.fillSolid([&](V2 p) { return sdRoundBox(p, ctr + V2{0, shade * 0.5f}, V2{half.x, half.y - shade * 0.5f}, r); },
                 withAlpha(darken(c, 0.55f), c.a));
    const V2 bodyHalf{half.x, half.y - shade * 0.5f};
    const V2 bodyCtr = ctr - V2{0, shade * 0.5f};
    auto body = [&](V2 p) { return sdRoundBox(p, bodyCtr, bodyHalf, r); };
    cv.fill(body, gradient(c, 0.22f, 0.12f, b.y0, b.y1));
    if (border > 0) cv.fillSolid([&](V2 p) { const float d = body(p); return std::max(d, -d - border); },
                                 withAlpha(darken(c, 0.45f), c.a));
    if (!gloss) return;
    const float inset = border + std::max(2.f, half.y * 0.1f);
    cv.fillSolid(
        [&](V2 p) {
            const float d = sdRoundBox(p, bodyCtr - V2{0, bodyHalf.y * 0.45f},
                                       V2{bodyHalf.x - inset, bodyHalf.y * 0.45f}, std::max(1.f, r - inset));
            return d;
        },
        Col{1, 1, 1, 0.18f * c.a});
}

void drawCaptionParts(Canvas& cv, TextRenderer& text, const std::string& caption, Box area, Col bg) {
    Col fill, outline;
    captionColours(bg, &fill, &outline);
    const float w = static_cast<float>(cv.width()), h = static_cast<float>(cv.height());
    for (const CaptionPart& part : splitCaption(caption)) {
        if (!part.placed) {
            text.draw(cv, part.lines, area.x0, area.y0, area.x1, area.y1, 0, fill, outline);
            continue;
        }
        const float cx = static_cast<float>(part.fx) * w;
        const float cy = (1.f - static_cast<float>(part.fy)) * h;
        float halfW = std::min(std::min(cx, w - cx), w * 0.48f);
        if (part.fw > 0) halfW = std::min(halfW, static_cast<float>(part.fw) * w * 0.5f);
        const float lineH = part.fh > 0 ? static_cast<float>(part.fh) * h : h * 0.3f;
        const float halfH = std::min({cy, h - cy, lineH * static_cast<float>(part.lines.size()) * 0.5f + 2});
        text.draw(cv, part.lines, cx - halfW, cy - halfH, cx + halfW, cy + halfH, lineH, fill, outline);
    }
}

// Shaded sphere; variant "ring" adds a band, "gem" facets it, "dots" adds spots.
void drawBall(Canvas& cv, V2 c, float r, Col base, const std::string& variant) {
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    cv.fill([&](V2 p) { return sdCircle(p, c, r); },
            [&](V2 p) {
                float dx = (p.x - c.x) / r, dy = (p.y - c.y) / r;
                const float rr = std::min(1.f, dx * dx + dy * dy);
                Col col = base;
                // Two bands above and below the middle, so the number there keeps the ball's colour.
                if (variant == "ring" && std::fabs(dy) > 0.5f && std::fabs(dy) < 0.68f) col = mix(base, kWhite, 0.8f);
                if (variant == "dots") {
                    const float sx = fract(dx * 1.6f + 0.5f) - 0.5f, sy = fract(dy * 1.6f + 0.5f) - 0.5f;
                    if (sx * sx + sy * sy < 0.045f) col = mix(base, kWhite, 0.85f);
                }
                if (variant == "gem") {  // flat facets: quantise the surface normal
                    const float ang = std::atan2(dy, dx);
                    const float q = std::round(ang / (kPi / 4)) * (kPi / 4);
                    const float rad = std::sqrt(rr) < 0.45f ? 0.f : 0.75f;
                    dx = std::cos(q) * rad;
                    dy = std::sin(q) * rad;
                }
                const float rq = std::min(1.f, dx * dx + dy * dy);
                const float z = std::sqrt(1.f - rq);
                const float diff = std::max(0.f, dx * lx + dy * ly + z * lz);
                Col out{col.r * (0.35f + 0.75f * diff), col.g * (0.35f + 0.75f * diff), col.b * (0.35f + 0.75f * diff),
                        col.a};
                const float hx = lx, hy = ly, hz = lz + 1.f;
                const float hn = std::sqrt(hx * hx + hy * hy + hz * hz);
                const float entry = std::pow(std::max(0.f, (dx * hx + dy * hy + z * hz) / hn), 40.f);
                out = mix(out, kWhite, std::min(1.f, entry * 0.9f));
                if (rr > 0.86f) out = darken(out, (rr - 0.86f) * 2.5f);
                return out;
            },
            c.x - r, c.y - r, c.x + r, c.y + r);
}

void drawPadlock(Canvas& cv, Box b, Col body) {
    const float w = b.x1 - b.x0, h = b.y1 - b.y0, m = std::min(w, h);
    const V2 sc{(b.x0 + b.x1) / 2, b.y0 + h * 0.40f};
    const float sr = m * 0.24f, st = m * 0.085f;
    const Col steel{0.62f, 0.64f, 0.68f, 1};
    cv.fillSolid([&](V2 p) { return std::max(std::fabs(sdCircle(p, sc, sr)) - st, p.y - sc.y - h * 0.08f); },
                 darken(steel, 0.3f));
    cv.fillSolid([&](V2 p) { return std::max(std::fabs(sdCircle(p, sc, sr)) - st * 0.6f, p.y - sc.y - h * 0.08f); },
                 steel);
    const Box bb{b.x0 + w * 0.18f, b.y0 + h * 0.42f, b.x1 - w * 0.18f, b.y1 - h * 0.06f};
    glossyRoundBox(cv, bb, m * 0.08f, body, std::max(1.5f, m * 0.025f));
    const V2 kc{(b.x0 + b.x1) / 2, bb.y0 + (bb.y1 - bb.y0) * 0.42f};
    cv.fillSolid([&](V2 p) { return std::min(sdCircle(p, kc, m * 0.06f), sdSegment(p, kc, kc + V2{0, m * 0.14f}, m * 0.025f)); },
                 darken(body, 0.75f));
}

void drawArrow(Canvas& cv, Box b, const std::string& dir, Col c) {
    const std::vector<std::pair<float, float>> unit = {{0.06f, 0.36f}, {0.56f, 0.36f}, {0.56f, 0.10f}, {0.95f, 0.5f},
                                                       {0.56f, 0.90f}, {0.56f, 0.64f}, {0.06f, 0.64f}};
    std::vector<V2> pts;
    const float w = b.x1 - b.x0, h = b.y1 - b.y0;
    for (auto [u, v] : unit) {
        float x = u, y = v;
        if (dir == "left") x = 1 - u;
        else if (dir == "up") { x = v; y = 1 - u; }
        else if (dir == "down") { x = v; y = u; }
        pts.push_back({b.x0 + x * w, b.y0 + y * h});
    }
    const float border = std::max(1.5f, std::min(w, h) * 0.05f);
    cv.fillSolid([&](V2 p) { return sdPolygon(p, pts) - border; }, darken(c, 0.55f));
    cv.fill([&](V2 p) { return sdPolygon(p, pts); }, gradient(c, 0.25f, 0.1f, b.y0, b.y1));
}

// `outline` false: a small star on a dark well, where a dark outline would only blur it.
void drawStar(Canvas& cv, V2 c, float r, Col col, bool outline = true) {
    const auto pts = starPoints(c, r, r * 0.46f, 5);
    const float border = std::max(1.5f, r * 0.07f);
    cv.fill([&](V2 p) { return sdPolygon(p, pts); }, gradient(col, 0.3f, 0.15f, c.y - r, c.y + r));
    if (outline) cv.fillSolid([&](V2 p) { const float d = sdPolygon(p, pts); return std::max(d, -d - border); }, darken(col, 0.45f));
}

// Background fill with a pattern; also used for skin previews.
void drawBackground(Canvas& cv, Box b, Col c, const std::string& pattern, float radius) {
    const V2 ctr{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    const V2 half{(b.x1 - b.x0) / 2, (b.y1 - b.y0) / 2};
    const float scale = std::max(0.25f, (b.x1 - b.x0) / 768.f);
    cv.fill([&](V2 p) { return sdRoundBox(p, ctr, half, radius); },
            [&](V2 p) {
                const float t = (p.y - b.y0) / std::max(1.f, b.y1 - b.y0);
                Col col = mix(lighten(c, 0.18f), darken(c, 0.28f), t);
                const float x = (p.x - b.x0) / scale, y = (p.y - b.y0) / scale;
                float k = 0;
                if (pattern == "dots") {
                    const float sx = fract(x / 64.f) - 0.5f, sy = fract(y / 64.f + (static_cast<int>(x / 64.f) % 2) * 0.5f) - 0.5f;
                    if (sx * sx + sy * sy < 0.04f) k = 0.12f;
                } else if (pattern == "stripes") {
                    if (fract((x + y) / 90.f) < 0.5f) k = 0.07f;
                } else if (pattern == "waves") {
                    if (std::sin(y / 38.f + 2.2f * std::sin(x / 95.f)) > 0.55f) k = 0.09f;
                } else if (pattern == "bubbles") {
                    // One bubble per 150-unit cell; it may reach into the neighbouring cells,
                    // so each pixel looks at its own cell and the eight around it.
                    const float cx0 = std::floor(x / 150.f), cy0 = std::floor(y / 150.f);
                    for (int j = -1; j <= 1 && k == 0; ++j)
                        for (int i = -1; i <= 1 && k == 0; ++i) {
                            const float cx = cx0 + static_cast<float>(i), cy = cy0 + static_cast<float>(j);
                            const auto hsh = static_cast<std::uint32_t>(static_cast<std::int32_t>(cx) * 73856093) ^
                                             static_cast<std::uint32_t>(static_cast<std::int32_t>(cy) * 19349663);
                            const float ox = static_cast<float>(hsh % 97) / 97.f, oy = static_cast<float>((hsh / 97) % 89) / 89.f;
                            const float rr = 20.f + static_cast<float>((hsh / 8633) % 40);
                            const float dx = x - (cx + 0.2f + 0.6f * ox) * 150.f, dy = y - (cy + 0.2f + 0.6f * oy) * 150.f;
                            if (dx * dx + dy * dy < rr * rr) k = 0.10f;
                        }
                } else if (pattern == "wood") {
                    const float g = std::sin(y * 0.09f + 3.f * std::sin(x * 0.013f + y * 0.002f));
                    k = g * 0.04f;
                    if (fract(y / 170.f) < 0.012f) k = -0.25f;
                } else if (pattern == "grid") {
                    if (fract(x / 64.f) < 0.03f || fract(y / 64.f) < 0.03f) k = 0.06f;
                }
                return k >= 0 ? lighten(col, k) : darken(col, -k);
            },
            b.x0, b.y0, b.x1, b.y1);
}

void drawWood(Canvas& cv, Box b, float r, Col c, bool alongX) {
    const V2 ctr{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    const V2 half{(b.x1 - b.x0) / 2, (b.y1 - b.y0) / 2};
    auto body = [&](V2 p) { return sdRoundBox(p, ctr, half, r); };
    cv.fill(body, [&](V2 p) {
        const float u = alongX ? p.x : p.y, v = alongX ? p.y : p.x;
        const float g = std::sin(v * 0.45f + 2.5f * std::sin(u * 0.018f));
        Col col = g > 0 ? lighten(c, g * 0.08f) : darken(c, -g * 0.10f);
        if (fract((v + 5.f * std::sin(u / 40.f)) / 15.f) < 0.1f) col = darken(col, 0.12f);
        return col;
    });
    const float border = std::max(2.f, std::min(half.x, half.y) * 0.06f);
    cv.fillSolid([&](V2 p) { const float d = body(p); return std::max(d, -d - border); }, darken(c, 0.5f));
    cv.fillSolid([&](V2 p) { const float d = body(p) + border * 2.f; return std::max(std::fabs(d) - 1.f, -1e9f); },
                 withAlpha(lighten(c, 0.4f), 0.6f));
}

// A leaf: an ellipse `length` long and `width` wide, turned by `angle` (radians, y down).
float sdLeaf(V2 p, V2 c, float length, float width, float angle) {
    const float ca = std::cos(angle), sa = std::sin(angle);
    const V2 d = p - c;
    const V2 q{d.x * ca + d.y * sa, -d.x * sa + d.y * ca};
    return sdEllipse(q, V2{0, 0}, V2{length / 2, width / 2});
}

// The home menu's frame over its list, also laid on the Number Puzzle board's top panel.
// Stretched 1.21 (phone) / 1.45 (tall) in height on the home menu, it frames the list while
// leaving the entries and the round buttons below it free: a thin top bar (the top entry
// starts 7 units under the frame's top on a phone), a bottom bar flush with the picture's
// edge, corner brackets 24 in from the sides and leaves in the corners only (the entries span
// x 84..684). On the board only its lower 480 units come into the frame, the lower 290 of them
// behind the board (drawn from x 17 to 751): so no side runs down the middle, and the bottom
// bar, its brackets and its leaves keep inside x 24..744.
void drawLeafFrame(Canvas& cv, float W, float H, Col c) {
    const float top = 5, side = 16, bottom = 10, bracket = 110, inset = 24;
    auto bars = [&](V2 p) {
        const float topBar = sdRoundBox(p, V2{W / 2, top / 2}, V2{W / 2 - inset, top / 2}, 2);
        const float topSides = std::min(sdRoundBox(p, V2{inset + side / 2, bracket / 2}, V2{side / 2, bracket / 2}, 4),
                                        sdRoundBox(p, V2{W - inset - side / 2, bracket / 2}, V2{side / 2, bracket / 2}, 4));
        const float bottomBar = sdRoundBox(p, V2{W / 2, H - bottom / 2}, V2{W / 2 - inset, bottom / 2}, 3);
        const float bottomSides =
            std::min(sdRoundBox(p, V2{inset + side / 2, H - bracket / 2}, V2{side / 2, bracket / 2}, 4),
                     sdRoundBox(p, V2{W - inset - side / 2, H - bracket / 2}, V2{side / 2, bracket / 2}, 4));
        return std::min({topBar, topSides, bottomBar, bottomSides});
    };
    cv.fill(bars, [&](V2 p) {
        const float g = std::sin(p.y * 0.21f + 2.f * std::sin(p.x * 0.05f));
        return g > 0 ? lighten(c, g * 0.12f) : darken(c, -g * 0.15f);
    });
    cv.stroke(bars, 1.5f, darken(c, 0.55f));

    const Col g1{0.18f, 0.52f, 0.20f, 1}, g2{0.34f, 0.68f, 0.26f, 1};
    auto leaf = [&](V2 at, float length, float angle, Col g) {
        const float width = length * 0.45f;
        cv.fillSolid([&](V2 p) { return sdLeaf(p, at, length + 3, width + 3, angle); }, darken(g, 0.45f));
        cv.fillSolid([&](V2 p) { return sdLeaf(p, at, length, width, angle); }, g);
        const V2 d{std::cos(angle) * length * 0.4f, std::sin(angle) * length * 0.4f};
        cv.fillSolid([&](V2 p) { return sdSegment(p, at - d, at + d, 0.9f); }, darken(g, 0.35f));
    };
    const float pi = 3.14159265f;
    // Corner clusters, mirrored left and right, all within 76 of the picture's side; the
    // bottom ones at least 24 from it.
    for (int s = 0; s < 2; ++s) {
        auto x = [&](float fromSide) { return s ? W - fromSide : fromSide; };
        auto a = [&](float angle) { return s ? pi - angle : angle; };
        leaf({x(30), 22}, 52, a(0.35f), g2);
        leaf({x(46), 44}, 48, a(0.95f), g1);
        leaf({x(20), 62}, 46, a(1.45f), g2);
        leaf({x(40), 88}, 40, a(1.15f), g1);
        leaf({x(50), H - 30}, 40, a(-0.6f), g1);
        leaf({x(60), H - 52}, 34, a(-1.05f), g2);
    }
}

}  // namespace

void drawPicture(const PictureSpec& s, Canvas& cv, TextRenderer& text) {
    const float W = static_cast<float>(s.width), H = static_cast<float>(s.height);
    const float m = std::min(W, H);
    const V2 C{W / 2, H / 2};
    const Col c = toCol(s.colour);
    const Box whole{0, 0, W, H};
    Box capArea{W * 0.08f, H * 0.15f, W * 0.92f, H * 0.85f};
    Col capBg = c;

    const std::string& shape = s.shape;
    const std::string& param = s.param;

    if (shape == "rect") {
        cv.fillSolid([](V2) { return -1.f; }, c);
    } else if (shape == "bg") {
        drawBackground(cv, whole, c, param, 0);
        capArea = {W * 0.06f, H * 0.36f, W * 0.94f, H * 0.60f};
    } else if (shape == "bar") {
        cv.fill([](V2) { return -1.f; }, gradient(c, 0.2f, 0.2f, 0, H));
        cv.fillSolid([&](V2 p) { return H - 6 - p.y; }, darken(c, 0.45f));  // bottom edge
        cv.fillSolid([&](V2 p) { return p.y - 3; }, withAlpha(lighten(c, 0.5f), 0.7f));  // top highlight
    } else if (shape == "panel") {
        // "clearN": the top N units stay transparent (a box whose picture runs past the frame's
        // top while its children keep their places from its centre).
        const float top = param.rfind("clear", 0) == 0 ? std::strtof(param.c_str() + 5, nullptr) : 0.f;
        const float r = std::min(W, H - top) * 0.07f;
        const V2 pc{W / 2, (top + H) / 2};
        glossyRoundBox(cv, {3, 3 + top, W - 3, H - 3}, r, c, std::max(4.f, m * 0.015f), param != "flat");
        cv.fillSolid([&](V2 p) { return std::fabs(sdRoundBox(p, pc, V2{W / 2 - 16, (H - top) / 2 - 16}, r * 0.7f)) - 1.5f; },
                     withAlpha(lighten(c, 0.45f), 0.7f));
        if (param == "pack") {
            // Block Move pack button: the light solved count (centred at x 484, h/2) sits in a
            // dark well between the dark name and the state icon.
            const V2 wc{W * 0.712f, H / 2}, wh{W * 0.1f, H * 0.22f};
            cv.fillSolid([&](V2 p) { return sdRoundBox(p, wc, wh + V2{2, 2}, wh.y * 0.5f); }, darken(c, 0.8f));
            cv.fill([&](V2 p) { return sdRoundBox(p, wc, wh, wh.y * 0.45f); }, gradient(darken(c, 0.68f), 0.0f, 0.15f, wc.y - wh.y, wc.y + wh.y));
        }
        bool unplaced = false;
        for (const auto& part : splitCaption(s.caption)) unplaced = unplaced || !part.placed;
        const float band = std::min(H * 0.15f, 90.f);
        if (unplaced) {
            // The title keeps 8 units inside its band, so that nothing touches the band's edge.
            const Col bandCol = darken(c, 0.25f);
            const float y0 = top + 14;
            cv.fill([&](V2 p) { return sdRoundBox(p, V2{W / 2, y0 + band / 2}, V2{W * 0.36f, band / 2}, band * 0.3f); },
                    gradient(bandCol, 0.15f, 0.1f, y0, y0 + band));
            capArea = {W * 0.14f + 12, y0 + 8, W * 0.86f - 12, y0 + band - 8};
            capBg = bandCol;
        }
    } else if (shape == "frame") {
        if (param == "leaf") {
            drawLeafFrame(cv, W, H, c);
        } else {
            const float t = std::max(8.f, m * 0.025f);
            const float r = m * 0.05f;
            auto ring = [&](V2 p) {
                const float outer = sdRoundBox(p, C, V2{W / 2 - 2, H / 2 - 2}, r);
                const float inner = sdRoundBox(p, C, V2{W / 2 - 2 - t, H / 2 - 2 - t}, std::max(1.f, r - t));
                return std::max(outer, -inner);
            };
            cv.fill(ring, gradient(c, 0.2f, 0.2f, 0, H));
            cv.stroke([&](V2 p) { return sdRoundBox(p, C, V2{W / 2 - 2 - t, H / 2 - 2 - t}, std::max(1.f, r - t)); }, 2.f,
                      darken(c, 0.5f));
        }
    } else if (shape == "button") {
        glossyRoundBox(cv, {2, 2, W - 2, H - 2}, std::min(H * 0.32f, W * 0.3f), c, std::max(2.f, m * 0.035f));
        capArea = {W * 0.08f, H * 0.12f, W * 0.92f, H * 0.80f};
        if (param == "capleft" || param == "count") capArea = {W * 0.06f, H * 0.12f, W * 0.66f, H * 0.80f};
        if (param == "count") {  // a dark well on the right for a white count label
            const V2 wc{W * 0.83f, H / 2}, wh{W * 0.15f, H * 0.36f};
            cv.fillSolid([&](V2 p) { return sdRoundBox(p, wc, wh + V2{1.5f, 1.5f}, wh.x); }, darken(c, 0.8f));
            cv.fillSolid([&](V2 p) { return sdRoundBox(p, wc, wh, wh.x); }, darken(c, 0.6f));
        }
        if (param == "capright") capArea = {W * 0.78f, H * 0.12f, W * 0.97f, H * 0.80f};
        if (param == "mode") {
            // Ball Sort mode tile: the solved count ends at x 450 at 0.65 h and the bar is
            // centred at (227, 48.5) (tile coordinates, y up). Both sit in a dark well, the bar
            // in a groove of its own, and the mode's name stays right of x 468.
            const float wx0 = W * 0.035f, wx1 = W * 0.765f, wy0 = H * 0.12f, wy1 = H * 0.86f;
            const V2 wc{(wx0 + wx1) / 2, (wy0 + wy1) / 2}, wh{(wx1 - wx0) / 2, (wy1 - wy0) / 2};
            const Col well = darken(c, 0.62f);
            cv.fillSolid([&](V2 p) { return sdRoundBox(p, wc, wh + V2{2, 2}, H * 0.2f); }, darken(c, 0.8f));
            cv.fill([&](V2 p) { return sdRoundBox(p, wc, wh, H * 0.18f); }, gradient(well, 0.0f, 0.2f, wy0, wy1));
            const V2 gc{227, H - 48.5f}, gh{156, 18};
            cv.fillSolid([&](V2 p) { return sdRoundBox(p, gc, gh, gh.y); }, Col{0.05f, 0.05f, 0.07f, 1});
            cv.fillSolid([&](V2 p) { return std::fabs(sdRoundBox(p, gc, gh, gh.y)) - 0.9f; }, withAlpha(lighten(c, 0.35f), 0.8f));
            capArea = {W * 0.78f, H * 0.1f, W * 0.97f, H * 0.9f};
        }
    } else if (shape == "tile") {
        glossyRoundBox(cv, {2, 2, W - 2, H - 2}, m * 0.16f, c, std::max(2.f, m * 0.03f));
        if (param == "lock") drawPadlock(cv, {W * 0.28f, H * 0.2f, W * 0.72f, H * 0.72f}, Col{0.95f, 0.75f, 0.2f, 1});
        if (param == "stars") {  // a dark well under the gold stars (x 0.12 .. 0.85 w, 0.31 h up)
            const V2 wc{W * 0.485f, H * 0.69f}, wh{W * 0.37f, H * 0.135f};
            cv.fillSolid([&](V2 p) { return sdRoundBox(p, wc, wh + V2{1.5f, 1.5f}, wh.y); }, darken(c, 0.85f));
            cv.fill([&](V2 p) { return sdRoundBox(p, wc, wh, wh.y); }, gradient(darken(c, 0.7f), 0.f, 0.15f, wc.y - wh.y, wc.y + wh.y));
        }
        if (param == "done") {  // a green tick in the lower right corner, clear of the number
            const Col tick{0.15f, 0.6f, 0.2f, 1};
            const V2 a{W * 0.72f, H * 0.8f}, b{W * 0.78f, H * 0.86f}, e{W * 0.88f, H * 0.72f};
            auto tickSdf = [&](V2 p) { return std::min(sdSegment(p, a, b, m * 0.03f), sdSegment(p, b, e, m * 0.03f)); };
            cv.fillSolid([&](V2 p) { return tickSdf(p) - m * 0.02f; }, kWhite);
            cv.fillSolid(tickSdf, tick);
        }
        if (param == "current") {  // a thick bright ring: the level to play next
            const Col ring{1.f, 0.45f, 0.f, 1};
            cv.fillSolid([&](V2 p) { return std::fabs(sdRoundBox(p, C, V2{W / 2 - 6, H / 2 - 6}, m * 0.14f)) - m * 0.035f; },
                         ring);
        }
        capArea = {W * 0.12f, H * 0.12f, W * 0.88f, H * 0.82f};
    } else if (shape == "cell") {
        cv.fillSolid([](V2) { return -1.f; }, c);
        // "select": a pale fill that keeps a red digit readable, marked by a dark frame.
        const bool select = param == "select";
        const float edge = select ? std::max(4.f, m * 0.07f) : 2.f;
        cv.fillSolid([&](V2 p) { return -sdRoundBox(p, C, V2{W / 2 - edge, H / 2 - edge}, 0); },
                     select ? Col{0.09f, 0.27f, 0.55f, 1} : darken(c, 0.35f));
    } else if (shape == "circle" || shape == "icon" || shape == "play") {
        // The shadow sits 0.06 r below the circle; both stay inside the picture.
        const float r = (m / 2 - 1.5f) / 1.06f;
        cv.fillSolid([&](V2 p) { return sdCircle(p, C + V2{0, r * 0.06f}, r); }, withAlpha(darken(c, 0.55f), c.a));
        cv.fill([&](V2 p) { return sdCircle(p, C - V2{0, r * 0.03f}, r * 0.97f); }, gradient(c, 0.25f, 0.15f, 0, H));
        cv.fillSolid([&](V2 p) { const float d = sdCircle(p, C - V2{0, r * 0.03f}, r * 0.97f); return std::max(d, -d - std::max(2.f, r * 0.07f)); },
                     darken(c, 0.45f));
        cv.fillSolid([&](V2 p) { return sdEllipse(p, C - V2{0, r * 0.45f}, V2{r * 0.62f, r * 0.32f}); }, Col{1, 1, 1, 0.2f});
        capArea = {W / 2 - r * 0.72f, H / 2 - r * 0.62f, W / 2 + r * 0.72f, H / 2 + r * 0.62f};
        if (shape == "play") {
            const std::vector<V2> tri = {{W * 0.40f, H * 0.30f}, {W * 0.72f, H * 0.50f}, {W * 0.40f, H * 0.70f}};
            cv.fillSolid([&](V2 p) { return sdPolygon(p, tri) - 1.f; }, kWhite);
        }
        if (shape == "icon") {
            const float e = r * 0.62f;
            if (param == "balls") {
                drawBall(cv, C + V2{-e * 0.55f, e * 0.35f}, e * 0.5f, Col{0.9f, 0.2f, 0.2f, 1}, "");
                drawBall(cv, C + V2{e * 0.55f, e * 0.35f}, e * 0.5f, Col{0.15f, 0.4f, 0.85f, 1}, "");
                drawBall(cv, C + V2{0, -e * 0.5f}, e * 0.5f, Col{0.98f, 0.85f, 0.2f, 1}, "");
            } else if (param == "grid") {
                cv.fillSolid([&](V2 p) { return sdRoundBox(p, C, V2{e, e}, 4); }, kWhite);
                for (int k = 0; k <= 3; ++k) {
                    const float o = -e + 2 * e * static_cast<float>(k) / 3;
                    cv.fillSolid([&](V2 p) { return sdSegment(p, C + V2{o, -e}, C + V2{o, e}, 1.5f); }, kInk);
                    cv.fillSolid([&](V2 p) { return sdSegment(p, C + V2{-e, o}, C + V2{e, o}, 1.5f); }, kInk);
                }
            } else if (param == "tiles") {
                for (int k = 0; k < 4; ++k) {
                    if (k == 3) continue;  // the blank
                    const float ox = (k % 2 ? 0.5f : -0.5f) * e, oy = (k / 2 ? 0.5f : -0.5f) * e;
                    glossyRoundBox(cv, {C.x + ox - e * 0.45f, C.y + oy - e * 0.45f, C.x + ox + e * 0.45f, C.y + oy + e * 0.45f},
                                   e * 0.12f, Col{0.85f, 0.62f, 0.36f, 1}, 1.5f);
                }
            } else if (param == "blocks") {
                drawWood(cv, {C.x - e, C.y - e * 0.9f, C.x + e * 0.1f, C.y - e * 0.3f}, 4, Col{0.8f, 0.6f, 0.35f, 1}, true);
                drawWood(cv, {C.x + e * 0.3f, C.y - e * 0.9f, C.x + e * 0.85f, C.y + e * 0.9f}, 4, Col{0.8f, 0.6f, 0.35f, 1}, false);
                drawWood(cv, {C.x - e, C.y - e * 0.1f, C.x + e * 0.1f, C.y + e * 0.5f}, 4, Col{0.85f, 0.2f, 0.15f, 1}, true);
            }
        }
        if (param == "off") {
            cv.fillSolid([&](V2 p) { return sdSegment(p, C + V2{-r * 0.62f, -r * 0.62f}, C + V2{r * 0.62f, r * 0.62f}, r * 0.09f); },
                         Col{0.85f, 0.1f, 0.1f, 0.9f});
        }
    } else if (shape == "ball") {
        drawBall(cv, C, m / 2 - 1.5f, c, param);
        capArea = {W * 0.25f, H * 0.28f, W * 0.75f, H * 0.72f};
    } else if (shape == "tube") {
        // Open glass tube: the balls behind it show through.
        const float wall = std::max(3.f, W * 0.05f);
        const float x0 = W * 0.09f, x1 = W * 0.91f;
        const float halfW = (x1 - x0) / 2;
        // The body runs from above the picture down to its bottom, so only the bottom is rounded.
        const V2 bodyC{W / 2, (H - 2 - H * 0.5f) / 2};
        const V2 bodyHalf{halfW, (H - 2 + H * 0.5f) / 2};
        auto body = [&](V2 p) { return sdRoundBox(p, bodyC, bodyHalf, halfW); };
        cv.fillSolid(body, withAlpha(lighten(c, 0.5f), 0.16f));
        cv.fillSolid([&](V2 p) { const float d = body(p); return std::max(d, -d - wall); }, withAlpha(darken(c, 0.2f), 0.9f));
        cv.fillSolid([&](V2 p) { return sdSegment(p, V2{x0 + wall * 2.2f, H * 0.12f}, V2{x0 + wall * 2.2f, H * 0.8f}, wall * 0.45f); },
                     Col{1, 1, 1, 0.35f});
        const float rimH = std::max(8.f, H * 0.045f);
        glossyRoundBox(cv, {1, 0, W - 1, rimH + 2}, rimH * 0.45f, c, 1.5f);
    } else if (shape == "block") {
        // The key block is told by its colour alone: the exit arrow and the tutorial's cue
        // already point the way.
        drawWood(cv, {2, 2, W - 2, H - 2}, m * 0.16f, c, W >= H);
    } else if (shape == "glow") {
        const float margin = std::max(4.f, m * 0.06f);
        const float r = m * 0.16f;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const V2 p{x + 0.5f, y + 0.5f};
                const float d = sdRoundBox(p, C, V2{W / 2 - margin, H / 2 - margin}, r);
                const float a = std::clamp(1.f - std::fabs(d) / margin, 0.f, 1.f);
                if (a > 0) cv.blend(x, y, c, a * a);
            }
    } else if (shape == "halo") {
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const float dx = (x + 0.5f - C.x) / (W / 2), dy = (y + 0.5f - C.y) / (H / 2);
                const float k = 1.f - std::sqrt(dx * dx + dy * dy);
                if (k > 0) cv.blend(x, y, c, std::pow(k, 1.4f));
            }
    } else if (shape == "rays") {
        const int n = 12;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const float dx = (x + 0.5f - C.x) / (W / 2), dy = (y + 0.5f - C.y) / (H / 2);
                const float rr = std::sqrt(dx * dx + dy * dy);
                if (rr >= 1) continue;
                const float a = std::atan2(dy, dx) / (2 * kPi) * static_cast<float>(n);
                const bool lit = fract(a) < 0.5f;
                const float k = (lit ? 0.75f : 0.12f) * (1.f - rr) + 0.3f * std::max(0.f, 1.f - rr * 3.f);
                cv.blend(x, y, c, std::min(1.f, k));
            }
    } else if (shape == "star") {
        drawStar(cv, C + V2{0, m * 0.04f}, m / 2 - 2, c, param != "bare");
        capArea = {W * 0.3f, H * 0.35f, W * 0.7f, H * 0.7f};
    } else if (shape == "lock") {
        if (param == "video") {  // locked, a video opens it: the padlock with a play badge
            drawPadlock(cv, {0, 0, W * 0.82f, H * 0.86f}, c);
            const V2 bc{W * 0.72f, H * 0.72f};
            const float br = m * 0.24f;
            cv.fillSolid([&](V2 p) { return sdCircle(p, bc, br + 2); }, kWhite);
            cv.fill([&](V2 p) { return sdCircle(p, bc, br); }, gradient(Col{0.88f, 0.27f, 0.23f, 1}, 0.2f, 0.15f, bc.y - br, bc.y + br));
            const std::vector<V2> tri = {{bc.x - br * 0.35f, bc.y - br * 0.5f}, {bc.x + br * 0.55f, bc.y}, {bc.x - br * 0.35f, bc.y + br * 0.5f}};
            cv.fillSolid([&](V2 p) { return sdPolygon(p, tri); }, kWhite);
        } else {
            drawPadlock(cv, whole, c);
        }
    } else if (shape == "hand") {
        // Index finger pointing up; its tip sits near (0.4, 0.85) of the picture (y up).
        const float tipX = W * 0.40f;
        auto hand = [&](V2 p) {
            float d = sdSegment(p, V2{tipX, H * 0.12f}, V2{tipX, H * 0.55f}, W * 0.095f);
            d = std::min(d, sdRoundBox(p, V2{W * 0.58f, H * 0.70f}, V2{W * 0.27f, H * 0.22f}, W * 0.14f));
            for (int k = 0; k < 3; ++k) {
                const float fx = W * (0.55f + 0.13f * static_cast<float>(k));
                d = std::min(d, sdSegment(p, V2{fx, H * 0.48f}, V2{fx, H * 0.62f}, W * 0.075f));
            }
            d = std::min(d, sdSegment(p, V2{W * 0.33f, H * 0.66f}, V2{W * 0.17f, H * 0.52f}, W * 0.075f));
            return d;
        };
        cv.fillSolid([&](V2 p) { return hand(p) - std::max(2.f, W * 0.03f); }, Col{0.25f, 0.15f, 0.1f, 1});
        cv.fill(hand, gradient(c, 0.15f, 0.1f, 0, H));
    } else if (shape == "arrow") {
        drawArrow(cv, {2, 2, W - 2, H - 2}, param.empty() ? "right" : param, c);
    } else if (shape == "crown") {
        const std::vector<V2> pts = {{W * 0.10f, H * 0.88f}, {W * 0.90f, H * 0.88f}, {W * 0.96f, H * 0.26f},
                                     {W * 0.72f, H * 0.55f}, {W * 0.50f, H * 0.12f}, {W * 0.28f, H * 0.55f},
                                     {W * 0.04f, H * 0.26f}};
        cv.fillSolid([&](V2 p) { return sdPolygon(p, pts) - 2.5f; }, darken(c, 0.5f));
        cv.fill([&](V2 p) { return sdPolygon(p, pts); }, gradient(c, 0.3f, 0.15f, 0, H));
        for (V2 j : {V2{W * 0.96f, H * 0.26f}, V2{W * 0.5f, H * 0.12f}, V2{W * 0.04f, H * 0.26f}})
            cv.fillSolid([&](V2 p) { return sdCircle(p, j, m * 0.07f); }, Col{0.85f, 0.15f, 0.2f, 1});
    } else if (shape == "text") {
        capArea = {W * 0.02f, H * 0.04f, W * 0.98f, H * 0.96f};
        Col fill = c, outline = luminance(c) > 0.5f ? Col{0.2f, 0.12f, 0.06f, 0.95f} : Col{1, 1, 1, 0.9f};
        for (const CaptionPart& part : splitCaption(s.caption))
            text.draw(cv, part.lines, capArea.x0, capArea.y0, capArea.x1, capArea.y1, 0, fill, outline);
        return;
    } else if (shape == "cells") {
        const int n = std::max(1, std::atoi(param.c_str()));
        cv.fillSolid([&](V2 p) { return sdRoundBox(p, C, V2{W / 2, H / 2}, m * 0.02f); }, darken(c, 0.45f));
        const float cw = (W - 4) / static_cast<float>(n), ch = (H - 4) / static_cast<float>(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const Col cc = ((i + j) % 2) ? c : lighten(c, 0.08f);
                const V2 cc0{2 + cw * (static_cast<float>(j) + 0.5f), 2 + ch * (static_cast<float>(i) + 0.5f)};
                cv.fill([&](V2 p) { return sdRoundBox(p, cc0, V2{cw / 2 - 4, ch / 2 - 4}, std::min(cw, ch) * 0.1f); },
                        gradient(cc, 0.05f, 0.12f, cc0.y - ch / 2, cc0.y + ch / 2));
            }
    } else if (shape == "sudoku" && param == "sample") {
        // An example grid: a pale board, some digits of a solved grid, thin cell lines and thick
        // lines around the 3 x 3 boxes.
        cv.fillSolid([](V2) { return -1.f; }, c);
        const Col line{0.29f, 0.23f, 0.20f, 1}, digit{0.35f, 0.2f, 0.12f, 1};
        const float cw = (W - 6) / 9.f, ch = (H - 6) / 9.f;
        for (int r = 0; r < 9; ++r)
            for (int col = 0; col < 9; ++col) {
                if ((r * 4 + col * 7 + (r * col) % 5) % 9 > 3) continue;  // about half the cells, every digit
                const int d = (r * 3 + r / 3 + col) % 9 + 1;
                const float x0 = 3 + cw * static_cast<float>(col), y0 = 3 + ch * static_cast<float>(r);
                text.draw(cv, {std::to_string(d)}, x0 + cw * 0.18f, y0 + ch * 0.14f, x0 + cw * 0.82f, y0 + ch * 0.86f, 0,
                          digit, Col{0, 0, 0, 0});
            }
        for (int k = 0; k <= 9; ++k) {
            const float t = (k % 3 == 0) ? 3.f : 0.8f;
            const float ox = 3 + cw * static_cast<float>(k), oy = 3 + ch * static_cast<float>(k);
            cv.fillSolid([&](V2 p) { return std::fabs(p.x - ox) - t; }, line);
            cv.fillSolid([&](V2 p) { return std::fabs(p.y - oy) - t; }, line);
        }
    } else if (shape == "sudoku") {
        for (int k = 0; k <= 9; ++k) {
            const float o = 2 + (W - 4) * static_cast<float>(k) / 9.f;
            const float oy = 2 + (H - 4) * static_cast<float>(k) / 9.f;
            const float t = (k % 3 == 0) ? 2.5f : 1.0f;
            cv.fillSolid([&](V2 p) { return std::fabs(p.x - o) - t; }, c);
            cv.fillSolid([&](V2 p) { return std::fabs(p.y - oy) - t; }, c);
        }
    } else if (shape == "progress") {
        const float r = std::min(W, H) / 2 - 1;
        auto body = [&](V2 p) { return sdRoundBox(p, C, V2{W / 2 - 1, H / 2 - 1}, r); };
        cv.fill(body, [&](V2 p) {
            const Col base = mix(lighten(c, 0.25f), darken(c, 0.15f), p.y / H);
            return fract((p.x + p.y) / 24.f) < 0.5f ? lighten(base, 0.12f) : base;
        });
        cv.fillSolid([&](V2 p) { const float d = body(p); return std::max(d, -d - 2.f); }, darken(c, 0.4f));
    } else if (shape == "stamp") {
        const float t = std::max(3.f, m * 0.06f);
        auto body = [&](V2 p) { return sdRoundBox(p, C, V2{W / 2 - t, H / 2 - t}, m * 0.2f); };
        cv.fillSolid(body, withAlpha(c, 0.18f));
        cv.fillSolid([&](V2 p) { return std::fabs(body(p)) - t * 0.5f; }, c);
        cv.fillSolid([&](V2 p) { return std::fabs(body(p) + t * 1.6f) - 1.f; }, c);
        capArea = {W * 0.14f, H * 0.2f, W * 0.86f, H * 0.8f};
        const Col outline{1, 1, 1, 0.8f};
        for (const CaptionPart& part : splitCaption(s.caption))
            text.draw(cv, part.lines, capArea.x0, capArea.y0, capArea.x1, capArea.y1, 0, c, outline);
        return;
    } else if (shape == "preview") {
        // Theme item: a ball-set sample ("ball-ring") or a skin sample ("skin-dots").
        const auto dash = param.find('-');
        const std::string kind = param.substr(0, dash);
        const std::string variant = dash == std::string::npos ? "" : param.substr(dash + 1);
        if (kind == "skin") {
            drawBackground(cv, {4, 4, W - 4, H - 4}, c, variant, m * 0.08f);
            const float tw = W * 0.16f, th = H * 0.42f;
            for (int k = -1; k <= 1; k += 2) {
                const float tx = W / 2 + static_cast<float>(k) * W * 0.16f;
                cv.fillSolid([&](V2 p) { return std::fabs(sdRoundBox(p, V2{tx, H * 0.42f}, V2{tw / 2, th / 2}, tw / 2)) - 2.f; },
                             Col{1, 1, 1, 0.85f});
            }
        } else {
            glossyRoundBox(cv, {4, 4, W - 4, H - 4}, m * 0.08f, c, 2.5f);
            const float r = W * 0.13f;
            const Col cols[3] = {{0.9f, 0.22f, 0.21f, 1}, {0.12f, 0.39f, 0.84f, 1}, {0.18f, 0.62f, 0.24f, 1}};
            for (int k = 0; k < 3; ++k)
                drawBall(cv, V2{W * (0.25f + 0.25f * static_cast<float>(k)), H * 0.42f}, r, cols[k], variant == "plain" ? "" : variant);
        }
        // The item's name ("Ball 2", yellow, or "Use", white) sits 36 above the bottom: a dark
        // band behind it keeps it readable on any card.
        const float bandTop = H - 68, bandBottom = H - 7;
        cv.fillSolid([&](V2 p) { return sdRoundBox(p, V2{W / 2, (bandTop + bandBottom) / 2}, V2{W / 2 - 7, (bandBottom - bandTop) / 2}, m * 0.06f); },
                     Col{0.09f, 0.08f, 0.14f, 0.9f});
    } else if (shape == "gate") {
        cv.fill([&](V2 p) { return sdRoundBox(p, C, V2{W / 2 - 1, H / 2 - 1}, m * 0.12f); }, gradient(darken(c, 0.3f), 0.1f, 0.3f, 0, H));
        for (int k = 0; k < 3; ++k) {
            const float x = W * (0.18f + 0.12f * static_cast<float>(k));
            cv.fillSolid([&](V2 p) { return std::min(sdSegment(p, V2{x, H * 0.32f}, V2{x + W * 0.07f, H * 0.5f}, 2.5f),
                                                     sdSegment(p, V2{x + W * 0.07f, H * 0.5f}, V2{x, H * 0.68f}, 2.5f)); },
                         withAlpha(lighten(c, 0.5f), 0.8f));
        }
    } else if (shape == "ring") {
        const float r = m / 2 - m * 0.08f;
        cv.fillSolid([&](V2 p) { return std::fabs(sdCircle(p, C, r)) - m * 0.06f; }, c);
        cv.fillSolid([&](V2 p) { return std::fabs(sdCircle(p, C, r)) - m * 0.02f; }, lighten(c, 0.5f));
    }

    if (!s.caption.empty()) drawCaptionParts(cv, text, s.caption, capArea, capBg);
}

}  // namespace assetgen
