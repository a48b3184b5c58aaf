/*
 * Runs the inflate functions over streams whose contents are known and over damaged ones, for
 * zlib, gzip and raw deflate. Inputs come from two places: testdata helpers wrap a generated
 * pattern in stored blocks, and Base64 constants hold streams with real compression. The capped
 * functions accept output up to a limit, while inflateExactly writes into a caller's buffer and
 * wants it filled to the last byte. Failures must return false, and nearly all the tests also look
 * for a message.
 */
#include "engine/io/Inflate.h"

#include <gtest/gtest.h>

#include "engine/io/Base64.h"
#include "tests/engine/io/DeflateTestData.h"

namespace engine {
namespace {

std::vector<std::uint8_t> fromBase64(const char* text) {
    std::vector<std::uint8_t> out;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(decodeBase64(text, out, error)) << error;
    return out;
}

std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> out(n);
    // i * 7 alone would repeat every 256 bytes; i / 300 shifts it so that misplaced chunks show
    // up. Byte 44 is 308 mod 256 = 52, while byte 300, 256 later, is 2101 mod 256 = 53.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + i / 300);
    return out;
}

TEST(Inflate, StoredBlocksRoundTrip) {
    // A stored block's length field has 16 bits, so 65535 bytes is the most one block holds. 65536
    // forces a second block and 140000 a third (2 * 65535 = 131070, leaving 8930).
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                             std::size_t{140000}}) {
        const std::vector<std::uint8_t> payload = pattern(size);
        std::vector<std::uint8_t> out;
        std::string error;
        // The cap equals the payload size, so output that just reaches it must pass. The same out
        // serves both calls, so each has to replace its contents, not append.
        ASSERT_TRUE(inflateZlib(testdata::storedZlib(payload), size, out, error))
            << size << ": " << error;
        EXPECT_EQ(out, payload);
        ASSERT_TRUE(inflateGzip(testdata::storedGzip(payload), size, out, error))
            << size << ": " << error;
        EXPECT_EQ(out, payload);
    }
}

TEST(Inflate, CompressedStreamsFromARealCompressor) {
    std::vector<std::uint8_t> out;
    std::string error;
    // The cap of 1000 is only an upper bound: the text is 29 bytes long and out ends up with that
    // size.
    ASSERT_TRUE(inflateZlib(fromBase64(testdata::kZlibHello), 1000, out, error)) << error;
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello hello hello hello world");

    ASSERT_TRUE(inflateGzip(fromBase64(testdata::kGzipOneToEight), 400, out, error)) << error;
    ASSERT_EQ(out.size(), 400u);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i % 8 + 1) << i;
}

TEST(Inflate, OutputBeyondTheCapIsRefused) {
    std::vector<std::uint8_t> out;
    std::string error;
    // One byte less than the 400 the stream expands to. No partial output may be left behind.
    EXPECT_FALSE(inflateGzip(fromBase64(testdata::kGzipOneToEight), 399, out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(inflateZlib(testdata::storedZlib(pattern(100)), 99, out, error));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

// The loaders' seam takes a stream only when it fills the room exactly.
TEST(Inflate, TheLoadersSeamWantsExactlyTheExpectedSize) {
    const std::vector<std::uint8_t> payload = pattern(300);
    const std::vector<std::uint8_t> zlib = testdata::storedZlib(payload);
    const std::vector<std::uint8_t> gzip = testdata::storedGzip(payload);
    for (const auto& [wrapper, stream] :
         {std::pair{DeflateWrapper::Zlib, zlib}, std::pair{DeflateWrapper::Gzip, gzip}}) {
        // One byte too few, the exact size, and one too many: 299 would overflow the buffer, and
        // 301 would leave its last byte unwritten.
        for (std::size_t room : {std::size_t{299}, std::size_t{300}, std::size_t{301}}) {
            std::vector<std::uint8_t> out(room);
            std::string error;
            const bool ok =
                inflateExactly(wrapper, stream.data(), stream.size(), out.data(), room, error);
            EXPECT_EQ(ok, room == payload.size()) << room << ": " << error;
            if (ok) {
                EXPECT_EQ(out, payload);
            } else {
                EXPECT_FALSE(error.empty()) << room;
            }
        }
        // Here the room is right but the stream stops halfway, so the failure has to come from the
        // input running out.
        std::vector<std::uint8_t> out(payload.size());
        std::string error;
        EXPECT_FALSE(inflateExactly(wrapper, stream.data(), stream.size() / 2, out.data(),
                                    out.size(), error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Inflate, EveryTruncationAndCorruptionFailsCleanly) {
    for (const auto& stream :
         {fromBase64(testdata::kZlibHello), testdata::storedZlib(pattern(50))}) {
        // n stops before the full size, so each proper prefix is tried, from no bytes at all to
        // all but the last.
        for (std::size_t n = 0; n < stream.size(); ++n) {
            std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + n), out;
            std::string error;
            EXPECT_FALSE(inflateZlib(cut, 1000, out, error)) << n;
            EXPECT_FALSE(error.empty());
        }
        for (std::size_t i = 0; i < stream.size(); ++i) {
            std::vector<std::uint8_t> bad = stream, out;
            // XOR with 0x5a flips four bits, so the byte is certain to change whatever its value
            // was.
            bad[i] ^= 0x5a;
            std::string error;
            // Any corruption is caught: by the header, the decoder or the checksum.
            EXPECT_FALSE(inflateZlib(bad, 1000, out, error)) << i;
        }
    }
    const std::vector<std::uint8_t> gzip = fromBase64(testdata::kGzipOneToEight);
    // Gzip is only cut short here, not corrupted: its header has fields, such as the time stamp,
    // that the checksum over the output does not cover, so a changed byte need not fail.
    for (std::size_t n = 0; n < gzip.size(); ++n) {
        std::vector<std::uint8_t> cut(gzip.begin(), gzip.begin() + n), out;
        std::string error;
        EXPECT_FALSE(inflateGzip(cut, 1000, out, error)) << n;
    }
}

TEST(Inflate, DistancesBeforeTheStartAreRejected) {
    // Fixed-Huffman block: length 3 (code 257 = 0000001), distance 1 (code 0 = 00000),
    // with nothing written yet.
    const std::vector<std::uint8_t> stream = {0x03, 0x02, 0x00};
    std::vector<std::uint8_t> out;
    std::size_t consumed = 0;
    std::string error;
    EXPECT_FALSE(inflateRaw(stream, 0, 100, out, consumed, error));
    EXPECT_NE(error.find("distance"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
