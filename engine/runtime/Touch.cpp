/*
 * Creates touches already autoreleased, so a caller keeping one must retain it.
 */
#include "engine/runtime/Touch.h"

namespace engine {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

}  // namespace engine
