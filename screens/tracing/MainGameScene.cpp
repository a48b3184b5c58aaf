#include "screens/tracing/MainGameScene.h"

MainGameScene* MainGameScene::create() {
    return engine::createNode<MainGameScene>();
}

engine::Scene* MainGameScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}
