#pragma once
// The practice chosen in the chapter menu and the tile map of the chosen
// calligraphy style. A plain holder: nothing uses it as a layer, so it is a
// reference-counted object rather than a node.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/TileMap.h"

class GameManage : public engine::Ref {
public:
    static GameManage* getInstence();

    // 1..6 a calligraphy style (yan, liu, ou, zhao, chu, huai), 7 the tracing
    // practice. Written by the chapter menu before anything reads it.
    std::int32_t selectedStyle = 0;
    // The map a style button (or a restart) loaded for the calligraphy screen
    // created right after it, which takes it over. Held here as well, so the
    // handle never dangles once that screen is gone (the tracing practice
    // leaves it as it was).
    engine::RefPtr<engine::TileMap> styleTileMap;

private:
    GameManage() = default;
    ~GameManage() override;
};
