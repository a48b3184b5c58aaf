#pragma once
// Intrusive reference counting, the ownership model of every engine object.
//
// A new object starts with a count of 1 owned by its creator. `create()`
// factories call `autorelease()` before returning, handing that first
// reference to the per-frame pool: an object that no parent and no holder
// retained by the end of the frame is destroyed then. Holders use RefPtr.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Shared between an object and its weak references: tells them whether the
// object still lives. Freed when the object and all weak references are gone.
struct WeakLink {
    bool alive = true;
    unsigned holders = 1;  // the object itself plus each WeakRef
};

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Destroys the object when the count reaches zero.
    void release();
    // Gives one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned referenceCount() const { return count_; }

    // The link weak references share (made on first use).
    WeakLink* weakLink();

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned count_ = 1;
    WeakLink* weak_ = nullptr;
};

// Objects whose release is deferred to the end of the current frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every pooled object once; called by the director after each frame.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// A held reference: retains on acquire, releases on reset or destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(object_, nullptr)) old->release();
    }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }
    bool operator==(const T* other) const { return object_ == other; }

private:
    T* object_ = nullptr;
};

// A reference that does not keep its object alive and reads as null once the
// object is being destroyed. For callbacks whose target may go first (a
// screen named by an action of one of its children) without forming a cycle.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : object_(object), link_(object ? object->weakLink() : nullptr) {
        if (link_) ++link_->holders;
    }
    WeakRef(const WeakRef& other) : object_(other.object_), link_(other.link_) {
        if (link_) ++link_->holders;
    }
    WeakRef& operator=(const WeakRef& other) {
        WeakRef(other).swap(*this);
        return *this;
    }
    ~WeakRef() {
        if (link_ && --link_->holders == 0) delete link_;
    }
    void swap(WeakRef& other) noexcept {
        std::swap(object_, other.object_);
        std::swap(link_, other.link_);
    }

    // The object, or null when it is gone (or was never set).
    T* get() const { return link_ && link_->alive ? object_ : nullptr; }

private:
    T* object_ = nullptr;
    WeakLink* link_ = nullptr;
};

}  // namespace engine
