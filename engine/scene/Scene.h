#pragma once
// The root of what the director shows. Its origin is at its position and its
// size is the win size (the design size).
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* describe() const override { return "Scene"; }
};

}  // namespace engine
