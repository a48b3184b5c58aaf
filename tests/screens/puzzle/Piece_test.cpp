// The draggable piece: it is picked up only where its picture is painted,
// follows the finger with the point it was grabbed at, never swallows, and
// goes deaf once the system cancels its touch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/puzzle/SpriteTouch.h"

namespace {

using engine::Vec2;
using hosts::headless::HeadlessHost;

// Alpha of texel (column, row), row 0 at the top.
using AlphaAt = std::function<int(int column, int row)>;

class PieceTest : public ::testing::Test {
protected:
    PieceTest() {
        engine::Scene* scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        host.runScene(scene);
        host.step();
        previousSink = engine::log::setSink(
            [this](engine::log::Level level, std::string_view subsystem, std::string_view message) {
                lines.push_back(std::string(subsystem) + ": " + std::string(message));
                if (level == engine::log::Level::Debug) debugWords.emplace_back(message);
            });
    }
    ~PieceTest() override { engine::log::setSink(previousSink); }

    // A picture in the texture cache under `name`, white where painted.
    static void makePicture(const std::string& name, int width, int height, const AlphaAt& alpha) {
        engine::Image image(width, height);
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                const auto a = static_cast<std::uint8_t>(alpha(c, r));
                std::uint8_t* texel = image.row(r) + c * 4;
                texel[0] = texel[1] = texel[2] = texel[3] = a;
            }
        }
        engine::TextureCache::instance().addImage(std::move(image), name);
    }

    SpriteTouch* addPiece(const std::string& name, Vec2 position, float scale = 1) {
        SpriteTouch* piece = SpriteTouch::create(name.c_str());
        EXPECT_NE(piece, nullptr) << name;
        if (!piece) return nullptr;
        piece->setPosition(position);
        piece->setScale(scale);
        layer->addChild(piece, 20);
        return piece;
    }

    // Where texel (column, row) of an unrotated piece lies on screen.
    static Vec2 texelCentre(const SpriteTouch& piece, int column, int row) {
        const engine::Size size = piece.getContentSize();
        return piece.convertToWorldSpace({column + 0.5f, size.height - row - 0.5f});
    }

    // Down at `from`, one move by `by`, up there.
    void dragBy(Vec2 from, Vec2 by) {
        host.touchBegan(0, from);
        host.touchMoved(0, from + by);
        host.touchEnded(0, from + by);
    }

    HeadlessHost host;
    engine::Layer* layer = nullptr;
    engine::log::Sink previousSink;
    std::vector<std::string> lines;
    std::vector<std::string> debugWords;
};

struct AlphaCase {
    int alpha;
    bool claims;
};

class PieceAlphaTest : public PieceTest, public ::testing::WithParamInterface<AlphaCase> {};

// The touched texel alone decides, by the picture's own alpha: a black tint
// and a faint opacity on the piece change nothing.
TEST_P(PieceAlphaTest, ThePictureAlphaAtTheTouchedTexelDecides) {
    const AlphaCase c = GetParam();
    makePicture("test/texel.png", 20, 10, [&](int column, int row) {
        return column == 13 && row == 2 ? c.alpha : 255 - c.alpha;
    });
    SpriteTouch* piece = addPiece("test/texel.png", {300, 200});
    piece->setColor({0, 0, 0});
    piece->setOpacity(20);

    dragBy(texelCentre(*piece, 13, 2), {40, -25});

    EXPECT_EQ(piece->getPosition(), c.claims ? Vec2(340, 175) : Vec2(300, 200));
}

INSTANTIATE_TEST_SUITE_P(Alphas, PieceAlphaTest,
                         ::testing::Values(AlphaCase{0, false}, AlphaCase{50, false},
                                           AlphaCase{51, true}, AlphaCase{255, true}));

// An L-shaped stroke: its rectangle is mostly empty.
int lShape(int column, int row) { return column < 4 || row >= 12 ? 255 : 0; }

TEST_F(PieceTest, ATouchOnTheTransparentPartOfTheRectangleIsIgnored) {
    makePicture("test/l.png", 16, 16, lShape);
    SpriteTouch* piece = addPiece("test/l.png", {500, 300});

    dragBy(texelCentre(*piece, 10, 5), {30, 30});
    EXPECT_EQ(piece->getPosition(), Vec2(500, 300));

    dragBy(texelCentre(*piece, 10, 14), {30, 30});
    EXPECT_EQ(piece->getPosition(), Vec2(530, 330));
}

// The finger keeps the grabbed point: a grab far from the centre does not
// make the piece jump to the finger, over several moves.
TEST_F(PieceTest, ThePieceFollowsTheFingerWithItsGrabOffset) {
    makePicture("test/l.png", 16, 16, lShape);
    SpriteTouch* piece = addPiece("test/l.png", {500, 300});
    const Vec2 grab = texelCentre(*piece, 1, 1);

    host.touchBegan(0, grab);
    for (const Vec2 step : {Vec2(5, 0), Vec2(12, -3), Vec2(-40, 60)}) {
        host.touchMoved(0, grab + step);
        EXPECT_EQ(piece->getPosition(), Vec2(500, 300) + step);
    }
    host.touchEnded(0, grab + Vec2(-40, 60));
    EXPECT_EQ(piece->getPosition(), Vec2(460, 360));
    EXPECT_EQ(debugWords, (std::vector<std::string>{"move", "move", "move", "end"}));
}

// A second finger landing beside the dragged piece leaves its grab point alone.
TEST_F(PieceTest, ASecondFingerElsewhereDoesNotMoveTheGrabPoint) {
    makePicture("test/l.png", 16, 16, lShape);
    SpriteTouch* piece = addPiece("test/l.png", {500, 300});
    const Vec2 grab = texelCentre(*piece, 1, 1);

    host.touchBegan(0, grab);
    host.touchBegan(1, {100, 100});
    host.touchMoved(0, grab + Vec2(10, 0));
    EXPECT_EQ(piece->getPosition(), Vec2(510, 300));
    host.touchEnded(1, {100, 100});
    host.touchEnded(0, grab + Vec2(10, 0));
}

// Neither piece swallows: both painted pieces under the finger move, the one
// transparent there stays, and the button beneath still gets the tap.
TEST_F(PieceTest, PiecesPaintedUnderTheFingerMoveTogetherAndTheButtonBeneathIsPressed) {
    makePicture("test/full.png", 30, 30, [](int, int) { return 255; });
    makePicture("test/l.png", 16, 16, lShape);
    int pressed = 0;
    engine::MenuItem* button = engine::MenuItem::create();
    button->setContentSize({80, 80});
    button->setCallback([&](engine::Ref*) { ++pressed; });
    engine::Menu* menu = engine::Menu::create(button);
    menu->setPosition(400, 400);
    layer->addChild(menu, 1);
    host.step();

    SpriteTouch* lower = addPiece("test/full.png", {400, 400});
    SpriteTouch* upper = addPiece("test/full.png", {405, 395});
    SpriteTouch* hollow = addPiece("test/l.png", {404, 396});
    ASSERT_EQ(hollow->getContentSize().width, 16);

    dragBy({402, 398}, {3, 2});

    EXPECT_EQ(lower->getPosition(), Vec2(403, 402));
    EXPECT_EQ(upper->getPosition(), Vec2(408, 397));
    EXPECT_EQ(hollow->getPosition(), Vec2(404, 396));
    EXPECT_EQ(pressed, 1);
}

class PieceScaleTest : public PieceTest, public ::testing::WithParamInterface<float> {};

// Only a small square near the top-left corner is painted, off the centre,
// so the touch must be mapped through the scale to land on it: at every
// scale of the growth the texel under the finger decides.
TEST_P(PieceScaleTest, TheClaimTestMapsTheTouchThroughTheScale) {
    const float scale = GetParam();
    makePicture("test/corner.png", 100, 100, [](int column, int row) {
        return column >= 10 && column < 20 && row >= 10 && row < 20 ? 255 : 0;
    });
    SpriteTouch* piece = addPiece("test/corner.png", {600, 300}, scale);
    // Node point (15, 85) is texel (15, 15); (85, 15) is texel (85, 85).
    const Vec2 painted = Vec2(600, 300) + Vec2(15 - 50, 85 - 50) * scale;
    const Vec2 empty = Vec2(600, 300) + Vec2(85 - 50, 15 - 50) * scale;

    dragBy(empty, {10, 0});
    EXPECT_EQ(piece->getPosition(), Vec2(600, 300));
    dragBy(painted, {10, 0});
    EXPECT_EQ(piece->getPosition(), Vec2(610, 300));
}

INSTANTIATE_TEST_SUITE_P(Growth, PieceScaleTest, ::testing::Values(0.1f, 0.2f, 0.5f, 0.7f, 1.0f));

TEST_F(PieceTest, AfterTheSystemCancelsItsTouchThePieceCanNoLongerBePickedUp) {
    makePicture("test/full.png", 30, 30, [](int, int) { return 255; });
    SpriteTouch* piece = addPiece("test/full.png", {200, 200});
    host.touchBegan(0, {200, 200});
    host.touchMoved(0, {210, 200});
    host.touchCancelled(0, {210, 200});
    EXPECT_EQ(piece->getPosition(), Vec2(210, 200));

    dragBy({210, 200}, {50, 50});

    EXPECT_EQ(piece->getPosition(), Vec2(210, 200));
    EXPECT_FALSE(engine::Director::instance().getTouchDispatcher().isRegistered(piece));
    EXPECT_EQ(debugWords, (std::vector<std::string>{"move", "cancel"}));
}

TEST_F(PieceTest, APieceTakenOffTheStageIsDeaf) {
    makePicture("test/full.png", 30, 30, [](int, int) { return 255; });
    engine::RefPtr<SpriteTouch> piece = addPiece("test/full.png", {200, 200});
    piece->removeFromParent();
    layer->addChild(piece.get());
    dragBy({200, 200}, {50, 50});
    EXPECT_EQ(piece->getPosition(), Vec2(200, 200));
}

TEST_F(PieceTest, APieceListensFromItsCreationEvenBeforeItIsOnTheStage) {
    makePicture("test/full.png", 30, 30, [](int, int) { return 255; });
    engine::RefPtr<SpriteTouch> piece = SpriteTouch::create("test/full.png");
    piece->setPosition(200, 200);
    EXPECT_TRUE(engine::Director::instance().getTouchDispatcher().isRegistered(piece.get()));
    dragBy({200, 200}, {5, 5});
    EXPECT_EQ(piece->getPosition(), Vec2(205, 205));
}

// The right and bottom edges of the rectangle fall one past the last column
// and row: they are not claimed (no texel outside the picture is read); the
// left and top edges are texels 0 and claim.
struct EdgeCase {
    const char* name;
    Vec2 offset;  // from the piece's centre; the piece is 8 x 6
    bool claims;
};

class PieceEdgeTest : public PieceTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PieceEdgeTest, EdgesOfTheRectangle) {
    const EdgeCase c = GetParam();
    makePicture("test/opaque.png", 8, 6, [](int, int) { return 255; });
    SpriteTouch* piece = addPiece("test/opaque.png", {100, 100});
    dragBy(Vec2(100, 100) + c.offset, {1, 1});
    EXPECT_EQ(piece->getPosition() != Vec2(100, 100), c.claims) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Corners, PieceEdgeTest,
                         ::testing::Values(EdgeCase{"right edge", {4, 0}, false},
                                           EdgeCase{"bottom edge", {0, -3}, false},
                                           EdgeCase{"bottom-right corner", {4, -3}, false},
                                           EdgeCase{"left edge", {-4, 0}, true},
                                           EdgeCase{"top edge", {0, 3}, true},
                                           EdgeCase{"top-left corner", {-4, 3}, true},
                                           EdgeCase{"just inside the right edge", {3.99f, 0}, true},
                                           EdgeCase{"outside", {4.01f, 0}, false}));

TEST_F(PieceTest, APictureThatCannotBeLoadedGivesNoPieceAndTheLoaderNamesIt) {
    EXPECT_EQ(SpriteTouch::create("PinziGame/nowhere.png"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("PinziGame/nowhere.png"), std::string::npos) << lines[0];
}

}  // namespace
