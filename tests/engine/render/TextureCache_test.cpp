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
        TextureCache::instance().expect({});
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

// Prepares every expected picture in full; the number of pieces it took.
int prepareAll() {
    int pieces = 0;
    while (TextureCache::instance().prepareStep()) ++pieces;
    return pieces;
}

// A picture prepared ahead of its load, in full or in part, is the one its
// file decodes to, down to what the compositor knows of its rows; a file
// changed or gone by then loads or fails as if nothing had been prepared.
TEST_F(TextureCacheTest, APreparedPictureIsTheDecodedOneWhileItsFileIsUnchanged) {
    std::vector<std::uint8_t> png, other;
    // Large enough to take many pieces; half transparent, so rows differ.
    Image picture = testing::gradient(700, 420);
    for (int y = 0; y < 420; ++y)
        for (int x = 350; x < 700; ++x) testing::setTexel(picture, x, y, {0, 0, 0, 0});
    ASSERT_TRUE(encodePng(picture, png));
    ASSERT_TRUE(encodePng(testing::gradient(3, 5), other));
    enum class Then { Unchanged, Rewritten, Gone };
    struct Case {
        const char* what;
        int pieces;  // of preparing before the load; -1 for all
        Then then;
    } const cases[] = {
        {"prepared in full", -1, Then::Unchanged},
        {"prepared in part", 3, Then::Unchanged},
        {"read but not decoded", 1, Then::Unchanged},
        {"prepared, then the file rewritten", -1, Then::Rewritten},
        {"prepared, then the file gone", -1, Then::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string("Pictures/") + c.what + ".png";
        resources_.write(path, png);
        TextureCache::instance().expect({path});
        if (c.pieces < 0) {
            EXPECT_GT(prepareAll(), 4);
            EXPECT_TRUE(TextureCache::instance().isPrepared(path));
        } else {
            for (int k = 0; k < c.pieces; ++k) ASSERT_TRUE(TextureCache::instance().prepareStep());
            EXPECT_FALSE(TextureCache::instance().isPrepared(path));
        }
        if (c.then == Then::Rewritten) resources_.write(path, other);
        if (c.then == Then::Gone)
            std::filesystem::remove(FileUtils::instance().resourceRoot() + "/" + path);

        Texture* loaded = TextureCache::instance().addImage(path);
        EXPECT_FALSE(TextureCache::instance().isPrepared(path));
        if (c.then == Then::Gone) {
            EXPECT_EQ(loaded, nullptr);
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_EQ(errors_[0], "TEXTURE: cannot load '" + path + "': not found");
            errors_.clear();
            continue;
        }
        ASSERT_NE(loaded, nullptr);
        Image image;
        std::string error;
        ASSERT_TRUE(decodeImage(c.then == Then::Rewritten ? other : png, image, error));
        RefPtr<Texture> decoded = Texture::create(std::move(image));
        EXPECT_EQ(loaded->key(), path);
        EXPECT_EQ(loaded->width(), decoded->width());
        EXPECT_EQ(loaded->image().pixels, decoded->image().pixels);
        EXPECT_EQ(loaded->opaque(), decoded->opaque());
        ASSERT_EQ(loaded->opaqueRuns().size(), decoded->opaqueRuns().size());
        for (std::size_t y = 0; y < loaded->opaqueRuns().size(); ++y) {
            ASSERT_EQ(loaded->opaqueRuns()[y].begin, decoded->opaqueRuns()[y].begin) << y;
            ASSERT_EQ(loaded->opaqueRuns()[y].end, decoded->opaqueRuns()[y].end) << y;
            ASSERT_EQ(loaded->visibleSpans()[y].begin, decoded->visibleSpans()[y].begin) << y;
            ASSERT_EQ(loaded->visibleSpans()[y].end, decoded->visibleSpans()[y].end) << y;
        }
    }
    EXPECT_TRUE(errors_.empty());
}

// Preparing a broken or missing file writes nothing: the load says what is
// wrong in the line it would have written anyway.
TEST_F(TextureCacheTest, PreparingABrokenFileIsSilentAndItsLoadFailsAsBefore) {
    // Paths of its own: the log names a path once a process, and other tests
    // load the fixture's broken files.
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(testing::gradient(4, 4), png));
    png.resize(png.size() / 2);
    resources_.write("Prepared/truncated.png", png);
    TextureCache::instance().expect({"Prepared/truncated.png", "Prepared/absent.png"});
    prepareAll();
    EXPECT_FALSE(TextureCache::instance().isPrepared("Prepared/truncated.png"));
    EXPECT_FALSE(TextureCache::instance().prepareStep()) << "a failure is not tried again";
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(TextureCache::instance().addImage("Prepared/truncated.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().addImage("Prepared/absent.png"), nullptr);
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[0].rfind("TEXTURE: cannot load 'Prepared/truncated.png': corrupt picture", 0),
              0u)
        << errors_[0];
    EXPECT_EQ(errors_[1], "TEXTURE: cannot load 'Prepared/absent.png': not found");
}

// The web page fetches a screen's files while the game runs: a picture
// whose file was not there yet is prepared once the host says files came.
TEST_F(TextureCacheTest, AFileThatArrivesAfterItsPreparationFailedIsPreparedOnRetry) {
    TextureCache::instance().expect({"Pictures/late.png"});
    prepareAll();
    EXPECT_FALSE(TextureCache::instance().isPrepared("Pictures/late.png"));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(testing::gradient(8, 8), png));
    resources_.write("Pictures/late.png", png);
    EXPECT_FALSE(TextureCache::instance().prepareStep()) << "not before the host says so";
    TextureCache::instance().retryFailedPreparations();
    prepareAll();
    EXPECT_TRUE(TextureCache::instance().isPrepared("Pictures/late.png"));
    EXPECT_TRUE(errors_.empty());
}

// What the next screen will not load is let go; what is loaded already is
// not prepared again; emptying the cache keeps what was prepared.
TEST_F(TextureCacheTest, OnlyTheExpectedPicturesNotYetLoadedArePrepared) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(testing::gradient(8, 8), png));
    resources_.write("Pictures/a.png", png);
    resources_.write("Pictures/b.png", png);
    RefPtr<Texture> loaded = TextureCache::instance().addImage("MainGame/matts.png");
    TextureCache::instance().expect({"Pictures/a.png", "MainGame/matts.png"});
    prepareAll();
    EXPECT_TRUE(TextureCache::instance().isPrepared("Pictures/a.png"));
    EXPECT_FALSE(TextureCache::instance().isPrepared("MainGame/matts.png"));
    TextureCache::instance().removeAllTextures();
    EXPECT_TRUE(TextureCache::instance().isPrepared("Pictures/a.png"));
    TextureCache::instance().expect({"Pictures/b.png"});
    EXPECT_FALSE(TextureCache::instance().isPrepared("Pictures/a.png"));
    prepareAll();
    EXPECT_TRUE(TextureCache::instance().isPrepared("Pictures/b.png"));
    TextureCache::instance().expect({});
    EXPECT_FALSE(TextureCache::instance().isPrepared("Pictures/b.png"));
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
