// The tracing sheet as the game shows it: the engine loads the atlas, a
// sprite of each frame stands at the screen centre, and every checkpoint of
// the character table, resolved against the screen centre, falls on its ink.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/render/Canvas.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/tracing/CharacterTable.h"

namespace sheet_test {
namespace {

using namespace engine;

bool inkNear(const Image& image, double x, double yUp) {
    const int cx = static_cast<int>(std::floor(x));
    const int cy = image.height - 1 - static_cast<int>(std::floor(yUp));
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = cx + dx, py = cy + dy;
            if (dx * dx + dy * dy > 9 || px < 0 || py < 0 || px >= image.width ||
                py >= image.height)
                continue;
            if (image.row(py)[4 * px + 3] > 0) return true;
        }
    return false;
}

TEST(EngineSheet, CheckpointsLieOnTheInkOfTheCentredSprite) {
    const Size design{1136, 640};
    hosts::headless::HeadlessHost host(DeviceProfile::Android, design);
    const std::string previousRoot = FileUtils::instance().resourceRoot();
    FileUtils::instance().setResourceRoot(BIMO_RESOURCE_DIR);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("MainGame/words.plist"));
    const double centreX = design.width / 2.0, centreY = design.height / 2.0;
    for (int i = 0; i < 20; ++i) {
        const CharacterEntry& entry = characterTable[i];
        Sprite* sprite = Sprite::createWithSpriteFrameName(entry.frameName);
        ASSERT_NE(sprite->getTexture(), nullptr) << entry.frameName;
        sprite->setPosition(static_cast<float>(centreX), static_cast<float>(centreY));
        sprite->setColor({0, 0, 0});  // the game tints the characters black
        Canvas canvas(static_cast<int>(design.width), static_cast<int>(design.height));
        canvas.clear({0, 0, 0, 0});
        sprite->visit(canvas, Affine::identity());
        for (int k = 0; k < entry.checkpointCount; ++k)
            EXPECT_TRUE(inkNear(canvas.image(), centreX + entry.offsets[k][0],
                                centreY + entry.offsets[k][1]))
                << entry.frameName << " checkpoint " << k;
    }
    FileUtils::instance().setResourceRoot(previousRoot);
}

}  // namespace
}  // namespace sheet_test
