#pragma once
// A byte vector whose growth leaves the new bytes as they come from the
// allocator: a decoded picture writes every byte of its buffer, and zeroing
// 12 MB first costs as much as a third of decoding it. Its large blocks go
// back to the system between frames, not in the frame that drops them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/LateRelease.h"

namespace engine {

template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    // Value-initialisation (what resize and the count constructor ask for)
    // becomes default-initialisation; an explicit value is still copied in.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        lateRelease::release(p, n * sizeof(T));
    }
};

using UninitialisedBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

}  // namespace engine
