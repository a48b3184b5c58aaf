#include "screens/calligraphy/AddWordScene.h"

AddWordScene* AddWordScene::create() {
    return engine::createNode<AddWordScene>();
}

engine::Scene* AddWordScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}
