#include "screens/puzzle/PinziScene.h"

PinziScene* PinziScene::create() {
    return engine::createNode<PinziScene>();
}

engine::Scene* PinziScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}
