#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageCodec.h"
#include "tests/engine/render/TempResources.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = log::setSink(
            [this](log::Level level, std::string_view subsystem, std::string_view message) {
                if (level == log::Level::Error)
                    errors_.push_back(std::string(subsystem) + ": " + std::string(message));
            });
        TextureCache::instance().removeAllTextures();
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(testing::gradient(4, 4), png));
        resources_.write("MainGame/matts.png", png);
        std::vector<std::uint8_t> huge = png;
        for (int k = 0; k < 4; ++k) {  // the header claims 100000 x 100000
            huge[16 + k] = huge[20 + k] = std::uint8_t(100000u >> (24 - 8 * k));
        }
        resources_.write("MainGame/huge.png", huge);
        png.resize(png.size() / 2);
        resources_.write("MainGame/truncated.png", png);
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
        log::setSink(previousSink_);
    }

    testing::TempResources resources_;
    std::vector<std::string> errors_;
    log::Sink previousSink_;
};

TEST_F(TextureCacheTest, LoadsAPathOnceAndKeepsItsKey) {
    Texture* first = TextureCache::instance().addImage("MainGame/matts.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key(), "MainGame/matts.png");
    EXPECT_EQ(first->width(), 4);
    EXPECT_TRUE(first->opaque());
    EXPECT_EQ(TextureCache::instance().addImage("MainGame/matts.png"), first);
    EXPECT_EQ(TextureCache::instance().size(), 1u);
}

TEST_F(TextureCacheTest, AFailingPathLogsOneLineNamingItAndReturnsNull) {
    for (const std::string path :
         {"MainGame/missing.png", "MainGame/truncated.png", "MainGame/huge.png"}) {
        errors_.clear();
        EXPECT_EQ(TextureCache::instance().addImage(path), nullptr);
        EXPECT_EQ(TextureCache::instance().addImage(path), nullptr);
        ASSERT_EQ(errors_.size(), 1u) << path;
        EXPECT_EQ(errors_[0].rfind("TEXTURE: cannot load '" + path + "': ", 0), 0u) << errors_[0];
    }
    EXPECT_EQ(TextureCache::instance().size(), 0u);
}

// The iPad's copy is the file to put right, not the phone's beside it.
TEST_F(TextureCacheTest, ABrokenFileFromASearchPathIsTheOneNamed) {
    std::vector<std::uint8_t> cut;
    ASSERT_TRUE(encodePng(testing::gradient(4, 4), cut));
    resources_.write("Pages/page.png", cut);
    cut.resize(cut.size() / 2);
    resources_.write("ipadHD/Pages/page.png", cut);
    FileUtils::instance().setSearchPaths({"ipadHD"});
    EXPECT_EQ(TextureCache::instance().addImage("Pages/page.png"), nullptr);
    FileUtils::instance().setSearchPaths({});
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(
        errors_[0].rfind("TEXTURE: cannot load 'Pages/page.png': 'ipadHD/Pages/page.png': ", 0), 0u)
        << errors_[0];
}

// Each lookup of a name and each read, through the file source.
class CountingFiles {
public:
    CountingFiles() {
        FileUtils::instance().setFileSource(
            {[this](const std::string& path) {
                 ++touches_[path];
                 return std::filesystem::is_regular_file(path);
             },
             [this](const std::string& path, std::size_t, std::vector<std::uint8_t>& out,
                    std::string& error) {
                 ++touches_[path];
                 std::ifstream in(path, std::ios::binary);
                 out.assign(std::istreambuf_iterator<char>(in), {});
                 if (!in.eof()) error = "cannot open";
                 return in.eof();
             }});
    }
    ~CountingFiles() { FileUtils::instance().setFileSource({}); }
    CountingFiles(const CountingFiles&) = delete;
    CountingFiles& operator=(const CountingFiles&) = delete;
    int touches(const std::string& name) const {
        const auto it = touches_.find(FileUtils::instance().resourceRoot() + "/" + name);
        return it == touches_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, int> touches_;
};

// A screen asks for a broken picture once per sprite that shows it: the disk
// is asked once, until the screen empties the cache on leaving.
TEST_F(TextureCacheTest, AFailedPathIsNotReadAgainUntilTheCacheIsEmptied) {
    // Names of their own: the log remembers the other tests' files.
    std::vector<std::uint8_t> cut;
    ASSERT_TRUE(encodePng(testing::gradient(4, 4), cut));
    cut.resize(cut.size() / 2);
    resources_.write("Pictures/cut.png", cut);
    CountingFiles files;
    for (const std::string path : {"Pictures/absent.png", "Pictures/cut.png"}) {
        EXPECT_EQ(TextureCache::instance().addImage(path), nullptr);
        const int once = files.touches(path);
        EXPECT_GT(once, 0) << path;
        for (int sprite = 0; sprite < 5; ++sprite) TextureCache::instance().addImage(path);
        EXPECT_EQ(files.touches(path), once) << path;

        TextureCache::instance().removeAllTextures();
        EXPECT_EQ(TextureCache::instance().addImage(path), nullptr);
        EXPECT_EQ(files.touches(path), 2 * once) << path;
    }
    EXPECT_EQ(errors_.size(), 2u) << "each file's line is written once all the same";
}

TEST_F(TextureCacheTest, ATextureStillShownOutlivesEmptyingTheCache) {
    RefPtr<Texture> shown = TextureCache::instance().addImage("MainGame/matts.png");
    TextureCache::instance().addImage(testing::gradient(2, 2), "IMG20240131084502.jpg");
    AutoreleasePool::instance().drain();

    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().textureForKey("IMG20240131084502.jpg"), nullptr);
    EXPECT_EQ(TextureCache::instance().textureForKey("MainGame/matts.png"), shown.get());

    TextureCache::instance().removeAllTextures();
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    ASSERT_EQ(shown->referenceCount(), 1u);
    EXPECT_EQ(testing::texelAt(shown->image(), 3, 3),
              testing::texelAt(testing::gradient(4, 4), 3, 3));
    // Loading again after emptying makes a fresh texture.
    EXPECT_NE(TextureCache::instance().addImage("MainGame/matts.png"), shown.get());
}

// A screen built while the one before still shows a picture asks for it
// again after emptying the cache: while the file is unchanged, the fresh
// texture shows the very pixels already decoded; otherwise it is decoded anew.
TEST_F(TextureCacheTest, ReloadingAPictureStillShownReusesItsPixelsWhileTheFileIsUnchanged) {
    std::vector<std::uint8_t> other;
    ASSERT_TRUE(encodePng(testing::gradient(3, 5), other));
    struct Case {
        const char* what;
        bool stillShown, fileChanged, shared;
    } const cases[] = {
        {"still shown, same file", true, false, true},
        {"still shown, file rewritten", true, true, false},
        {"no longer shown", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(testing::gradient(4, 4), png));
        resources_.write("Pictures/page.png", png);
        RefPtr<Texture> first = TextureCache::instance().addImage("Pictures/page.png");
        ASSERT_NE(first, nullptr);
        const std::shared_ptr<const Texture::Pixels> decoded = first->pixels();
        const std::uint64_t serial = first->serial();
        if (!c.stillShown) first.reset();
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
        if (c.fileChanged) resources_.write("Pictures/page.png", other);

        Texture* again = TextureCache::instance().addImage("Pictures/page.png");
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->serial(), serial);
        EXPECT_EQ(again->pixels() == decoded, c.shared);
        Image expected;
        std::string error;
        ASSERT_TRUE(decodeImage(c.fileChanged ? other : png, expected, error));
        EXPECT_EQ(again->image().pixels, expected.pixels);
        EXPECT_EQ(again->width(), expected.width);
        EXPECT_EQ(again->key(), "Pictures/page.png");
        TextureCache::instance().removeAllTextures();
    }
    EXPECT_TRUE(errors_.empty());
}

// A picture still shown whose file has gone fails to load as any missing file.
TEST_F(TextureCacheTest, APictureStillShownWhoseFileIsGoneFailsToLoad) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(testing::gradient(4, 4), png));
    resources_.write("Pictures/gone.png", png);
    RefPtr<Texture> shown = TextureCache::instance().addImage("Pictures/gone.png");
    TextureCache::instance().removeAllTextures();
    std::filesystem::remove(FileUtils::instance().resourceRoot() + "/Pictures/gone.png");
    EXPECT_EQ(TextureCache::instance().addImage("Pictures/gone.png"), nullptr);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("TEXTURE: cannot load 'Pictures/gone.png': ", 0), 0u) << errors_[0];
}

TEST_F(TextureCacheTest, AKeyRegisteredAgainReplacesTheEarlierPicture) {
    TextureCache::instance().addImage(testing::gradient(2, 2), "page");
    Texture* second = TextureCache::instance().addImage(testing::gradient(3, 1), "page");
    EXPECT_EQ(TextureCache::instance().textureForKey("page"), second);
    EXPECT_EQ(second->width(), 3);
    EXPECT_EQ(TextureCache::instance().size(), 1u);
}

}  // namespace
}  // namespace engine
