/*
 * Converts between property-list XML and a tree of PlistValue. Reading goes from
 * loadPropertyList() to parsePropertyList(), which steps inside <plist> and hands one element to
 * parseValue(); that and parseDict() call each other down the tree. Writing mirrors it through
 * writeValue(). The tree holds its own copies of the text, so it outlives the XML document. A
 * failed read returns false with a reason and may leave the result partly filled.
 */
#include "engine/io/PropertyList.h"

#include <utility>

#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Xml.h"

namespace engine {
namespace {

// Declared ahead because dictionaries and values contain each other.
bool parseValue(const XmlNode* node, PlistValue& out, std::string& error);

// Pairs each <key> with the next element. Each round consumes both, and text or comments between
// them are skipped.
bool parseDict(const XmlNode* node, PlistValue& out, std::string& error) {
    out.type = PlistValue::Type::Dict;
    for (const XmlNode* key = node->first_node(); key; key = key->next_sibling()) {
        if (key->type() != rapidxml::node_element) continue;
        if (xmlName(key) != "key") {
            error = "expected <key> in <dict>, found <" + std::string(xmlName(key)) + ">";
            return false;
        }
        // Whatever element comes next is taken as the value. For <key>a</key><key>b</key> the
        // second <key> reaches parseValue(), which refuses it as an unknown element.
        const XmlNode* value = key->next_sibling();
        while (value && value->type() != rapidxml::node_element) value = value->next_sibling();
        if (!value) {
            error = "key '" + std::string(xmlText(key)) + "' has no value";
            return false;
        }
        PlistValue parsed;
        if (!parseValue(value, parsed, error)) return false;
        // A key that occurs twice keeps its last value.
        out.dict[std::string(xmlText(key))] = std::move(parsed);
        // Moves on to the value, so that the loop's own step lands behind the pair.
        key = value;
    }
    return true;
}

// Chooses the type by element name. Nested failures return at once and keep the innermost reason.
bool parseValue(const XmlNode* node, PlistValue& out, std::string& error) {
    const std::string_view name = xmlName(node);
    const std::string_view text = xmlText(node);
    // Clears what an earlier use of `out` left behind, since the branches below fill in only the
    // members they need.
    out = PlistValue();
    if (name == "dict") return parseDict(node, out, error);
    if (name == "array") {
        out.type = PlistValue::Type::Array;
        for (const XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element) continue;
            // The item is added first and parsed in place, so on failure the array ends with an
            // incomplete one.
            out.array.emplace_back();
            if (!parseValue(child, out.array.back(), error)) return false;
        }
        return true;
    }
    if (name == "string") {
        // The type is not set here: a fresh PlistValue has to start as String, which fromString()
        // relies on too.
        out.string.assign(text);
        return true;
    }
    if (name == "integer") {
        out.type = PlistValue::Type::Integer;
        if (readXmlNumber(text, out.integer)) return true;
        error = "bad integer '" + std::string(text) + "'";
        return false;
    }
    if (name == "real") {
        out.type = PlistValue::Type::Real;
        if (readXmlNumber(text, out.real)) return true;
        error = "bad real '" + std::string(text) + "'";
        return false;
    }
    if (name == "true" || name == "false") {
        out.type = PlistValue::Type::Boolean;
        // The element's name is the value, and any content is ignored.
        out.boolean = name == "true";
        return true;
    }
    if (name == "data") {
        out.type = PlistValue::Type::Data;
        std::string why;
        if (decodeBase64(text, out.data, why)) return true;
        error = "bad <data>: " + why;
        return false;
    }
    error = "unknown element <" + std::string(name) + ">";
    return false;
}

// Emits the element names that parseValue() accepts, so written lists can be read back. A new type
// needs a case in both functions.
void writeValue(XmlWriter& writer, const PlistValue& value) {
    switch (value.type) {
        case PlistValue::Type::String:
            writer.open("string").text(value.string).close();
            break;
        case PlistValue::Type::Integer:
            writer.open("integer").text(std::to_string(value.integer)).close();
            break;
        case PlistValue::Type::Real:
            writer.open("real").text(xmlNumber(value.real)).close();
            break;
        case PlistValue::Type::Boolean:
            // Booleans become an empty element named after the value.
            writer.open(value.boolean ? "true" : "false").close();
            break;
        case PlistValue::Type::Data:
            writer.open("data").text(encodeBase64(value.data)).close();
            break;
        case PlistValue::Type::Array:
            writer.open("array");
            for (const PlistValue& item : value.array) writeValue(writer, item);
            writer.close();
            break;
        case PlistValue::Type::Dict:
            writer.open("dict");
            // The key must come directly before its value, as parseDict() pairs them by order
            // alone.
            for (const auto& [key, item] : value.dict) {
                writer.open("key").text(key).close();
                writeValue(writer, item);
            }
            writer.close();
            break;
    }
}

}  // namespace

PlistValue PlistValue::fromString(std::string value) {
    PlistValue v;
    v.string = std::move(value);
    return v;
}

PlistValue PlistValue::fromInteger(std::int64_t value) {
    PlistValue v;
    v.type = Type::Integer;
    v.integer = value;
    return v;
}

PlistValue PlistValue::fromReal(double value) {
    PlistValue v;
    v.type = Type::Real;
    v.real = value;
    return v;
}

PlistValue PlistValue::fromBool(bool value) {
    PlistValue v;
    v.type = Type::Boolean;
    v.boolean = value;
    return v;
}

// Returns null for a missing key and for values that are not dictionaries, so callers need not
// test the type first. The result points into this value, which keeps ownership.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (type != Type::Dict) return nullptr;
    const auto it = dict.find(std::string(key));
    return it == dict.end() ? nullptr : &it->second;
}

// Converts leniently: the string "12.5" gives 12.5 and true gives 1. Arrays, dictionaries, data
// and unreadable strings give the fallback.
double PlistValue::asNumber(double fallback) const {
    switch (type) {
        case Type::Integer:
            // Integers beyond 2^53 may be rounded, as a double cannot hold them all.
            return static_cast<double>(integer);
        case Type::Real:
            return real;
        case Type::Boolean:
            return boolean ? 1 : 0;
        case Type::String: {
            double parsed = 0;
            return readXmlNumber(string, parsed) ? parsed : fallback;
        }
        default:
            return fallback;
    }
}

// Arrays, dictionaries and data give an empty string, which callers cannot tell from a string that
// is empty.
std::string PlistValue::asString() const {
    switch (type) {
        case Type::String:
            return string;
        case Type::Integer:
            return std::to_string(integer);
        case Type::Real:
            return xmlNumber(real);
        case Type::Boolean:
            return boolean ? "true" : "false";
        default:
            return {};
    }
}

bool parsePropertyList(std::string_view xml, PlistValue& out, std::string& error) {
    XmlDocument document;
    if (!document.parse(xml, error)) return false;
    const XmlNode* root = document.root();
    // The <plist> wrapper is optional: a bare <dict> as the root parses too. Inside the wrapper
    // the first element is the value, and later ones are ignored.
    if (xmlName(root) == "plist") {
        root = root->first_node();
        while (root && root->type() != rapidxml::node_element) root = root->next_sibling();
        if (!root) {
            error = "empty <plist>";
            return false;
        }
    }
    return parseValue(root, out, error);
}

bool loadPropertyList(std::string_view resourceName, PlistValue& out, std::string& error) {
    std::string text;
    // A read error names the file already, so it is passed on as it is. Parse errors do not, and
    // get the name added below.
    if (!FileUtils::instance().readText(resourceName, text, error)) return false;
    if (parsePropertyList(text, out, error)) return true;
    // Built from a filled quote by appending: GCC 12 takes copying a short
    // literal to the front of a string for an overlapping copy (-Wrestrict).
    std::string located(1, '\'');
    // The result reads like "'a.plist': empty <plist>". The old error text must be appended before
    // it is replaced.
    located.append(resourceName).append("': ").append(error);
    error = std::move(located);
    return false;
}

std::string writePropertyList(const PlistValue& root) {
    XmlWriter writer;
    // The document type has to come before the root element, so it is written first.
    writer.raw(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n");
    writer.open("plist").attribute("version", "1.0");
    writeValue(writer, root);
    return writer.finish();
}

}  // namespace engine
