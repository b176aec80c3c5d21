#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/base/log.h"
#include "engine/platform/asset_catalog.h"

namespace eng::render {

namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMaxPixelSize = 1024;

// Fonts stay open for the life of the process: labels ask for the same few over and over.
std::map<std::pair<std::string, int>, TTF_Font*>& fonts() {
    static auto* m = new std::map<std::pair<std::string, int>, TTF_Font*>;
    return *m;
}

void logOnce(const std::string& key, const std::string& line) {
    static auto* seen = new std::set<std::string>;
    if (seen->insert(key).second) log("%s", line.c_str());
}

TTF_Font* openFont(const std::string& path, int pixelSize) {
    if (!initText()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const auto key = std::make_pair(path, pixelSize);
    auto it = fonts().find(key);
    if (it != fonts().end()) return it->second;
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        logOnce("font:" + path, "text: cannot open font " + (path.empty() ? std::string("(none)") : path) + ": " +
                                     SDL_GetError() + "; using DejaVu Sans");
        if (path != kFallbackFont) font = TTF_OpenFont(kFallbackFont, pixelSize);
        if (!font) logOnce("font:fallback", std::string("text: cannot open ") + kFallbackFont + "; text is not drawn");
    }
    fonts()[key] = font;
    return font;
}

bool isSingleLine(const TextRequest& r) { return r.wrapWidth <= 0 && r.text.find('\n') == std::string::npos; }

int wrappedAlign(TextHAlignment a) {
    switch (a) {
    case TextHAlignment::Left: return TTF_WRAPPED_ALIGN_LEFT;
    case TextHAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case TextHAlignment::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

bool initText() {
    static const bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        log("text: SDL_ttf does not start: %s", SDL_GetError());
        return false;
    }();
    return ok;
}

SDL_Surface* rasterizeText(const TextRequest& r) {
    if (r.text.empty()) return nullptr;
    TTF_Font* font = openFont(r.fontFile, r.pixelSize);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, wrappedAlign(r.align));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, r.text.c_str(), white,
                                                    static_cast<Uint32>(std::max(0, r.wrapWidth)));
    if (!s) logOnce("render:" + r.text, "text: cannot draw \"" + r.text + "\": " + SDL_GetError());
    return s;
}

Size measureText(const TextRequest& r) {
    TTF_Font* font = openFont(r.fontFile, r.pixelSize);
    if (!font) return Label::estimateSize(r.text, static_cast<float>(r.pixelSize));
    if (r.text.empty()) return {0.f, static_cast<float>(TTF_FontHeight(font))};
    if (isSingleLine(r)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, r.text.c_str(), &w, &h) == 0) return {static_cast<float>(w), static_cast<float>(h)};
    }
    // Several lines: the rasterised block is the measure, so the two can never disagree.
    SDL_Surface* s = rasterizeText(r);
    if (!s) return Label::estimateSize(r.text, static_cast<float>(r.pixelSize));
    const Size size(static_cast<float>(s->w), static_cast<float>(s->h));
    SDL_FreeSurface(s);
    return size;
}

std::string labelFontPath(const std::string& fontName) { return AssetCatalog::shared().fontFile(fontName); }

void installLabelMeasurer() {
    Label::setMeasurer([](const Label& label) {
        const float fontSize = label.getFontSize();
        if (!(fontSize > 0.f)) return Label::estimateSize(label.getText(), fontSize);
        // Measured at a whole pixel size, then scaled to the exact font size.
        const int px = std::clamp(static_cast<int>(std::lround(fontSize)), 1, kMaxPixelSize);
        const float k = fontSize / static_cast<float>(px);
        TextRequest r;
        r.fontFile = labelFontPath(label.getFontFile());
        r.pixelSize = px;
        r.text = label.getText();
        r.align = label.getHorizontalAlignment();
        const float wrap = label.getDimensions().width;
        if (wrap > 0.f) r.wrapWidth = std::max(1, static_cast<int>(std::lround(wrap / k)));
        const Size s = measureText(r);
        return Size(s.width * k, s.height * k);
    });
}

void removeLabelMeasurer() { Label::setMeasurer({}); }

}  // namespace eng::render
