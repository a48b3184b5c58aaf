/*
 * Checks a style's map completely before any shared state changes. loadStyleMap finds the table
 * row, loads its map and pairs tile layers with object groups by index; openCalligraphy goes on
 * only if that gave a map.
 */
#include "screens/menu/StyleMap.h"

#include <string>

#include "app/state/GameManage.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "screens/calligraphy/AddWordScene.h"
#include "screens/menu/StyleTable.h"

engine::TileMap* loadStyleMap(std::int32_t selectedStyle) {
    // A value without a table row is refused here, for example 0, or 7, which belongs to the
    // tracing practice.
    const StyleIdentity* style = styleForSelected(selectedStyle);
    if (!style) {
        engine::log::error("STYLE",
                           "no calligraphy style has the value " + std::to_string(selectedStyle));
        return nullptr;
    }
    const std::string path(style->tileMap);
    // The loader has written its own line naming the map and the fault.
    engine::TileMap* map = engine::TileMap::create(path);
    if (!map) return nullptr;
    const std::size_t layers = map->layers().size();
    const std::size_t groups = map->objectGroups().size();
    // Spare groups are allowed: 20 layers with 22 groups pass, 20 with 19 do not. This also keeps
    // the index in the loop below within the groups.
    if (groups < layers) {
        engine::log::error("STYLE", "cannot use '" + path + "': " + std::to_string(layers) +
                                        " tile layers but only " + std::to_string(groups) +
                                        " object groups of checkpoints");
        return nullptr;
    }
    // A character without checkpoints would take any scribble for it.
    for (std::size_t k = 0; k < layers; ++k) {
        const engine::ObjectGroup* group = map->objectGroups()[k];
        if (!group->objects().empty()) continue;
        engine::log::error("STYLE", "cannot use '" + path + "': object group '" +
                                        group->getGroupName() + "' (character " +
                                        std::to_string(k + 1) + ") holds no checkpoints");
        return nullptr;
    }
    return map;
}

bool openCalligraphy(std::int32_t selectedStyle) {
    engine::TileMap* map = loadStyleMap(selectedStyle);
    if (!map) return false;
    GameManage* game = GameManage::getInstence();
    // Both fields are stored before AddWordScene::scene() runs, so the new scene is built with the
    // new choice in place.
    game->selectedStyle = selectedStyle;
    game->styleTileMap = map;
    engine::Director::instance().replaceScene(AddWordScene::scene());
    return true;
}
