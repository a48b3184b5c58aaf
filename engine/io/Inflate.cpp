/*
 * Decodes deflate streams bit by bit into a buffer of fixed size, and unwraps the zlib and gzip
 * containers around them. Inflater does the decoding: run() walks the blocks, stored(), fixed()
 * and dynamic() handle one block type each, and the two compressed types build Huffman tables and
 * share codes(). The output buffer doubles as the history that matches copy from, so a block can
 * refer back to what earlier blocks wrote. The wrappers check the header, run an Inflater from the
 * byte after it, then use position() to find the checksum that follows. Faults travel as a false
 * return, with the first reason kept as the error text.
 */
#include "engine/io/Inflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#ifdef BIMO_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "engine/io/Crc32.h"

namespace engine {
namespace {

// The longest code deflate allows. Tables indexed by code length need one slot more, since length
// 0 marks a symbol that has no code.
constexpr int kMaxBits = 15;
// The fixed code assigns lengths to 288 symbols, although the last two (286 and 287) are refused
// when codes() meets them.
constexpr int kMaxLiteralCodes = 288;
constexpr int kMaxDistanceCodes = 30;

// Sets the fast table to 512 entries. An entry keeps the length in its low 4 bits, so this must
// stay at 15 or below.
constexpr int kFastBits = 9;

// A canonical code in compact form: counts[n] is how many symbols have codes of n bits, and
// symbols lists them by code length, then by value. That order is enough to recover every code
// without storing it.
struct Huffman {
    std::array<std::uint16_t, kMaxBits + 1> counts{};
    std::array<std::uint16_t, kMaxLiteralCodes> symbols{};
    // Most symbols have codes of up to kFastBits bits: looked up at once by
    // the next kFastBits bits of input (a code arrives first bit first, so
    // reversed), as symbol << 4 | length; 0 for the longer codes.
    std::array<std::uint16_t, 1 << kFastBits> fast{};
};

// Holds the state of one decoding pass, so a stream needs a fresh object. It borrows the input and
// output memory, which must outlive it. Once failed_ is set it stays set, so helpers may return a
// dummy value and leave the check to a later step.
class Inflater {
public:
    Inflater(const std::uint8_t* in, std::size_t inLength, std::size_t offset, std::uint8_t* out,
             std::size_t capacity)
        : in_(in), inLength_(inLength), position_(offset), out_(out), capacity_(capacity) {}

    // Decodes blocks until one carries the final flag. Truncation inside bits() yields 0, which
    // looks like a valid flag or type, so failed_ is tested as well as the block's own result.
    bool run(std::string& error) {
        bool last = false;
        while (!last) {
            last = bits(1) == 1;
            const int type = bits(2);
            bool ok = false;
            if (type == 0) {
                ok = stored();
            } else if (type == 1) {
                ok = fixed();
            } else if (type == 2) {
                ok = dynamic();
            } else {
                fail("bad deflate block type");
            }
            if (!ok || failed_) {
                error = error_.empty() ? "corrupt deflate data" : error_;
                return false;
            }
        }
        return true;
    }
    // Past the last byte touched (bits of a partial byte count as used).
    std::size_t position() const { return position_ - bitCount_ / 8; }
    std::size_t written() const { return written_; }

private:
    // Keeps the first reason, since later failures are usually consequences of it. Returns false
    // so that callers can write "return fail(...)".
    bool fail(const char* why) {
        if (!failed_) error_ = why;
        failed_ = true;
        return false;
    }

    // Tops the buffer up to at least 56 bits, or to the end of the input. position_ moves on by
    // whole bytes, which is what lets position() hand unread ones back.
    void refill() {
        // Eight bytes at once where they are there (the hosts are all
        // little-endian); bits above the count are the input's next ones.
        if (position_ + 8 <= inLength_) {
            std::uint64_t word;
            std::memcpy(&word, in_ + position_, 8);
            // Bits above bitCount_ may already be set from the previous load. They equal the ones
            // ORed in here, so loading them twice changes nothing.
            bitBuffer_ |= word << bitCount_;
            // Counts the whole bytes that fit while the total stays at 63 or below, so the shift
            // above remains valid. With 5 bits held, 58 / 8 gives 7 bytes and a new count of 61.
            const int bytes = (63 - bitCount_) / 8;
            position_ += bytes;
            bitCount_ += bytes * 8;
            return;
        }
        // Within the last 7 bytes an eight-byte load would read past the input, so single bytes
        // are added instead.
        while (bitCount_ <= 56 && position_ < inLength_) {
            bitBuffer_ |= static_cast<std::uint64_t>(in_[position_++]) << bitCount_;
            bitCount_ += 8;
        }
    }

    // Takes the next `need` bits, lowest first. A need of 0 returns 0 and consumes nothing, which
    // the tables of extra bits rely on. Truncation also returns 0, so callers have to look at
    // failed_.
    int bits(int need) {
        if (bitCount_ < need) {
            refill();
            if (bitCount_ < need) {
                fail("truncated deflate data");
                return 0;
            }
        }
        const int value = static_cast<int>(bitBuffer_ & ((1u << need) - 1));
        bitBuffer_ >>= need;
        bitCount_ -= need;
        return value;
    }

    bool emit(std::uint8_t byte) {
        if (written_ >= capacity_) return fail("inflated data larger than expected");
        out_[written_++] = byte;
        return true;
    }

    bool stored() {
        // The rest of the partial byte is skipped; whole bytes read ahead go back.
        position_ = position();
        // The buffer must be emptied along with the count: refill() ORs into it, and leftover bits
        // would corrupt the data after this block.
        bitBuffer_ = 0;
        bitCount_ = 0;
        if (position_ + 4 > inLength_) return fail("truncated deflate data");
        const unsigned length = in_[position_] | in_[position_ + 1] << 8;
        const unsigned check = in_[position_ + 2] | in_[position_ + 3] << 8;
        position_ += 4;
        // The length is followed by its one's complement as a check: 0x0005 must be paired with
        // 0xfffa.
        if (length != (~check & 0xffffu)) return fail("bad stored block length");
        if (position_ + length > inLength_) return fail("truncated deflate data");
        // written_ never exceeds capacity_, so the subtraction cannot wrap.
        if (length > capacity_ - written_) return fail("inflated data larger than expected");
        // A length of 0 skips the copy because an empty buffer may have a null pointer, which
        // memcpy does not accept even for zero bytes.
        if (length != 0) std::memcpy(out_ + written_, in_ + position_, length);
        written_ += length;
        position_ += length;
        return true;
    }

    // Canonical code from lengths; false for an over-subscribed set.
    // Incomplete sets are allowed only as the single-code case deflate permits.
    bool build(Huffman& h, const std::uint8_t* lengths, int n) {
        // The lengths must be at most kMaxBits and n at most kMaxLiteralCodes, as they index these
        // arrays unchecked.
        h.counts.fill(0);
        h.fast.fill(0);
        for (int i = 0; i < n; ++i) ++h.counts[lengths[i]];
        // A set without codes is accepted, as a block of literals alone needs no distances. Should
        // such a table be used after all, decode() finds no match and fails.
        if (h.counts[0] == n) return true;
        // Tracks how many codes are still free: the number doubles with each added bit and falls
        // by the codes of that length. Three codes of length 1 give 2 - 3 = -1, which is refused.
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left <<= 1;
            left -= h.counts[len];
            if (left < 0) return fail("over-subscribed huffman code");
        }
        std::array<std::uint16_t, kMaxBits + 1> offsets{};
        // Finds where each length's group starts in symbols. Lengths {2, 1, 0, 2} give starts of 0
        // for length 1 and 1 for length 2, and so the order 1, 0, 3.
        for (int len = 1; len < kMaxBits; ++len) offsets[len + 1] = offsets[len] + h.counts[len];
        for (int i = 0; i < n; ++i) {
            if (lengths[i] != 0) h.symbols[offsets[lengths[i]]++] = static_cast<std::uint16_t>(i);
        }
        // Walks the codes in canonical order: consecutive within a length, then doubled for the
        // next. For symbols 1, 0, 3 of the example above these are 0, 10 and 11.
        int code = 0, index = 0;
        for (int len = 1; len <= kFastBits; ++len, code <<= 1) {
            for (int k = 0; k < h.counts[len]; ++k, ++code, ++index) {
                int reversed = 0;
                for (int b = 0; b < len; ++b) reversed |= (code >> b & 1) << (len - 1 - b);
                // Whatever follows a short code must lead to the same entry, so it is repeated
                // every 1 << len slots. The code 10 is reversed to 01 and fills slots 1, 5, 9 and
                // so on.
                for (int at = reversed; at < (1 << kFastBits); at += 1 << len) {
                    h.fast[at] = static_cast<std::uint16_t>(h.symbols[index] << 4 | len);
                }
            }
        }
        return true;
    }

    // Returns the next symbol, or -1 once the input is exhausted or matches no code.
    int decode(const Huffman& h) {
        if (bitCount_ < kMaxBits) refill();
        const std::uint16_t entry = h.fast[bitBuffer_ & ((1u << kFastBits) - 1)];
        // Near the end of the input the lookup may match on bits that are not there. Comparing the
        // length with bitCount_ sends that case to the slow path, which reports the truncation.
        if (entry != 0 && (entry & 15) <= bitCount_) {
            bitBuffer_ >>= entry & 15;
            bitCount_ -= entry & 15;
            return entry >> 4;
        }
        // A longer code, or the input's last bits: one bit at a time.
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= bits(1);
            if (failed_) return -1;
            const int count = h.counts[len];
            if (code - count < first) return h.symbols[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        fail("bad huffman code");
        return -1;
    }

    // Decodes symbols until the end-of-block code: below 256 is a literal, 256 ends the block, and
    // above that starts a match of a length and a distance. Extra bits refine both: symbol 266 has
    // base 13 and one extra bit, so it means 13 or 14.
    bool codes(const Huffman& literals, const Huffman& distances) {
        static constexpr std::uint16_t kLengthBase[29] = {
            3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr std::uint8_t kLengthExtra[29] = {
            0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr std::uint16_t kDistanceBase[30] = {
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                            4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                            9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int symbol = decode(literals);
            if (symbol < 0) return false;
            if (symbol < 256) {
                if (!emit(static_cast<std::uint8_t>(symbol))) return false;
                continue;
            }
            if (symbol == 256) return true;
            symbol -= 257;
            if (symbol >= 29) return fail("bad length code");
            const std::size_t length = kLengthBase[symbol] + bits(kLengthExtra[symbol]);
            const int distanceSymbol = decode(distances);
            if (distanceSymbol < 0) return false;
            if (distanceSymbol >= 30) return fail("bad distance code");
            const std::size_t distance =
                kDistanceBase[distanceSymbol] + bits(kDistanceExtra[distanceSymbol]);
            // Covers both reads of extra bits above, which return 0 on truncation and would
            // otherwise pass as a valid match.
            if (failed_) return false;
            // The history is what this run has written, so a match may not start before out_.
            if (distance > written_) return fail("distance too far back");
            if (length > capacity_ - written_) return fail("inflated data larger than expected");
            // Byte by byte: a copy may overlap the bytes it writes.
            std::uint8_t* to = out_ + written_;
            const std::uint8_t* from = to - distance;
            // With distance 1 and length 4 the last byte is repeated four times, each step reading
            // what the one before it wrote.
            for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
            written_ += length;
        }
    }

    bool fixed() {
        std::uint8_t lengths[kMaxLiteralCodes];
        int i = 0;
        for (; i < 144; ++i) lengths[i] = 8;
        for (; i < 256; ++i) lengths[i] = 9;
        for (; i < 280; ++i) lengths[i] = 7;
        // Symbols 286 and 287 must be counted although they are refused later: the 9-bit codes
        // start where the 8-bit ones end, so leaving two out would shift them.
        for (; i < kMaxLiteralCodes; ++i) lengths[i] = 8;
        Huffman literals, distances;
        build(literals, lengths, kMaxLiteralCodes);
        // The array is reused, as build() has already turned the literal lengths into a table.
        for (i = 0; i < kMaxDistanceCodes; ++i) lengths[i] = 5;
        build(distances, lengths, kMaxDistanceCodes);
        return codes(literals, distances);
    }

    // Reads a block that brings its own codes. A small code comes first, and it encodes the
    // lengths of the literal and distance codes as one sequence.
    bool dynamic() {
        static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
        const int literalCount = bits(5) + 257;
        const int distanceCount = bits(5) + 1;
        const int codeCount = bits(4) + 4;
        if (failed_) return false;
        if (literalCount > 286 || distanceCount > 30) return fail("bad dynamic block counts");
        std::uint8_t lengths[kMaxLiteralCodes + kMaxDistanceCodes] = {};
        // The lengths arrive in the order of kOrder, and those not sent stay 0. Truncation here is
        // caught by the failed_ test after build().
        for (int i = 0; i < codeCount; ++i) lengths[kOrder[i]] = static_cast<std::uint8_t>(bits(3));
        Huffman lengthCode;
        if (!build(lengthCode, lengths, 19) || failed_) return false;
        int index = 0;
        // From here lengths is overwritten with the real code lengths. Both alphabets form one
        // run, so a repeat may begin among the literals and end among the distances.
        while (index < literalCount + distanceCount) {
            int symbol = decode(lengthCode);
            if (symbol < 0) return false;
            if (symbol < 16) {
                lengths[index++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeatLength = 0;
            int repeat = 0;
            // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
            // writes 11 to 138.
            if (symbol == 16) {
                if (index == 0) return fail("repeat with no previous length");
                repeatLength = lengths[index - 1];
                repeat = 3 + bits(2);
            } else if (symbol == 17) {
                repeat = 3 + bits(3);
            } else {
                repeat = 11 + bits(7);
            }
            if (failed_) return false;
            // Keeps the writes below inside the array, as the total is at most 286 + 30 entries.
            if (index + repeat > literalCount + distanceCount) return fail("too many lengths");
            while (repeat-- > 0) lengths[index++] = repeatLength;
        }
        // Without a code for symbol 256 the block could end only in an error.
        if (lengths[256] == 0) return fail("no end-of-block code");
        Huffman literals, distances;
        if (!build(literals, lengths, literalCount)) return false;
        if (!build(distances, lengths + literalCount, distanceCount)) return false;
        return codes(literals, distances);
    }

    const std::uint8_t* in_;
    std::size_t inLength_;
    // The next byte to load, ahead of what has been decoded by up to bitCount_ bits.
    std::size_t position_;
    std::uint8_t* out_;
    std::size_t capacity_;
    std::size_t written_ = 0;
    // The next bit of input is the lowest one. Only the lower bitCount_ bits count as loaded.
    std::uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    bool failed_ = false;
    std::string error_;
};

std::uint32_t adler32(const std::uint8_t* data, std::size_t length) {
    // 5552 bytes is the most the sums take before they could overflow.
    constexpr std::size_t kRun = 5552;
    std::uint32_t a = 1, b = 0;
    for (std::size_t start = 0; start < length; start += kRun) {
        const std::size_t end = std::min(length, start + kRun);
        for (std::size_t i = start; i < end; ++i) {
            a += data[i];
            b += a;
        }
        // Reducing once per run instead of once per byte keeps the inner loop to two additions.
        // Both sums end below 65521, so each fits its half of the result.
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

// The caller makes sure that four bytes are there from `at` on, here and in the little-endian
// reader.
std::uint32_t readBigEndian32(const std::uint8_t* in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) << 24 | static_cast<std::uint32_t>(in[at + 1]) << 16 |
           static_cast<std::uint32_t>(in[at + 2]) << 8 | in[at + 3];
}

std::uint32_t readLittleEndian32(const std::uint8_t* in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at + 3]) << 24 |
           static_cast<std::uint32_t>(in[at + 2]) << 16 |
           static_cast<std::uint32_t>(in[at + 1]) << 8 | in[at];
}

// Each wrapper inflates into `out` (room for `capacity` bytes) and sets
// `written`; false, with a reason, for a corrupt or oversized stream.
bool ourZlib(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out, std::size_t capacity,
             std::size_t& written, std::string& error) {
    // Two header bytes and four of checksum are the least a stream can have.
    if (inLength < 6) {
        error = "truncated zlib data";
        return false;
    }
    const unsigned header = in[0] << 8 | in[1];
    // The method must be deflate, and the two bytes read as one number must divide by 31: 0x789c
    // is 30876, or 996 * 31. Streams that need a preset dictionary are refused, as the caller has
    // no way to supply one.
    if ((in[0] & 0x0f) != 8 || header % 31 != 0 || (in[1] & 0x20) != 0) {
        error = "bad zlib header";
        return false;
    }
    Inflater inflater(in, inLength, 2, out, capacity);
    if (!inflater.run(error)) return false;
    const std::size_t end = inflater.position();
    written = inflater.written();
    // The bounds test comes first, so that the checksum is not read past the input. Bytes after
    // the checksum are ignored.
    if (end + 4 > inLength || readBigEndian32(in, end) != adler32(out, written)) {
        error = "zlib checksum mismatch";
        return false;
    }
    return true;
}

bool ourGzip(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out, std::size_t capacity,
             std::size_t& written, std::string& error) {
    constexpr std::uint8_t kExtra = 4, kName = 8, kComment = 16, kHeaderCrc = 2;
    auto truncated = [&] {
        error = "truncated gzip data";
        return false;
    };
    // Ten bytes of fixed header and eight of trailer are the minimum.
    if (inLength < 18) return truncated();
    if (in[0] != 0x1f || in[1] != 0x8b || in[2] != 8) {
        error = "bad gzip header";
        return false;
    }
    const std::uint8_t flags = in[3];
    std::size_t at = 10;
    if (flags & kExtra) {
        if (at + 2 > inLength) return truncated();
        // The extra field starts with its own two-byte length, low byte first.
        at += 2 + (in[at] | in[at + 1] << 8);
    }
    // The optional fields have a fixed order, name before comment, so this list must keep it.
    for (std::uint8_t zeroTerminated : {kName, kComment}) {
        if (!(flags & zeroTerminated)) continue;
        while (at < inLength && in[at] != 0) ++at;
        ++at;
    }
    if (flags & kHeaderCrc) at += 2;
    // The skips above may have moved past the end. This one test catches them all before decoding
    // starts.
    if (at >= inLength) return truncated();
    Inflater inflater(in, inLength, at, out, capacity);
    if (!inflater.run(error)) return false;
    const std::size_t end = inflater.position();
    written = inflater.written();
    // The trailer holds the CRC and then the size modulo 2^32, hence the cast.
    if (end + 8 > inLength || readLittleEndian32(in, end) != crc32(out, written) ||
        readLittleEndian32(in, end + 4) != static_cast<std::uint32_t>(written)) {
        error = "gzip checksum mismatch";
        return false;
    }
    return true;
}

using Wrapped = bool (*)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t, std::size_t&,
                         std::string&);

bool intoVector(Wrapped inflate, const std::vector<std::uint8_t>& in, std::size_t maxOut,
                std::vector<std::uint8_t>& out, std::string& error) {
    // The full maxOut is allocated up front, whatever the stream turns out to need, because the
    // decoder cannot grow its buffer. Callers should pass a tight bound.
    out.resize(maxOut);
    std::size_t written = 0;
    if (!inflate(in.data(), in.size(), out.data(), maxOut, written, error)) {
        out.clear();
        return false;
    }
    out.resize(written);
    return true;
}

// The loaders' seam wants the room filled exactly.
bool filled(std::size_t written, std::size_t outLength, std::string& error) {
    // Oversized streams have failed in the decoder already, so a mismatch here means that the data
    // ended early.
    if (written == outLength) return true;
    error = "inflates to " + std::to_string(written) + " bytes, not " + std::to_string(outLength);
    return false;
}

#ifdef BIMO_HAVE_LIBDEFLATE
bool libdeflateExactly(DeflateWrapper wrapper, const std::uint8_t* in, std::size_t inLength,
                       std::uint8_t* out, std::size_t outLength, std::string& error) {
    // The smart pointer frees the decompressor on each of the returns below.
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor) {
        error = "out of memory";
        return false;
    }
    std::size_t read = 0, written = 0;
    // The _ex calls report the size written and accept a short result, so filled() can name both
    // sizes.
    const libdeflate_result result =
        wrapper == DeflateWrapper::Zlib
            ? libdeflate_zlib_decompress_ex(decompressor.get(), in, inLength, out, outLength, &read,
                                            &written)
            : libdeflate_gzip_decompress_ex(decompressor.get(), in, inLength, out, outLength, &read,
                                            &written);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
        error = "inflated data larger than expected";
        return false;
    }
    if (result != LIBDEFLATE_SUCCESS) {
        error = wrapper == DeflateWrapper::Zlib ? "corrupt zlib data" : "corrupt gzip data";
        return false;
    }
    return filled(written, outLength, error);
}
#endif

}  // namespace

// `consumed` counts from the start of `in`, not from `offset`, and is left untouched on failure.
bool inflateRaw(const std::vector<std::uint8_t>& in, std::size_t offset, std::size_t maxOut,
                std::vector<std::uint8_t>& out, std::size_t& consumed, std::string& error) {
    out.resize(maxOut);
    Inflater inflater(in.data(), in.size(), offset, out.data(), maxOut);
    if (!inflater.run(error)) {
        out.clear();
        return false;
    }
    out.resize(inflater.written());
    consumed = inflater.position();
    return true;
}

bool inflateZlib(const std::vector<std::uint8_t>& in, std::size_t maxOut,
                 std::vector<std::uint8_t>& out, std::string& error) {
    return intoVector(ourZlib, in, maxOut, out, error);
}

bool inflateGzip(const std::vector<std::uint8_t>& in, std::size_t maxOut,
                 std::vector<std::uint8_t>& out, std::string& error) {
    return intoVector(ourGzip, in, maxOut, out, error);
}

// On failure `out` may already hold part of the data, so callers should discard it.
bool inflateExactly(DeflateWrapper wrapper, const std::uint8_t* in, std::size_t inLength,
                    std::uint8_t* out, std::size_t outLength, std::string& error) {
#ifdef BIMO_HAVE_LIBDEFLATE
    return libdeflateExactly(wrapper, in, inLength, out, outLength, error);
#else
    std::size_t written = 0;
    return (wrapper == DeflateWrapper::Zlib ? ourZlib : ourGzip)(in, inLength, out, outLength,
                                                                 written, error) &&
           filled(written, outLength, error);
#endif
}

}  // namespace engine
