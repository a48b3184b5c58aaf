// The CRC of PNG chunks: zlib's value, the same from libdeflate and from the
// table-driven form the WebAssembly build uses, in one call or in pieces.
#include "engine/io/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

TEST(Crc32, IsZlibsValueAndBothFormsAgree) {
    const char* check = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(check);
    EXPECT_EQ(crc32(bytes, 9), 0xCBF43926u);
    EXPECT_EQ(crc32_detail::tableCrc32(bytes, 9, 0), 0xCBF43926u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);

    std::vector<std::uint8_t> data(100003);
    std::uint32_t x = 12345;
    for (std::uint8_t& byte : data) byte = std::uint8_t((x = x * 1103515245 + 12345) >> 16);
    for (const std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7},
                                     std::size_t{4096}, data.size()}) {
        EXPECT_EQ(crc32_detail::tableCrc32(data.data(), length, 0), crc32(data.data(), length))
            << length;
    }
    const std::uint32_t whole = crc32(data.data(), data.size());
    EXPECT_EQ(crc32(data.data() + 1001, data.size() - 1001, crc32(data.data(), 1001)), whole);
    EXPECT_EQ(crc32_detail::tableCrc32(data.data() + 5, data.size() - 5,
                                       crc32_detail::tableCrc32(data.data(), 5, 0)),
              whole);
}

}  // namespace
}  // namespace engine
