#pragma once
// A child playing the whole game on the headless host: buttons tapped by the
// picture they show, characters traced and brushed along their checkpoints,
// pieces dragged by a painted texel, and what was seen and heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state/GameManage.h"
#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/TileMap.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/Scenario.h"
#include "screens/calligraphy/AddWordScene.h"
#include "screens/puzzle/SpriteTouch.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/tracing/MainGameScene.h"
#include "tests/e2e/LabelContrast.h"
#include "tests/screens/menu/GameOnStage.h"

namespace e2e {

using engine::DeviceProfile;
using engine::Vec2;

class Child : public GameOnStage {
public:
    explicit Child(DeviceProfile profile) : GameOnStage(profile) {}

    bool sees(const std::string& picture) const {
        engine::Node* node = host.findByPicture(picture);
        return node && hosts::isShown(node);
    }
    // Taps the button showing `picture`, then lets the screen react.
    void press(const std::string& picture, double settle = 0.2) {
        ASSERT_TRUE(tapPicture(picture)) << picture << " is not shown";
        host.advance(settle);
    }
    int heard(const std::string& call, const std::string& path) const {
        int n = 0;
        for (const engine::AudioEvent& e : hosts::headless::simulatedAudio().log())
            n += e.call == call && e.path == path;
        return n;
    }
    void waitForMainMenu() {
        for (int frame = 0; frame < 600 && !find("MainView"); ++frame) host.step();
        ASSERT_NE(find("MainView"), nullptr);
        host.advance(0.1);
        EXPECT_TRUE(sees("comFiles/xieziUp.png"));
    }

    MainGameScene* tracing() const { return find<MainGameScene>("MainGameScene"); }
    // One slow drag through the checkpoints of the current character; a
    // poor character stops one short.
    void traceCharacter(bool well) {
        ASSERT_TRUE(hosts::headless::waitUntilWritable(host));
        const int index = tracing()->wordIndex;
        hosts::headless::traceCheckpoints(host, index,
                                          checkpointCountForIndex(index) - (well ? 0 : 1));
        ASSERT_TRUE(tapPicture("MainGame/finish_btn_1.png"));
        host.step();
    }
    AddWordScene* calligraphy() const { return find<AddWordScene>("AddWordScene"); }
    // One slow drag through the checkpoints the style map's object group
    // gives the current character, in file order.
    void brushCharacter() {
        ASSERT_TRUE(hosts::headless::waitUntilWritable(host));
        AddWordScene* sheet = calligraphy();
        const engine::TileMap* map = GameManage::getInstence()->styleTileMap.get();
        ASSERT_NE(map, nullptr);
        const auto& group = *map->objectGroups().at(static_cast<std::size_t>(sheet->wordIndex));
        std::vector<Vec2> path;
        for (const engine::ValueMap& object : group.objects()) {
            path.push_back(sheet->mapOrigin + Vec2{static_cast<float>(object.at("x").asNumber()),
                                                   static_cast<float>(object.at("y").asNumber())});
        }
        ASSERT_FALSE(path.empty());
        path.insert(path.begin(), path.front() - Vec2{2, 0});
        host.drag(path, 600);
        ASSERT_TRUE(tapPicture("MainGame/finish_btn_1.png"));
        host.step();
    }
    // A texel of the piece that is painted, in scene coordinates.
    static bool paintedPoint(SpriteTouch* piece, Vec2& at) {
        const engine::Image& image = piece->getTexture()->image();
        for (int r = image.height / 4; r < image.height; ++r) {
            for (int c = 0; c < image.width; ++c) {
                if (image.row(r)[c * 4 + 3] > 200) {
                    at = piece->convertToWorldSpace({c + 0.5f, image.height - r - 0.5f});
                    return true;
                }
            }
        }
        return false;
    }
    // Every label on screen reads at 4.5:1 or more against what lies around
    // its glyphs (WCAG AA for text).
    void expectReadable(const std::string& screen) {
        int labels = 0;
        for (engine::Node* node : hosts::findAllByClass(host.root(), "Label")) {
            auto* label = dynamic_cast<engine::Label*>(node);
            if (!label || !hosts::isShown(label) || label->getString().empty()) continue;
            const LabelContrast measured = measureContrast(host, *label);
            EXPECT_GT(measured.glyphTexels, 20u) << screen << ": \"" << label->getString() << "\"";
            EXPECT_GE(measured.ratio, 4.5) << screen << ": \"" << label->getString()
                                           << "\" reads at " << measured.ratio << ":1";
            ++labels;
        }
        EXPECT_GT(labels, 0) << screen << ": no label shown";
    }
    int goldStars() const {
        int stars = 0;
        for (engine::Node* node : hosts::findAllByClass(host.root(), "Sprite"))
            stars += node->picture().rfind("star000", 0) == 0;
        return stars;
    }
};

}  // namespace e2e
