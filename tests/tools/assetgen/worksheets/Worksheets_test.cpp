// The worksheets: a PDF per list and paper with every character of the list
// on its pages in order, and a rendered page whose first box shows the
// character's strokes where the game's model picture has them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/Image.h"
#include "tests/tools/assetgen/sheet/SheetFiles.h"

namespace worksheets_test {
namespace {

namespace fs = std::filesystem;
using namespace sheet_test;

std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

int pageCount(const fs::path& pdf) {
    const std::string info = output("pdfinfo " + pdf.string());
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

std::string pageText(const fs::path& pdf, int page) {
    const std::string p = std::to_string(page);
    return output("pdftotext -f " + p + " -l " + p + " " + pdf.string() + " -");
}

class Worksheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("bimo-worksheets-" + std::to_string(getpid()));
        const std::string command =
            assetgenProgram().string() + " --worksheets " + folder.string() + " > /dev/null";
        written = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    void SetUp() override { ASSERT_TRUE(written) << "assetgen --worksheets failed"; }

    static inline fs::path folder;
    static inline bool written = false;
};

std::vector<std::string> tracingCharacters() {
    const auto content = nlohmann::json::parse(readText(repositoryDir() / "content/tracing.json"));
    std::vector<std::string> characters;
    for (const auto& entry : content["characters"])
        characters.push_back(entry["character"].get<std::string>());
    return characters;
}

TEST_F(Worksheets, EachListHasItsCharactersInOrderOnPagesOfItsPaper) {
    const struct {
        const char* paper;
        const char* size;
    } papers[] = {{"a4", "595.276 x 841.89 pts (A4)"}, {"letter", "612 x 792 pts (letter)"}};
    const std::vector<std::string> characters = tracingCharacters();
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.paper);
        for (const char* list : {"tracing", "yan", "liu", "ou", "zhao", "chu", "huai"})
            EXPECT_TRUE(fs::exists(folder / (std::string(list) + "-" + paper.paper + ".pdf")))
                << list;
        const fs::path pdf = folder / (std::string("tracing-") + paper.paper + ".pdf");
        EXPECT_NE(output("pdfinfo " + pdf.string()).find(paper.size), std::string::npos);
        const int pages = pageCount(pdf);
        // Every character's rows take a fifth to a third of a page, and none
        // is split between pages.
        EXPECT_GE(pages, 4);
        EXPECT_LE(pages, 7);
        // Each character on the same page as the one before or a later one;
        // the title names the game (笔墨), so it is left out.
        std::vector<std::string> texts;
        for (int page = 1; page <= pages; ++page) {
            const std::string text = pageText(pdf, page);
            texts.push_back(text.substr(std::min(text.find('\n'), text.size())));
        }
        std::size_t page = 0;
        std::vector<bool> used(texts.size(), false);
        for (const std::string& character : characters) {
            while (page < texts.size() && texts[page].find(character) == std::string::npos) ++page;
            ASSERT_LT(page, texts.size()) << character << " is missing or out of order";
            used[page] = true;
        }
        EXPECT_EQ(used, std::vector<bool>(texts.size(), true)) << "a page without a character";
    }
}

// The boxes' frames are a soft red; their guides are paler.
bool isFrame(const engine::Image& page, int x, int y) {
    const std::uint8_t* p = &page.pixels[(static_cast<std::size_t>(y) * page.width + x) * 4];
    return p[0] > 170 && p[1] < 150 && p[2] < 140 && p[0] - p[1] > 60;
}

bool isInk(const engine::Image& page, int x, int y) {
    const std::uint8_t* p = &page.pixels[(static_cast<std::size_t>(y) * page.width + x) * 4];
    return p[0] < 110 && p[1] < 110 && p[2] < 110;
}

TEST_F(Worksheets, TheFirstBoxShowsTheModelsStrokesWhereTheGameHasThem) {
    const fs::path png = folder / "page";
    ASSERT_EQ(std::system(("pdftoppm -r 150 -f 1 -l 1 -singlefile -png " +
                           (folder / "tracing-a4.pdf").string() + " " + png.string())
                              .c_str()),
              0);
    engine::Image page;
    ASSERT_TRUE(loadPicture(png.string() + ".png", page));
    // The first box: the first long run of frame along a row is its top
    // edge; just inside it the frame that follows is its right edge (the
    // stroke numbers may cover its left edge further down).
    int left = -1, top = -1;
    for (int y = 0; y < page.height && top < 0; ++y)
        for (int x = 0, run = 0; x < page.width && top < 0; ++x) {
            run = isFrame(page, x, y) ? run + 1 : 0;
            if (run == 100) left = x - 99, top = y;
        }
    ASSERT_GE(top, 0) << "no writing box on the page";
    int side = 4;
    while (left + side < page.width && !isFrame(page, left + side, top + 4)) ++side;
    ASSERT_GT(side, 80) << "the first box's right edge";

    Atlas atlas;
    std::string error;
    ASSERT_TRUE(loadAtlas(resourceDir() / "MainGame/words.plist", atlas, error)) << error;
    engine::Image texture;
    ASSERT_TRUE(loadPicture(resourceDir() / "MainGame" / atlas.textureFile, texture));
    const AtlasFrame& model = atlas.frames.at("1.png");
    // Both ways: ink on the page where the model has ink, and the reverse,
    // with the box's origin taken within a texel of the frame line's edge.
    const auto overlapAt = [&](int shiftX, int shiftY, int& both) {
        int pageOnly = 0, modelOnly = 0;
        both = 0;
        for (int y = 2; y < side - 2; ++y)
            for (int x = 2; x < side - 2; ++x) {
                double tx, ty;
                offsetToTexel(model, (x + 0.5) / side * model.sourceWidth - model.sourceWidth / 2.0,
                              model.sourceHeight / 2.0 - (y + 0.5) / side * model.sourceHeight, tx,
                              ty);
                // The atlas shows the strokes at part strength under darker
                // stroke-order dots; the strokes alone count.
                const int alpha = tx >= model.x && tx < model.x + model.width && ty >= model.y &&
                                          ty < model.y + model.height
                                      ? alphaAt(texture, static_cast<int>(tx), static_cast<int>(ty))
                                      : 0;
                const bool inModel = alpha > 50 && alpha < 160;
                const bool onPage = isInk(page, left + shiftX + x, top + shiftY + y);
                both += inModel && onPage;
                pageOnly += onPage && !inModel;
                modelOnly += inModel && !onPage;
            }
        return static_cast<double>(both) / (both + pageOnly + modelOnly);
    };
    double best = 0;
    int bestBoth = 0;
    for (int shiftY = 0; shiftY <= 2; ++shiftY)
        for (int shiftX = 0; shiftX <= 2; ++shiftX) {
            int both = 0;
            const double overlap = overlapAt(shiftX, shiftY, both);
            if (overlap > best) best = overlap, bestBoth = both;
        }
    EXPECT_GT(bestBoth, 500);
    EXPECT_GT(best, 0.7);
}

}  // namespace
}  // namespace worksheets_test
