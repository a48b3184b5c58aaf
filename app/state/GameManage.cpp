/*
 * Creates the one holder on first use and never deletes it.
 */
#include "app/state/GameManage.h"

#include "engine/scene/TileMap.h"

GameManage::~GameManage() = default;

GameManage* GameManage::getInstence() {
    static GameManage* instance = new GameManage();
    return instance;
}
