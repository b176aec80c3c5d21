#pragma once
// Draws one manifest picture: its shape, colour and caption.
#include "canvas.h"
#include "manifest.h"
#include "text.h"

namespace assetgen {

void drawPicture(const PictureSpec& entry, Canvas& canvas, TextRenderer& text);

}  // namespace assetgen
