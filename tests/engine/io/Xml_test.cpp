/*
 * Checks XmlDocument, XmlWriter and the xmlShape scan by feeding them short literals and generated
 * text. A parse reports failure by returning false and filling the error string, and several tests
 * match words of that message to see which check refused the text. The size, depth and node limits
 * are probed around the kMaxXml constants. One document object is often parsed into repeatedly, so
 * these tests also require that an earlier result or failure does not affect the next parse.
 */
#include "engine/io/Xml.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Writes all the openings, then all the closings, so depth 2 gives <a><a></a></a>. With a
// self-closing open and an empty close the same loops give siblings instead of levels.
std::string nested(int depth, std::string_view open = "<a>", std::string_view close = "</a>") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(Xml, ReadsAttributesTextAndEntities) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.parse(R"(<?xml version="1.0"?><!-- note --><map w="4" t="a&amp;b">)"
                          R"(<data>x &lt; y</data><c><![CDATA[<raw>]]></c></map>)",
                          error))
        << error;
    const XmlNode* root = doc.root();
    EXPECT_EQ(xmlName(root), "map");
    EXPECT_EQ(xmlAttribute(root, "w"), "4");
    EXPECT_EQ(xmlAttribute(root, "t"), "a&b");
    EXPECT_EQ(xmlAttribute(root, "missing", "fb"), "fb");
    EXPECT_EQ(xmlText(root->first_node("data")), "x < y");
    EXPECT_EQ(xmlText(root->first_node("c")), "<raw>");
}

TEST(Xml, MalformedTextGivesAnErrorWithItsLine) {
    for (const char* text : {"", "<a>", "<a></a", "<a x=\"1></a>", "<a>\n<b>\n</a", "just text"}) {
        XmlDocument doc;
        std::string error;
        EXPECT_FALSE(doc.parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // A failed parse must leave no partial tree behind: root() is null even for
        // "<a>\n<b>\n</a", where elements had already been opened.
        EXPECT_EQ(doc.root(), nullptr);
    }
    XmlDocument doc;
    std::string error;
    EXPECT_FALSE(doc.parse("<a>\n<b>\n<c x=></c></b></a>", error));
    EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
}

TEST(Xml, NestingIsCappedBeforeParsing) {
    XmlDocument doc;
    std::string error;
    EXPECT_TRUE(doc.parse(nested(kMaxXmlDepth), error)) << error;
    // The text is well formed, so one level past the limit is the only reason to refuse it.
    EXPECT_FALSE(doc.parse(nested(kMaxXmlDepth + 1), error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    // Far deeper than any stack would survive if rapidxml saw it.
    EXPECT_FALSE(doc.parse(nested(1'000'000), error));
    EXPECT_FALSE(doc.parse(std::string(2'000'000, '<'), error));
    // Quotes and self-closing tags cannot hide depth from the scan.
    EXPECT_FALSE(doc.parse(nested(200, "<a x='/>'>"), error));
    // The siblings sit at depth 2 under r. A scan that took each <a/> as left open would count 501
    // levels and refuse the text.
    EXPECT_TRUE(doc.parse("<r>" + nested(500, "<a/>", "") + "</r>", error)) << error;
}

TEST(Xml, ScanSkipsCommentsCdataAndDeclarations) {
    const XmlShape shape = xmlShape(
        "<?xml version='1.0'?><!DOCTYPE p [<!ENTITY e 'x'>]><a><!-- <b><c> "
        "--><b x='1' y=\"=\"><![CDATA[<c><d>]]></b></a>",
        64, kMaxXmlNodes);
    // Only a and b nest: the names inside the comment and the CDATA section are not tags. The
    // quoted = in y is a value and adds no attribute to x and y.
    EXPECT_EQ(shape.depth, 2);
    EXPECT_EQ(shape.nodes, 4u) << "two elements, two attributes";
    // Ten levels against a limit of 5 give -1 instead of a depth.
    EXPECT_EQ(xmlShape(nested(10), 5, kMaxXmlNodes).depth, -1);
    // Only a real DOCTYPE has a bracketed subset; other declarations end at
    // their first '>', as rapidxml reads them, so what follows is counted.
    EXPECT_EQ(xmlShape("<!DOCTYPEx [ >" + nested(5) + "]>", 64, kMaxXmlNodes).depth, 5);
    EXPECT_EQ(xmlShape("<!foo [ >" + nested(5) + "]>", 64, kMaxXmlNodes).depth, 5);
}

// A document of a million empty elements is small text but a large tree:
// elements and attributes are counted before rapidxml builds one.
TEST(Xml, ElementsAndAttributesAreCappedBeforeParsing) {
    XmlDocument doc;
    std::string error;
    std::string elements = "<r>", attributes = "<r";
    // Counting starts at 1 because the root takes one place, so each text holds exactly
    // kMaxXmlNodes; one more item below tips it over.
    for (std::size_t i = 1; i < kMaxXmlNodes; ++i) elements += "<a/>";
    for (std::size_t i = 1; i < kMaxXmlNodes; ++i) attributes += " a=''";
    EXPECT_TRUE(doc.parse(elements + "</r>", error)) << error;
    EXPECT_TRUE(doc.parse(attributes + "/>", error)) << error;
    for (const std::string& text : {elements + "<a/></r>", attributes + " a=''/>"}) {
        EXPECT_FALSE(doc.parse(text, error));
        EXPECT_EQ(error, "more than 262144 elements and attributes");
    }
}

// What the loaders cannot read is said for what it is, not as the nesting
// or syntax fault a scan of UTF-16 would run into.
TEST(Xml, TextThatIsNotUtf8IsNamedAsSuch) {
    using namespace std::string_literals;
    // The s suffix keeps the whole literal. Converted from a plain char pointer, the string would
    // end at the first NUL.
    const std::string utf16le = "\xFF\xFE<\0a\0/\0>\0"s;
    const std::string utf16be = "\xFE\xFF\0<\0a\0/\0>"s;
    const std::string noBom = "<\0a\0/\0>\0"s;
    XmlDocument doc;
    for (const std::string& text : {utf16le, utf16be, noBom}) {
        std::string error;
        EXPECT_FALSE(doc.parse(text, error));
        EXPECT_EQ(error, "UTF-16 or UTF-32 text (save it as UTF-8)");
    }
    std::string error;
    EXPECT_FALSE(doc.parse("<a>text\0more</a>"s, error));
    // Offsets count from 0: "<a>text" fills bytes 0 to 6.
    EXPECT_EQ(error, "a NUL byte at offset 7");
    EXPECT_TRUE(doc.parse("\xEF\xBB\xBF<a>\xE7\xAC\x94</a>", error)) << error;
}

TEST(Xml, OversizedDocumentsAreRefused) {
    XmlDocument doc;
    std::string error;
    // The filler alone equals the limit, so the seven bytes of tags take the text past it.
    std::string huge = "<a>" + std::string(kMaxXmlBytes, 'x') + "</a>";
    EXPECT_FALSE(doc.parse(huge, error));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

TEST(Xml, WriterEscapesAndReadsBack) {
    const std::string nasty = "a\"b'c<d>e&f";
    XmlWriter writer;
    writer.open("root").attribute("name", nasty).attribute("n", 42LL).attribute("r", 0.25);
    writer.open("item").text(nasty).close();
    writer.open("empty").close();
    // The root is still open here, and finish() has to end it for the text to parse.
    const std::string text = writer.finish();

    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.parse(text, error)) << error << "\n" << text;
    const XmlNode* root = doc.root();
    EXPECT_EQ(xmlAttribute(root, "name"), nasty);
    EXPECT_EQ(xmlAttribute(root, "n"), "42");
    EXPECT_EQ(xmlAttribute(root, "r"), "0.25");
    EXPECT_EQ(xmlText(root->first_node("item")), nasty);
    EXPECT_NE(root->first_node("empty"), nullptr);
    EXPECT_NE(text.find("<empty/>"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine
