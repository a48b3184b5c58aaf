#include "screens/lessons/JiagouLayer.h"

JiagouLayer* JiagouLayer::create() {
    return engine::createNode<JiagouLayer>();
}

engine::Scene* JiagouLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}
