/*
 * Guards XML text with caps, parses it with rapidxml, reads single values out of the node tree,
 * and writes indented XML. XmlDocument::parse tests the size, the encoding and the xmlShape scan
 * in that order, and only then copies the text into its own buffer for rapidxml. Names and values
 * handed out by the node helpers point into that buffer, so they end with the document or with its
 * next parse. XmlWriter is separate: it appends to one string, with a stack of open element names
 * and three flags that describe the innermost open element.
 */
#include "engine/io/Xml.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/core/NumberText.h"

namespace engine {
namespace {

// Skips to just past `terminator`; returns text.size() when it never comes.
std::size_t skipPast(std::string_view text, std::size_t from, std::string_view terminator) {
    // A terminator that never comes yields the end of the text, so the scan in xmlShape simply
    // stops there.
    const std::size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? text.size() : at + terminator.size();
}

// Past the '>' of a start tag at `from` (just after '<'), honouring quotes.
// Sets `selfClosing` when the tag ends with "/>"; counts an attribute for
// each '=' outside quotes.
std::size_t skipStartTag(std::string_view text, std::size_t from, bool& selfClosing,
                         std::size_t& attributes) {
    // Holds the quote character that opened the current value, or 0 outside one. Inside a value
    // neither '>' nor '=' counts, and a double quote does not end a value opened by a single
    // quote.
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++attributes;
        } else if (c == '>') {
            selfClosing = i > from && text[i - 1] == '/';
            return i + 1;
        }
    }
    // The tag never ends. Calling it self-closing keeps the caller from going one level deeper for
    // it.
    selfClosing = true;
    return text.size();
}

// Why `text` cannot be UTF-8, or "". Every loader reads UTF-8; a document
// saved as UTF-16 or UTF-32 has a NUL in every ASCII character.
std::string notUtf8(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return {};
    const auto starts = [&](std::string_view bom) { return text.starts_with(bom); };
    using namespace std::string_view_literals;
    // A document that opens with '<' has its first NUL at offset 0 or 1 in UTF-16 and UTF-32, so
    // `nul < 4` finds these encodings even without a byte order mark. The sv suffix matters: a
    // plain literal starting with NUL would become an empty view, which every text starts with.
    if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv) || starts("\0\0\xFE\xFF"sv) || nul < 4) {
        return "UTF-16 or UTF-32 text (save it as UTF-8)";
    }
    return "a NUL byte at offset " + std::to_string(nul);
}

int lineOf(const char* begin, const char* at) {
    return 1 + static_cast<int>(std::count(begin, at, '\n'));
}

}  // namespace

// One pass over the tags that checks no syntax and never recurses. For an element a with one
// attribute that holds an empty element b, depth ends at 2 and nodes at 3: a, its attribute, and
// b.
XmlShape xmlShape(std::string_view text, int depthLimit, std::size_t nodeLimit) {
    int depth = 0;
    XmlShape shape;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        // Comments, CDATA and processing instructions are skipped whole, because a '<' inside them
        // starts no element.
        if (rest.starts_with("<!--")) {
            i = skipPast(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(text, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(text, i + 2, "?>");
        } else if (rest.starts_with("<!DOCTYPE") && rest.size() > 9 &&
                   (rest[9] == ' ' || rest[9] == '\t' || rest[9] == '\n' || rest[9] == '\r')) {
            // A DOCTYPE may hold a bracketed internal subset with its own '>'.
            // Unbalanced ']' drive the count below zero and end the skip
            // early, which can only over-estimate the depth.
            int brackets = 0;
            std::size_t j = i + 2;
            for (; j < text.size(); ++j) {
                if (text[j] == '[') ++brackets;
                if (text[j] == ']') --brackets;
                if (text[j] == '>' && brackets <= 0) break;
            }
            // Without a closing '>' j is text.size(), and the index one past it still ends the
            // outer loop.
            i = j + 1;
        } else if (rest.starts_with("<!")) {
            i = skipPast(text, i + 2, ">");  // other declarations end at the first '>'
        } else if (rest.starts_with("</")) {
            // Held at zero, so that stray end tags cannot make later elements look shallower than
            // they are.
            depth = std::max(0, depth - 1);
            i = skipPast(text, i + 2, ">");
        } else {
            bool selfClosing = false;
            std::size_t attributes = 0;
            i = skipStartTag(text, i + 1, selfClosing, attributes);
            // Counted before the self-closing check: rapidxml enters the
            // element either way, so this only ever over-estimates.
            shape.depth = std::max(shape.depth, depth + 1);
            shape.nodes += 1 + attributes;
            // Tested at every tag, so the scan stops soon after a limit is passed. nodes keeps its
            // value, from which parse() tells which limit it was.
            if (shape.depth > depthLimit || shape.nodes > nodeLimit) {
                shape.depth = -1;
                return shape;
            }
            if (!selfClosing) ++depth;
        }
    }
    return shape;
}

bool XmlDocument::parse(std::string_view text, std::string& error) {
    // Stays false until the very end, so root() gives null after any failure. The old tree is
    // cleared first because its nodes point into buffer_, which is about to change.
    parsed_ = false;
    document_.clear();
    if (text.size() > kMaxXmlBytes) {
        error = "document larger than " + std::to_string(kMaxXmlBytes >> 20) + " MB";
        return false;
    }
    if (const std::string why = notUtf8(text); !why.empty()) {
        error = why;
        return false;
    }
    const XmlShape shape = xmlShape(text, kMaxXmlDepth, kMaxXmlNodes);
    if (shape.depth < 0) {
        error = shape.nodes > kMaxXmlNodes
                    ? "more than " + std::to_string(kMaxXmlNodes) + " elements and attributes"
                    : "elements nested deeper than " + std::to_string(kMaxXmlDepth);
        return false;
    }
    // rapidxml parses in place: it needs a terminating NUL, writes into the text, and leaves its
    // nodes pointing there. Hence a private copy, which must not change while nodes are in use.
    buffer_.assign(text.begin(), text.end());
    buffer_.push_back('\0');
    try {
        document_.parse<rapidxml::parse_default>(buffer_.data());
    } catch (const rapidxml::parse_error& e) {
        error = "line " + std::to_string(lineOf(buffer_.data(), e.where<char>())) + ": " + e.what();
        // Drops the part of the tree built before the error.
        document_.clear();
        return false;
    }
    // Comments and the XML declaration make no nodes under parse_default, so a text of nothing
    // else ends here.
    if (!document_.first_node()) {
        error = "no root element";
        return false;
    }
    parsed_ = true;
    return true;
}

const XmlNode* XmlDocument::root() const {
    if (!parsed_) return nullptr;
    // rapidxml also accepts a CDATA block at the top level, so the first node need not be an
    // element. With no element at all the result is null even after a successful parse.
    for (const XmlNode* n = document_.first_node(); n; n = n->next_sibling()) {
        if (n->type() == rapidxml::node_element) return n;
    }
    return nullptr;
}

std::string_view xmlAttribute(const XmlNode* node, std::string_view name,
                              std::string_view fallback) {
    if (!node) return fallback;
    const auto* attribute = node->first_attribute(name.data(), name.size());
    if (!attribute) return fallback;
    // An attribute that is present but empty gives an empty view, not the fallback.
    return {attribute->value(), attribute->value_size()};
}

std::string_view xmlText(const XmlNode* node) {
    if (!node) return {};
    // Only the first piece of text is returned: text that goes on after a child element is left
    // out.
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
            return {child->value(), child->value_size()};
        }
    }
    return {};
}

std::string_view xmlName(const XmlNode* node) {
    if (!node) return {};
    return {node->name(), node->name_size()};
}

std::string_view xmlTrimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string xmlNumber(double value) {
    char text[32];
    const auto result = formatFloatChars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The declaration ends its own line, which is why open() puts no newline before the root.
XmlWriter::XmlWriter() { out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

std::string XmlWriter::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Goes byte by byte; the bytes of multi-byte UTF-8 characters match no case and pass through
    // unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

XmlWriter& XmlWriter::raw(std::string_view text) {
    // Finishes a pending start tag first, so that the text lands in the element's content. No
    // newline or indent is added; the caller supplies them.
    endStartTag();
    out_ += text;
    return *this;
}

// The '>' is held back after open() so that attributes can still follow, and so that close() can
// write the short form for an empty element.
void XmlWriter::endStartTag() {
    if (!inStartTag_) return;
    out_ += '>';
    inStartTag_ = false;
}

XmlWriter& XmlWriter::open(std::string_view element) {
    endStartTag();
    if (!open_.empty()) out_ += '\n';
    // One space per open ancestor. The size is read before this element is pushed: the root gets
    // none, its child one.
    out_.append(open_.size(), ' ');
    out_ += '<';
    out_ += element;
    open_.emplace_back(element);
    inStartTag_ = true;
    hasChildren_ = false;
    hasText_ = false;
    return *this;
}

XmlWriter& XmlWriter::attribute(std::string_view name, std::string_view value) {
    // Once content has been written the start tag is complete, and a late attribute is ignored.
    if (!inStartTag_) return *this;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += escape(value);
    out_ += '"';
    return *this;
}

XmlWriter& XmlWriter::attribute(std::string_view name, long long value) {
    return attribute(name, std::string_view(std::to_string(value)));
}

XmlWriter& XmlWriter::attribute(std::string_view name, double value) {
    return attribute(name, std::string_view(xmlNumber(value)));
}

XmlWriter& XmlWriter::text(std::string_view value) {
    if (open_.empty()) return *this;
    // Even an empty value finishes the start tag, so the element then gets a separate end tag.
    endStartTag();
    out_ += escape(value);
    hasText_ = true;
    return *this;
}

XmlWriter& XmlWriter::close() {
    if (open_.empty()) return *this;
    if (inStartTag_) {
        out_ += "/>";
        inStartTag_ = false;
    } else {
        // Text keeps the end tag on its own line, since an added newline and indent would become
        // part of the content. The indent is size() - 1 because the element is still on the stack,
        // which matches what open() used.
        if (hasChildren_ && !hasText_) {
            out_ += '\n';
            out_.append(open_.size() - 1, ' ');
        }
        out_ += "</" + open_.back() + ">";
    }
    open_.pop_back();
    // The parent now has an element child: its end tag goes on its own line.
    hasChildren_ = true;
    hasText_ = false;
    return *this;
}

std::string XmlWriter::finish() {
    while (!open_.empty()) close();
    out_ += '\n';
    // Moves the text out, so a writer serves for one document.
    return std::move(out_);
}

}  // namespace engine
