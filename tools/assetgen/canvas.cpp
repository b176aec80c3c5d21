#include "canvas.h"

namespace assetgen {

float sdPolygon(V2 p, const std::vector<V2>& v) {
    const std::size_t n = v.size();
    if (n < 3) return 1e9f;
    float d = dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const V2 e = v[j] - v[i];
        const V2 w = p - v[i];
        const float t = std::clamp(dot(w, e) / std::max(dot(e, e), 1e-6f), 0.f, 1.f);
        const V2 b = w - e * t;
        d = std::min(d, dot(b, b));
        // Winding test: flip the sign each time an edge crosses the horizontal through p.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<V2> starPoints(V2 c, float outer, float inner, int points) {
    std::vector<V2> v;
    const float pi = 3.14159265f;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = -pi / 2 + static_cast<float>(i) * pi / static_cast<float>(points);
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w_) * h_ * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w_) * h_; ++i) {
        const float a = px_[i * 4 + 3];
        auto chan = [&](float premul) {
            const float straight = a > 0 ? premul / a : 0.f;
            return static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.f, 1.f) * 255.f));
        };
        out[i * 4 + 0] = chan(px_[i * 4 + 0]);
        out[i * 4 + 1] = chan(px_[i * 4 + 1]);
        out[i * 4 + 2] = chan(px_[i * 4 + 2]);
        out[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
    }
    return out;
}

}  // namespace assetgen
