/*
 * Computes CRC-32 with libdeflate where the build has it, otherwise with lookup tables that are
 * filled on first use.
 */
#include "engine/io/Crc32.h"

#include <array>

#ifdef BIMO_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace engine {

namespace crc32_detail {

std::uint32_t tableCrc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    // Four tables, so that four bytes are folded in per step.
    static const auto tables = [] {
        std::array<std::array<std::uint32_t, 256>, 4> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::uint32_t n = 0; n < 256; ++n) {
            // t[k][n] is the effect of byte n followed by k zero bytes, made by pushing one more
            // zero byte through t[k - 1][n].
            for (int k = 1; k < 4; ++k) t[k][n] = t[0][t[k - 1][n] & 0xff] ^ (t[k - 1][n] >> 8);
        }
        return t;
    }();
    // Inverted here and again on return, so one call's result can be passed in to continue with
    // the next piece.
    std::uint32_t c = ~crc;
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        c ^= std::uint32_t(data[i]) | std::uint32_t(data[i + 1]) << 8 |
             std::uint32_t(data[i + 2]) << 16 | std::uint32_t(data[i + 3]) << 24;
        // The first byte sits lowest and has three more after it, hence table 3.
        c = tables[3][c & 0xff] ^ tables[2][(c >> 8) & 0xff] ^ tables[1][(c >> 16) & 0xff] ^
            tables[0][c >> 24];
    }
    for (; i < length; ++i) c = tables[0][(c ^ data[i]) & 0xff] ^ (c >> 8);
    return ~c;
}

}  // namespace crc32_detail

std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
#ifdef BIMO_HAVE_LIBDEFLATE
    // With carry-less multiplication where the processor has it.
    return libdeflate_crc32(crc, data, length);
#else
    return crc32_detail::tableCrc32(data, length, crc);
#endif
}

}  // namespace engine
