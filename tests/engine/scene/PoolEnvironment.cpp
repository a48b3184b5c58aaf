// Objects these tests create and never attach stay in the autorelease pool,
// which only a frame drains. Drain it when the run ends, so ctest's one-test
// runs don't report those objects as leaks.
#include <gtest/gtest.h>

#include "engine/core/Ref.h"

namespace {

class DrainPoolAtExit : public ::testing::Environment {
public:
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new DrainPoolAtExit);

}  // namespace
