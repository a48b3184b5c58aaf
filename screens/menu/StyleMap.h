#pragma once
// Loading a style's tile map for the calligraphy practice, shared by the
// chapter menu's style buttons and the score screen's restart.
//
// A map that is missing, malformed, has fewer object groups than tile
// layers, or an empty group for a layer (either way a character without
// checkpoints) is refused with one error line naming it, so the caller stays
// where it is instead of opening a practice that would read checkpoints that
// are not there or pass any scribble.
#include <cstdint>

#include "engine/scene/TileMap.h"

// The map of the style whose selectedStyle is `selectedStyle` (1..6),
// autoreleased; null after one error line when there is none or it is unfit.
engine::TileMap* loadStyleMap(std::int32_t selectedStyle);

// Loads the style's map; when it is fit, stores the choice (selectedStyle,
// styleTileMap) and replaces the running scene with the calligraphy
// practice, without transition. False, with nothing changed, otherwise.
bool openCalligraphy(std::int32_t selectedStyle);
