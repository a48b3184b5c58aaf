#pragma once
// XML property lists (atlases, particle definitions): dict, array, string,
// integer, real, true, false and data (base64).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlistValue {
    enum class Type { String, Integer, Real, Boolean, Data, Array, Dict };

    Type type = Type::String;
    std::string string;
    std::int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    std::vector<std::uint8_t> data;
    std::vector<PlistValue> array;
    std::map<std::string, PlistValue> dict;

    static PlistValue fromString(std::string value);
    static PlistValue fromInteger(std::int64_t value);
    static PlistValue fromReal(double value);
    static PlistValue fromBool(bool value);

    // Dict lookup; null when this is not a dict or the key is absent.
    const PlistValue* find(std::string_view key) const;
    // Numbers read leniently: integer, real, boolean (0/1), or a string
    // holding a number; `fallback` otherwise.
    double asNumber(double fallback = 0) const;
    // Strings as they are; numbers and booleans as text ("12", "0.5", "true").
    std::string asString() const;
};

// A dictionary of named values (a tile-map object's properties, a plist dict).
using ValueMap = std::map<std::string, PlistValue>;

// Parses a whole document. False with `error` set on malformed input,
// including documents beyond the XML layer's size and depth caps.
bool parsePropertyList(std::string_view xml, PlistValue& out, std::string& error);
// Reads and parses a resource; errors name the file.
bool loadPropertyList(std::string_view resourceName, PlistValue& out, std::string& error);
// The document for `root`, as the resource generator writes atlases and
// particle definitions.
std::string writePropertyList(const PlistValue& root);

}  // namespace engine
