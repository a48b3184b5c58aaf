#pragma once
// Pictures and maps written by other tools are read in place from the shared
// fixtures folder beside the checkout (BIMO_FIXTURES_DIR, ../shared/fixtures
// by default). A checkout without that folder skips the tests that read it.
#include <gtest/gtest.h>

#include <filesystem>

#define SKIP_WITHOUT_FIXTURES(folder)                                         \
    if (!std::filesystem::is_directory(BIMO_FIXTURES_DIR "/" folder))         \
    GTEST_SKIP() << BIMO_FIXTURES_DIR "/" folder                              \
                                      " is absent: these fixtures come from " \
                                      "the shared folder beside the checkout"
