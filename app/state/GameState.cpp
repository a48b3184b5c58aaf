/*
 * Puts the two process-wide singletons back to their starting values, which also drops the
 * holder's reference to the style map.
 */
#include "app/state/GameState.h"

#include "app/state/GameManage.h"
#include "app/state/SceneManager.h"

void resetGameState() {
    SceneManager* sound = SceneManager::getInstence();
    sound->musicOn = sound->effectsOn = true;
    sound->musicToggleState = sound->effectsToggleState = true;
    GameManage* game = GameManage::getInstence();
    game->selectedStyle = 0;
    game->styleTileMap = nullptr;
}
