#pragma once
// The one brush-stamping routine of every screen that lets a child write:
// finger movements become brush stamps in a full-screen canvas, one stamp per
// unit of travel. The screens differ only in their row of the table below.
#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

struct StampingRow {
    const char* brushImage;
    // Design units kept free inside the area node, on each side.
    float marginLeft, marginRight, marginBottom, marginTop;
    bool randomRotation;  // whole degrees 0 to 359 per stamp
    float scale;          // per stamp
    bool tintBlack;       // per stamp; otherwise the brush's own colour
    // The brush sprite's opacity (0 to 255), or -1 to leave it as loaded.
    int brushOpacity;
};

enum class StampingScreen { Tracing, Calligraphy, Lessons };

inline constexpr StampingRow stampingTable[] = {
    {"MainGame/fire.png", 40, 30, 20, 30, true, 0.6f, true, 80},         // MainGameScene
    {"MainGame/fireBlack.png", 10, 10, 10, 10, false, 0.5f, false, -1},  // AddWordScene
    {"MainGame/fireBlack.png", 10, 10, 10, 10, false, 0.5f, false, -1},  // JiagouLayer
};

inline const StampingRow& stampingRow(StampingScreen screen) {
    return stampingTable[static_cast<int>(screen)];
}

// The paint surface: W x H (the win size, each side truncated to whole
// units), RGBA8888, at the screen centre, added to `screen` with z-order 0.
// Null (logged by the engine) when the surface cannot be made.
engine::RenderTexture* createBrushCanvas(engine::Node* screen);

// The brush of `row`: its picture with the row's opacity, never added to a
// screen (only stamped), so the caller holds it.
engine::Sprite* createBrush(const StampingRow& row);

// Whether `location` lies strictly inside `area` shrunk by the row's margins;
// `area` is anchored at its centre.
bool insideWritingArea(const StampingRow& row, const engine::Node& area, engine::Vec2 location);

// One finger movement from `previous` to `location`: stamps from `location`
// toward `previous` (which the movement before already stamped), one per
// whole unit of distance, none for a movement of 1 unit or less, and none
// at all when `location` is outside the writing area. Stamps that would lie
// wholly off the canvas are left out at the end of a long move, so one move
// costs at most what the canvas can show. Returns the number of stamps. The
// brush is left where the last stamp was.
int stampBrush(const StampingRow& row, engine::RenderTexture& canvas, engine::Sprite& brush,
               const engine::Node& area, engine::Vec2 location, engine::Vec2 previous);
