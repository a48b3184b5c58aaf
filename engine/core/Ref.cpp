#include "engine/core/Ref.h"

#include <cassert>

namespace engine {

Ref::~Ref() {
    if (weak_ && --weak_->holders == 0) delete weak_;
}

WeakLink* Ref::weakLink() {
    if (!weak_) weak_ = new WeakLink();
    return weak_;
}

void Ref::retain() {
    assert(count_ > 0 && "retain of a destroyed object");
    ++count_;
}

void Ref::release() {
    assert(count_ > 0 && "release of a destroyed object");
    if (--count_ > 0) return;
    // Weak references read null from here on, also during the destructors.
    if (weak_) weak_->alive = false;
    delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing can destroy objects whose destructors autorelease others;
    // those wait for the next drain, so swap the list out first.
    std::vector<Ref*> pending;
    pending.swap(objects_);
    for (Ref* object : pending) object->release();
}

}  // namespace engine
