#pragma once
// Text through SDL2_ttf: fonts opened once per file and pixel size, text rasterised as white
// (the renderer tints it with the label's colour), and the label measurer that gives labels
// their real size instead of the built-in estimate.
//
// Engine thread only. A font file that cannot be opened falls back to DejaVu Sans, with one
// log line; when even that fails, text has no pixels (still one log line).
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/label.h"

struct SDL_Surface;

namespace eng::render {

// Starts SDL2_ttf once; false (and a log line) when it cannot start.
bool initText();

struct TextRequest {
    std::string fontFile;   // a path (AssetCatalog::fontFile)
    int pixelSize = 12;     // em size in pixels
    std::string text;
    int wrapWidth = 0;      // pixels; 0: break only at '\n'
    TextHAlignment align = TextHAlignment::Center;  // of lines inside a block of several
};

// White text with alpha; the caller frees the surface. Null for empty text or no font.
SDL_Surface* rasterizeText(const TextRequest& request);

// Size of the text in pixels at the request's size (the size rasterizeText gives). Empty
// text is zero wide and one line high.
Size measureText(const TextRequest& request);

// The file a label's font name draws with.
std::string labelFontPath(const std::string& fontName);

// Label sizes from the real fonts (in design units: the font size is the em size).
void installLabelMeasurer();
void removeLabelMeasurer();

}  // namespace eng::render
