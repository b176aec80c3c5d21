#pragma once
// A small RGBA drawing surface for the placeholder art. Shapes are given as signed distance
// functions in pixel units (negative inside), so edges come out anti-aliased from one
// evaluation per pixel. Coordinates: pixel centres at (x + 0.5, y + 0.5), y downwards.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "manifest.h"

namespace assetgen {

struct Col {
    float r = 0, g = 0, b = 0, a = 1;  // straight alpha, 0..1
};

inline Col toCol(Rgba c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
inline Col mix(Col a, Col b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Col lighten(Col c, float t) { return mix(c, Col{1, 1, 1, c.a}, t); }
inline Col darken(Col c, float t) { return mix(c, Col{0, 0, 0, c.a}, t); }
inline Col withAlpha(Col c, float a) { return {c.r, c.g, c.b, a}; }
inline float luminance(Col c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float len(V2 a) { return std::sqrt(dot(a, a)); }

// Signed distances.
inline float sdCircle(V2 p, V2 c, float r) { return len(p - c) - r; }
inline float sdRoundBox(V2 p, V2 c, V2 half, float r) {
    r = std::min({r, half.x, half.y});
    const V2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    const V2 qm{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return len(qm) + std::min(std::max(q.x, q.y), 0.f) - r;
}
inline float sdSegment(V2 p, V2 a, V2 b, float r) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.f, 1.f);
    return len(pa - ba * h) - r;
}
inline float sdEllipse(V2 p, V2 c, V2 radii) {  // approximate, good enough for soft shapes
    const V2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    const float k = len(q);
    return (k - 1.f) * std::min(radii.x, radii.y);
}
float sdPolygon(V2 p, const std::vector<V2>& v);

// Regular star with `points` tips, first tip pointing up.
std::vector<V2> starPoints(V2 c, float outer, float inner, int points);

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0.f) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over with the given coverage (0..1).
    void blend(int x, int y, Col c, float coverage) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        const float a = std::clamp(c.a * coverage, 0.f, 1.f);
        if (a <= 0) return;
        float* d = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        d[0] = c.r * a + d[0] * (1 - a);
        d[1] = c.g * a + d[1] * (1 - a);
        d[2] = c.b * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
    }

    // Fills the region where sdf < 0 with paint(p), within the box [x0, x1) x [y0, y1).
    template <typename Sdf, typename Paint>
    void fill(Sdf sdf, Paint paint, float x0 = -1e9f, float y0 = -1e9f, float x1 = 1e9f, float y1 = 1e9f) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)) + 1);
        const int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)) + 1);
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                const V2 p{x + 0.5f, y + 0.5f};
                const float d = sdf(p);
                const float cov = std::clamp(0.5f - d, 0.f, 1.f);
                if (cov > 0) blend(x, y, paint(p), cov);
            }
        }
    }
    template <typename Sdf>
    void fillSolid(Sdf sdf, Col c, float x0 = -1e9f, float y0 = -1e9f, float x1 = 1e9f, float y1 = 1e9f) {
        fill(sdf, [c](V2) { return c; }, x0, y0, x1, y1);
    }
    // A band of the given width along the outline of sdf (centred on it).
    template <typename Sdf>
    void stroke(Sdf sdf, float width, Col c) {
        fillSolid([&](V2 p) { return std::fabs(sdf(p)) - width * 0.5f; }, c);
    }

    // Straight-alpha RGBA8, row after row.
    std::vector<std::uint8_t> rgba8() const;

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace assetgen
