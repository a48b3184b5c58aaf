#pragma once
// XML for every loader (property lists, tile maps) and for the resource
// generator's writers. Reading wraps rapidxml, which is header-only and so
// builds for every host, behind caps a hostile file cannot get past: a size
// cap, and a nesting cap checked by a cheap scan before rapidxml (which
// recurses once per level) ever sees the text.
#include <cstddef>
#include <rapidxml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/NumberText.h"
#include "engine/io/LoadLimits.h"

namespace engine {

using XmlNode = rapidxml::xml_node<char>;

class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // False with `error` ("line 3: expected >") on malformed text, text
    // beyond the limits of LoadLimits.h (size, nesting, elements and
    // attributes), or text that is not UTF-8. The nodes live as long as this
    // document.
    bool parse(std::string_view text, std::string& error);
    // The first element of the document; null before a successful parse.
    const XmlNode* root() const;

private:
    std::vector<char> buffer_;
    rapidxml::xml_document<char> document_;
    bool parsed_ = false;
};

// The deepest element nesting of `text` as rapidxml will see it, and its
// elements and attributes counted together; both may over-estimate, never
// under-estimate. The scan stops once either passes its limit, with depth -1.
struct XmlShape {
    int depth = 0;
    std::size_t nodes = 0;
};
XmlShape xmlShape(std::string_view text, int depthLimit, std::size_t nodeLimit);

// An attribute's value, or `fallback` when absent.
std::string_view xmlAttribute(const XmlNode* node, std::string_view name,
                              std::string_view fallback = {});
// The text of an element (its first data or CDATA child).
std::string_view xmlText(const XmlNode* node);
std::string_view xmlName(const XmlNode* node);

// `text` without the XML white space around it.
std::string_view xmlTrimmed(std::string_view text);
// A decimal number in element text or an attribute value, white space around
// it and a '+' in front allowed; false when anything else is there.
template <class Number>
bool readXmlNumber(std::string_view text, Number& out) {
    text = xmlTrimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto result = fromChars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Builds an indented document; the asset generator writes property lists
// and tile maps with it. Text and attribute values are escaped.
class XmlWriter {
public:
    XmlWriter();
    // Verbatim, e.g. a DOCTYPE line after the declaration.
    XmlWriter& raw(std::string_view text);
    XmlWriter& open(std::string_view element);
    XmlWriter& attribute(std::string_view name, std::string_view value);
    XmlWriter& attribute(std::string_view name, long long value);
    XmlWriter& attribute(std::string_view name, double value);
    // Character data inside the open element (kept on its line).
    XmlWriter& text(std::string_view value);
    // Closes the innermost open element ("<a/>" when it got no content).
    XmlWriter& close();
    // Closes what is still open and returns the document.
    std::string finish();

    static std::string escape(std::string_view text);

private:
    void endStartTag();
    std::string out_;
    std::vector<std::string> open_;
    bool inStartTag_ = false;
    bool hasChildren_ = false;
    bool hasText_ = false;
};

// A number as the writer prints it: shortest text that reads back the same.
std::string xmlNumber(double value);

}  // namespace engine
