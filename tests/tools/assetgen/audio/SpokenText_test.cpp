// The voices read pinyin written as a speaker says it, not as a dictionary
// lists it: one syllable for each character shown, 一 and 不 changed by the
// tone that follows, and the particles in the neutral tone.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/support/AssetFiles.h"

namespace sound_test {
namespace {

using namespace asset_files;

struct Syllable {
    std::string letters;
    int tone = 0;  // 1-4, 5 neutral
};

// The Han characters of a UTF-8 text (the basic CJK block), punctuation left out.
std::vector<char32_t> hanCharacters(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (code >= 0x4E00 && code <= 0x9FFF) out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::vector<Syllable> syllables(const std::string& pinyin) {
    std::vector<Syllable> out;
    static const std::regex syllable("([a-zv]+)([1-5])");
    for (std::sregex_iterator it(pinyin.begin(), pinyin.end(), syllable), end; it != end; ++it)
        out.push_back({(*it)[1], std::stoi((*it)[2])});
    return out;
}

// What a speaker says for 一 or 不 at `i`; 0 when the rules leave it be.
int spokenTone(char32_t character, const std::vector<char32_t>& han,
               const std::vector<Syllable>& said, std::size_t i) {
    const bool last = i + 1 == said.size();
    const int next = last ? 0 : said[i + 1].tone;
    if (character == U'不') return next == 4 ? 2 : next == 5 ? 0 : 4;
    if (i > 0 && han[i - 1] == U'第') return 1;  // an ordinal keeps its tone
    if (last) return 1;
    return next == 4 ? 2 : next == 5 ? 0 : 4;
}

struct Spoken {
    std::string where, text, pinyin;
};

std::vector<Spoken> everythingSpoken() {
    std::vector<Spoken> out;
    const auto tracing = nlohmann::json::parse(readText(repositoryDir() / "content/tracing.json"));
    for (const auto& reminder : tracing.at("reminders"))
        out.push_back({"content/tracing.json", reminder.at("text"), reminder.at("say")});
    for (const auto& entry :
         std::filesystem::directory_iterator(repositoryDir() / "content/narrations")) {
        const auto script = nlohmann::json::parse(readText(entry.path()));
        for (const auto& sentence : script.at("sentences"))
            out.push_back(
                {entry.path().filename().string(), sentence.at("text"), sentence.at("say")});
    }
    return out;
}

TEST(SpokenText, PinyinFollowsTheTextWithTheTonesASpeakerSays) {
    const auto spoken = everythingSpoken();
    ASSERT_GT(spoken.size(), 40u);
    for (const auto& [where, text, pinyin] : spoken) {
        SCOPED_TRACE(where + ": " + text + " / " + pinyin);
        const auto han = hanCharacters(text);
        const auto said = syllables(pinyin);
        ASSERT_EQ(han.size(), said.size()) << "one syllable for each character";
        for (std::size_t i = 0; i < han.size(); ++i) {
            const int tone =
                han[i] == U'一' || han[i] == U'不' ? spokenTone(han[i], han, said, i) : 0;
            if (tone) {
                EXPECT_EQ(said[i].tone, tone) << "syllable " << i + 1;
            }
            for (char32_t particle : {U'的', U'了', U'们', U'吧', U'呀', U'吗', U'呢'}) {
                if (han[i] == particle) {
                    EXPECT_EQ(said[i].tone, 5) << "syllable " << i + 1;
                }
            }
        }
    }
}

// The rules above, on phrases whose spoken tones every teacher knows.
TEST(SpokenText, TheToneRulesKnowTheTextbookPhrases) {
    struct Case {
        const char* text;
        const char* pinyin;
        std::size_t at;
        int tone;
    } cases[] = {{"一个", "yi2 ge4", 0, 2},       {"一起", "yi4 qi3", 0, 4},
                 {"第一笔", "di4 yi1 bi3", 1, 1}, {"不要", "bu2 yao4", 0, 2},
                 {"不倒", "bu4 dao3", 0, 4},      {"一撇一捺", "yi4 pie3 yi2 na4", 2, 2}};
    for (const auto& c : cases) {
        const auto han = hanCharacters(c.text);
        EXPECT_EQ(spokenTone(han[c.at], han, syllables(c.pinyin), c.at), c.tone) << c.text;
    }
}

}  // namespace
}  // namespace sound_test
