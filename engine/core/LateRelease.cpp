#include "engine/core/LateRelease.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <new>

namespace engine::lateRelease {
namespace {

struct Held {
    void* block;
    std::size_t bytes;
    std::uint64_t frame;
};

struct Queue {
    std::mutex mutex;
    std::deque<Held> held;
    std::size_t bytes = 0;
    std::uint64_t frame = 0;
};

// Never destroyed: pictures of static objects are dropped at exit, after
// any static queue would have gone; what is held then stays reachable.
Queue& queue() {
    static Queue* const q = new Queue;
    return *q;
}

// Called with the queue locked; the block itself goes back unlocked.
Held takeOldest(Queue& q) {
    Held oldest = q.held.front();
    q.held.pop_front();
    q.bytes -= oldest.bytes;
    return oldest;
}

}  // namespace

void release(void* block, std::size_t bytes) {
    if (bytes < kLargeBlockBytes) {
        ::operator delete(block);
        return;
    }
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.held.push_back({block, bytes, q.frame});
    q.bytes += bytes;
    while (q.bytes > kMostHeldBytes) ::operator delete(takeOldest(q).block);
}

bool giveBackOne() {
    Queue& q = queue();
    Held oldest;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.held.empty()) return false;
        oldest = takeOldest(q);
    }
    ::operator delete(oldest.block);
    return true;
}

void endFrame() {
    Queue& q = queue();
    for (;;) {
        Held oldest;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            if (q.held.empty() || q.held.front().frame + kFramesHeld > q.frame) break;
            oldest = takeOldest(q);
        }
        ::operator delete(oldest.block);
    }
    std::lock_guard<std::mutex> lock(q.mutex);
    ++q.frame;
}

std::size_t heldBytes() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.bytes;
}

}  // namespace engine::lateRelease
