/*
 * Covers reading property lists from a file and from text, and writing them back. A document
 * becomes a tree of PlistValue nodes, each with a type and a field per kind of value; find() steps
 * through dictionaries, and asString() and asNumber() read a node's value. Loading goes through
 * the shared FileUtils instance, so the atlas test sets its resource root first and clears it at
 * the end. Parsing text and writing need no such setup.
 */
#include "engine/io/PropertyList.h"

#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"

namespace engine {
namespace {

TEST(PropertyList, ReadsAnAtlas) {
    FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR);
    PlistValue atlas;
    std::string error;
    // ASSERT is used wherever later lines follow a pointer or an index, since EXPECT would carry
    // on after a failure and crash.
    ASSERT_TRUE(loadPropertyList("plist/atlas.plist", atlas, error)) << error;
    const PlistValue* frames = atlas.find("frames");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->type, PlistValue::Type::Dict);
    ASSERT_EQ(frames->dict.size(), 2u);
    const PlistValue* star = frames->find("star.png");
    ASSERT_NE(star, nullptr);
    // The frame stays plain text here; splitting it into numbers is left to whoever reads the
    // atlas.
    EXPECT_EQ(star->find("frame")->asString(), "{{2,2},{30,28}}");
    EXPECT_EQ(star->find("rotated")->type, PlistValue::Type::Boolean);
    EXPECT_TRUE(star->find("rotated")->boolean);
    EXPECT_FALSE(frames->find("moon.png")->find("rotated")->boolean);
    EXPECT_EQ(atlas.find("metadata")->find("format")->integer, 2);
    EXPECT_EQ(atlas.find("metadata")->find("textureFileName")->asString(), "atlas.png");
    // An absent key yields a null pointer, not an empty value, so callers must check before they
    // chain another find().
    EXPECT_EQ(atlas.find("absent"), nullptr);
    FileUtils::instance().setResourceRoot({});
}

TEST(PropertyList, EveryValueType) {
    PlistValue v;
    std::string error;
    // The raw string starts right at the XML declaration, which must be the first thing in a
    // document. The data element is split and indented on purpose, so whitespace inside Base64 has
    // to be skipped.
    ASSERT_TRUE(parsePropertyList(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>s</key><string>a &amp; b</string>
  <key>empty</key><string/>
  <key>i</key><integer>-42</integer>
  <key>big</key><integer>9000000000</integer>
  <key>r</key><real>-1.5e3</real>
  <key>t</key><true/>
  <key>f</key><false/>
  <key>d</key><data>
    AAEC
    /w==</data>
  <key>a</key><array><integer>1</integer><string>2</string><array/></array>
  <key>n</key><dict><key>k</key><real>0.5</real></dict>
</dict></plist>)",
                                  v, error))
        << error;
    EXPECT_EQ(v.find("s")->string, "a & b");
    // An empty element is still a String with no characters, not a missing value.
    EXPECT_EQ(v.find("empty")->type, PlistValue::Type::String);
    EXPECT_EQ(v.find("empty")->string, "");
    EXPECT_EQ(v.find("i")->integer, -42);
    // Nine billion does not fit in 32 bits, so this fails if integers are narrowed on the way.
    EXPECT_EQ(v.find("big")->integer, 9'000'000'000);
    EXPECT_DOUBLE_EQ(v.find("r")->real, -1500);
    EXPECT_TRUE(v.find("t")->boolean);
    // The type is checked too, because a false flag alone does not show that the element was read
    // as a Boolean.
    EXPECT_EQ(v.find("f")->type, PlistValue::Type::Boolean);
    EXPECT_FALSE(v.find("f")->boolean);
    // AAEC decodes to 0, 1, 2 and /w== to the single byte 255.
    EXPECT_EQ(v.find("d")->data, (std::vector<std::uint8_t>{0, 1, 2, 255}));
    const PlistValue* a = v.find("a");
    ASSERT_EQ(a->array.size(), 3u);
    EXPECT_EQ(a->array[0].asNumber(), 1);
    EXPECT_EQ(a->array[1].asNumber(), 2);  // a string holding a number
    EXPECT_EQ(a->array[2].type, PlistValue::Type::Array);
    EXPECT_DOUBLE_EQ(v.find("n")->find("k")->asNumber(), 0.5);
    // The argument is the fallback for text that is not a number, here "a & b".
    EXPECT_EQ(v.find("s")->asNumber(-1), -1);
}

TEST(PropertyList, MalformedDocumentsAreErrors) {
    // An integer or real needs digits, so an empty integer is an error although an empty string is
    // not. "@@@@" has a valid Base64 length but characters outside its alphabet, and a plist with
    // nothing in it has no root value to return.
    for (const char* text : {
             "<plist><dict><key>a</key></dict></plist>",        // key without value
             "<plist><dict><string>x</string></dict></plist>",  // value without key
             "<plist><integer>1.5</integer></plist>",           // not an integer
             "<plist><integer></integer></plist>", "<plist><real>fast</real></plist>",
             "<plist><data>@@@@</data></plist>",
             "<plist><date>2020</date></plist>",  // not supported
             "<plist></plist>",
             "<plist><dict><key>a</key><string>x</string>",  // truncated
         }) {
        PlistValue v;
        std::string error;
        EXPECT_FALSE(parsePropertyList(text, v, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(PropertyList, WrittenDocumentsReadBack) {
    PlistValue root;
    root.type = PlistValue::Type::Dict;
    // Angle brackets and the ampersand would break the markup unless the writer escapes them and
    // the reader undoes it.
    root.dict["name"] = PlistValue::fromString("<ring> & \"spark\"");
    root.dict["count"] = PlistValue::fromInteger(-7);
    // 0.1 has no exact binary form, so the writer must print enough digits to get the same double
    // back.
    root.dict["speed"] = PlistValue::fromReal(0.1);
    root.dict["additive"] = PlistValue::fromBool(true);
    PlistValue bytes;
    bytes.type = PlistValue::Type::Data;
    // Five bytes do not divide by three, so the Base64 text needs padding.
    bytes.data = {1, 2, 3, 4, 5};
    root.dict["bytes"] = bytes;
    PlistValue list;
    list.type = PlistValue::Type::Array;
    // With six fixed decimals 1e-9 would be written as 0.000000 and lost.
    list.array = {PlistValue::fromBool(false), PlistValue::fromReal(1e-9)};
    root.dict["list"] = list;

    PlistValue back;
    std::string error;
    const std::string text = writePropertyList(root);
    ASSERT_TRUE(parsePropertyList(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back.find("name")->string, "<ring> & \"spark\"");
    EXPECT_EQ(back.find("count")->integer, -7);
    // EXPECT_EQ asks for the identical double; EXPECT_DOUBLE_EQ would let a small rounding loss
    // through.
    EXPECT_EQ(back.find("speed")->real, 0.1);
    EXPECT_TRUE(back.find("additive")->boolean);
    EXPECT_EQ(back.find("bytes")->data, bytes.data);
    ASSERT_EQ(back.find("list")->array.size(), 2u);
    EXPECT_EQ(back.find("list")->array[1].real, 1e-9);
}

TEST(PropertyList, MissingFileErrorNamesIt) {
    PlistValue v;
    std::string error;
    EXPECT_FALSE(loadPropertyList("nowhere/none.plist", v, error));
    // The caller's own name for the file has to appear, so that a message seen far from the call
    // still tells which list failed.
    EXPECT_NE(error.find("nowhere/none.plist"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
