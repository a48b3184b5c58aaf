#pragma once
// Giving a large block back to the system takes the system a while: 12 MB
// of a picture's pixels cost about a millisecond to unmap. The frame that
// drops a scene drops all of its pictures at once, so their large blocks
// are held here and given back in the time between frames, one at a time.
// A host that leaves no such time still gets them back a few frames later.
#include <cstddef>

namespace engine::lateRelease {

// Blocks at least this large are held; smaller ones go back at once.
constexpr std::size_t kLargeBlockBytes = 1 << 20;
// A held block goes back at the end of the frame that many frames after
// the one that dropped it, whatever the idle time did.
constexpr int kFramesHeld = 3;
// At most this much is held: a program that runs no frames (a tool, a
// test) gets the longest-held blocks back as it drops more.
constexpr std::size_t kMostHeldBytes = std::size_t(64) << 20;

// Takes a block from ::operator new(bytes) that nobody uses any more.
void release(void* block, std::size_t bytes);
// Gives back the longest-held block; false when none is held.
bool giveBackOne();
// Ends a frame: gives back the blocks held for kFramesHeld frames.
void endFrame();
// The bytes held now.
std::size_t heldBytes();

}  // namespace engine::lateRelease
