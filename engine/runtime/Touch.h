#pragma once
// One finger on the screen, from touch-down to lift or cancel. Locations are
// design units (origin bottom-left, y up), already mapped from host pixels.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    // Autoreleased; the touch dispatcher holds the touches that are down.
    static Touch* create(int id, Vec2 location);

    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // Where the touch was at its previous event (its start for the first).
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Moves the touch: the current location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    Touch(int id, Vec2 location)
        : id_(id), location_(location), previous_(location), start_(location) {}
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
