#pragma once
// Actions that move a node property from its value at the start to an end
// value over a duration, linearly. Opacity in 0..255, scale as factors,
// positions in the parent's space (design units), angles in degrees
// clockwise. Each factory returns an autoreleased action.
#include <cstdint>

#include "engine/action/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

class FadeTo : public FiniteTimeAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;

protected:
    FadeTo(float duration, std::uint8_t opacity) : FiniteTimeAction(duration), to_(opacity) {}
    void update(float progress) override;

    std::uint8_t from_ = 0;
    std::uint8_t to_;
};

// From fully transparent to opaque, whatever the opacity was.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override;

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// From opaque to fully transparent, whatever the opacity was.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override { return FadeIn::create(getDuration()); }

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    ScaleTo(float duration, float sx, float sy)
        : FiniteTimeAction(duration), endX_(sx), endY_(sy) {}
    void update(float progress) override;

    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    // By the reciprocal factors; null when a factor is 0.
    FiniteTimeAction* reverse() const override;

protected:
    ScaleBy(float duration, float fx, float fy)
        : ScaleTo(duration, fx, fy), factorX_(fx), factorY_(fy) {}

private:
    float factorX_, factorY_;
};

class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

protected:
    MoveTo(float duration, Vec2 end) : FiniteTimeAction(duration), end_(end) {}
    void update(float progress) override;

    Vec2 start_;
    Vec2 end_;
};

// Moves by `delta` from the position at the start.
class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override { return create(getDuration(), -delta_); }

protected:
    MoveBy(float duration, Vec2 delta) : MoveTo(duration, delta), delta_(delta) {}

private:
    Vec2 delta_;
};

// Turns to an absolute angle along the shorter way round (the start angle
// taken modulo 360).
class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;

protected:
    RotateTo(float duration, float degrees) : FiniteTimeAction(duration), end_(degrees) {}
    void update(float progress) override;

    float start_ = 0;
    float delta_ = 0;

private:
    float end_;
};

// Adds `degrees` to the angle at the start.
class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override { return create(getDuration(), -by_); }

protected:
    RotateBy(float duration, float degrees) : RotateTo(duration, degrees), by_(degrees) {}

private:
    float by_;
};

// Toggles visibility `times` times over the duration (hidden during the first
// half of each blink); restores the visibility it found when it ends.
class Blink : public FiniteTimeAction {
public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    FiniteTimeAction* reverse() const override { return create(getDuration(), times_); }

protected:
    Blink(float duration, unsigned times) : FiniteTimeAction(duration), times_(times) {}
    void update(float progress) override;

private:
    unsigned times_;
    bool originallyVisible_ = true;
};

}  // namespace engine
