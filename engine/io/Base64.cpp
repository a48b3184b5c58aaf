/*
 * Converts between bytes and Base64 text by passing 24-bit groups through one integer: four
 * characters of 6 bits on one side, three bytes on the other. Decoding accepts a last group with
 * or without its padding; encoding pads it.
 */
#include "engine/io/Base64.h"

#include <algorithm>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int count = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            // Padding may only complete a group of two or three characters: "QQ==" reaches 2 + 2,
            // a third '=' would make 5, and one after a full group finds count 0.
            if (count + padding > 4 || count < 2) {
                error = "bad base64 padding";
                return false;
            }
            continue;
        }
        const int value = valueOf(c);
        if (value < 0 || padding > 0) {
            error = value < 0 ? "bad base64 character" : "base64 data after padding";
            return false;
        }
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // "QQ=" stops at 2 + 1 and is refused, while "QQ" without padding passes.
    if (padding > 0 && count + padding != 4) {
        error = "bad base64 padding";
        return false;
    }
    // One character carries 6 bits, too few for a byte.
    if (count == 1) {
        error = "truncated base64";
        return false;
    }
    // Two characters hold 12 bits, of which the low 4 are dropped: "QQ" is 16 << 6 | 16 = 1040,
    // and 1040 >> 4 = 65.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return true;
}

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // Absent bytes stay zero bits, so the single byte 65 gives 16, 16 and two '=': "QQ==".
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += n > 1 ? kAlphabet[group >> 6 & 63] : '=';
        out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

}  // namespace engine
