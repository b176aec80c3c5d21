#pragma once
// Captions drawn with SDL_ttf into a Canvas.
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace assetgen {

class TextRenderer {
public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False (and captions are skipped) when SDL_ttf or the font cannot be opened.
    bool open(const std::string& fontPath);
    bool ready() const { return ready_; }

    // Draws the lines centred in the box (x0, y0)-(x1, y1), y downwards, at the largest size
    // whose block fits, with line height at most maxLineHeight (0: no limit). An outline of
    // the given colour is drawn when its alpha is above 0.
    void draw(Canvas& canvas, const std::vector<std::string>& lines, float x0, float y0, float x1, float y1,
              float maxLineHeight, Col fill, Col outline);

private:
    TTF_Font* font(int size);
    bool ready_ = false;
    bool initialisedTtf_ = false;
    std::string path_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace assetgen
