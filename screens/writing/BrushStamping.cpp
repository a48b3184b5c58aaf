#include "screens/writing/BrushStamping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/runtime/Director.h"

engine::RenderTexture* createBrushCanvas(engine::Node* screen) {
    const engine::Size win = engine::Director::instance().getWinSize();
    engine::RenderTexture* canvas =
        engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!canvas) return nullptr;
    canvas->setPosition(win.width / 2, win.height / 2);
    screen->addChild(canvas, 0);
    return canvas;
}

engine::Sprite* createBrush(const StampingRow& row) {
    engine::Sprite* brush = engine::Sprite::create(row.brushImage);
    if (row.brushOpacity >= 0) brush->setOpacity(static_cast<std::uint8_t>(row.brushOpacity));
    return brush;
}

bool insideWritingArea(const StampingRow& row, const engine::Node& area, engine::Vec2 location) {
    const engine::Vec2 a = area.getPosition();
    const engine::Size size = area.getContentSize();
    return a.x - size.width / 2 + row.marginLeft < location.x &&
           location.x < a.x + size.width / 2 - row.marginRight &&
           a.y - size.height / 2 + row.marginBottom < location.y &&
           location.y < a.y + size.height / 2 - row.marginTop;
}

namespace {

// How far from `location` a stamp can still leave ink on the canvas: its
// farthest corner, and beyond it the brush picture's diagonal at the row's
// scale (whatever its anchor and angle) and a texel of sampling. Stamps
// farther along a move fall wholly outside.
float inkReach(const StampingRow& row, const engine::RenderTexture& canvas,
               const engine::Sprite& brush, engine::Vec2 location) {
    const float w = static_cast<float>(canvas.canvas().width());
    const float h = static_cast<float>(canvas.canvas().height());
    const float across = std::max(std::fabs(location.x), std::fabs(w - location.x));
    const float down = std::max(std::fabs(location.y), std::fabs(h - location.y));
    const engine::Size picture = brush.getContentSize();
    return std::hypot(across, down) +
           std::fabs(row.scale) * std::hypot(picture.width, picture.height) + 2;
}

}  // namespace

int stampBrush(const StampingRow& row, engine::RenderTexture& canvas, engine::Sprite& brush,
               const engine::Node& area, engine::Vec2 location, engine::Vec2 previous) {
    if (!insideWritingArea(row, area, location)) return 0;
    canvas.begin();
    const float distance = location.distance(previous);
    int stamps = 0;
    // A move from far away (a finger slid in from beyond the screen) paints
    // what the canvas shows and no more; one of no finite length paints none.
    if (distance > 1 && std::isfinite(distance)) {
        const int count =
            static_cast<int>(std::min(distance, inkReach(row, canvas, brush, location)));
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / distance;
            brush.setPosition(location + (previous - location) * t);
            if (row.randomRotation) brush.setRotation(static_cast<float>(lrand48() % 360));
            brush.setScale(row.scale);
            if (row.tintBlack) brush.setColor(engine::Color3B::black());
            canvas.visitNode(brush);
            ++stamps;
        }
    }
    canvas.end();
    return stamps;
}
