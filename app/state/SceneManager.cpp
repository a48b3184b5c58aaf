#include "app/state/SceneManager.h"

SceneManager* SceneManager::getInstence() {
    // Never released: the singleton outlives every screen.
    static SceneManager* instance = new SceneManager();
    return instance;
}
