#include "engine/scene/label.h"

#include <algorithm>

namespace eng {

namespace {
Label::Measurer& measurer() {
    static auto* m = new Label::Measurer;
    return *m;
}
}  // namespace

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                     TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label;
    label->text_ = text;
    label->font_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->relayout();
    label->autorelease();
    return label;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

void Label::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontFile(const std::string& fontFile) {
    font_ = fontFile;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void Label::setMeasurer(Measurer m) { measurer() = std::move(m); }

Size Label::estimateSize(const std::string& text, float fontSize) {
    std::size_t longest = 0, current = 0, lines = 1;
    for (unsigned char c : text) {
        if (c == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {  // count UTF-8 code points, not bytes
            ++current;
        }
    }
    longest = std::max(longest, current);
    return {0.55f * fontSize * static_cast<float>(longest), 1.2f * fontSize * static_cast<float>(lines)};
}

void Label::relayout() {
    if (dimensions_.width > 0 && dimensions_.height > 0) {
        setContentSize(dimensions_);
        return;
    }
    Size size = measurer() ? measurer()(*this) : estimateSize(text_, fontSize_);
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    setContentSize(size);
}

}  // namespace eng
