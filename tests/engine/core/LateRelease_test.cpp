#include "engine/core/LateRelease.h"

#include <gtest/gtest.h>

#include <new>

#include "engine/core/UninitialisedBytes.h"

namespace engine {
namespace {

// A program that runs no frames (a tool converting pictures, a test
// decoding many) does not keep every picture it dropped: what is held
// stays under the bound, the longest-held going first.
TEST(LateRelease, WithoutFramesAtMostTheBoundIsHeld) {
    while (lateRelease::giveBackOne()) {
    }
    const std::size_t picture = std::size_t(1136) * 640 * 4;
    for (int i = 0; i < 40; ++i) {
        UninitialisedBytes pixels(picture);
        pixels.back() = 1;
    }
    EXPECT_GT(lateRelease::heldBytes(), lateRelease::kMostHeldBytes - picture);
    EXPECT_LE(lateRelease::heldBytes(), lateRelease::kMostHeldBytes);
    while (lateRelease::giveBackOne()) {
    }
    EXPECT_EQ(lateRelease::heldBytes(), 0u);
}

}  // namespace
}  // namespace engine
