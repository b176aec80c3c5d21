#pragma once
// A picture. Its content size is the picture's size from the asset catalog; an unknown
// picture gets 100 x 100 and one log line "missing picture NAME" per name, and the sprite
// works as any other. The anchor is the centre.
#include <string>

#include "engine/scene/node.h"

namespace eng {

class Sprite : public Node {
public:
    static Sprite* create(const std::string& pictureName);
    static Sprite* create();  // no picture, size 0 x 0
    const char* typeName() const override { return "Sprite"; }
    Sprite();

    bool initWithPicture(const std::string& pictureName);
    // Changes the picture and the content size with it.
    void setPicture(const std::string& pictureName);
    const std::string& pictureName() const { return picture_; }
    bool isPictureMissing() const { return missing_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Forgets which missing pictures were already logged (tests).
    static void resetMissingLog();

private:
    std::string picture_;
    bool missing_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
