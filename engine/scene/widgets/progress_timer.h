#pragma once
// A progress bar drawn from a sprite: only part of the sprite's picture shows.
//
// Bar geometry, in fractions of the picture (0..1 on each axis), for a percentage p
// (0..100, a = p / 100), a midpoint m and a bar change rate r:
//     shown width  w = 1 - r.x * (1 - a)        shown height h = 1 - r.y * (1 - a)
//     left  = m.x * (1 - w)                      bottom = m.y * (1 - h)
// so a rate of 1 on an axis makes that axis grow with the percentage and 0 keeps it whole,
// and the midpoint says where the growth starts: midpoint (0, 0.5) with rate (1, 0) fills
// from the left, (0.5, 0) with (0, 1) from the bottom up. getVisibleFraction() gives that
// rectangle (also the texture coordinates to draw), getVisibleRect() the same in the
// timer's space. The renderer draws the sprite's picture over that part only, with the
// timer's opacity and colour.
//
// The sprite is the timer's own (retained, not in the node tree); the timer's content size
// is the sprite's and its anchor the centre. Defaults: bar type, midpoint (0.5, 0.5), change
// rate (1, 1), percentage 0.
#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    static ProgressTimer* create(Sprite* sprite);
    const char* typeName() const override { return "ProgressTimer"; }
    ProgressTimer();
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    // Clamped to 0..100; a value that is not a number counts as 0 (with a log line).
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    // Each coordinate clamped to 0..1.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }

    Rect getVisibleFraction() const;
    Rect getVisibleRect() const;

    // Also passed to the sprite, so the two never disagree.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(Color3B color) override;

protected:
    ~ProgressTimer() override;

private:
    Type type_ = Type::Bar;
    Sprite* sprite_ = nullptr;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.f, 1.f};
};

// Moves a progress timer's percentage from its value at the start to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo(float duration, float from, float to, bool fromStart)
        : ActionInterval(duration), from_(from), to_(to), fromStart_(fromStart) {}
    ProgressTimer* timer_ = nullptr;
    float from_, to_;
    bool fromStart_;  // read `from` off the timer at the start
};

// Moves a progress timer's percentage from `from` to `to`.
class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float from, float to);

protected:
    using ProgressTo::ProgressTo;
};

}  // namespace eng
