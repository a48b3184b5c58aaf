// "fish": the koi of the main menu. The three fish sprites sit at the screen
// centre and never move, so every frame is a whole 1136 × 640 screen on which
// the fish is drawn where it swims; the atlas trims each frame to its fish and
// its offset puts the fish back in place.
#include <cmath>
#include <string>
#include <vector>

#include "Generator.h"
#include "common/Atlas.h"
#include "interface/Designs.h"
#include "interface/Figures.h"

namespace assetgen::interface {
namespace {

struct Koi {
    const char* name;
    double x, y;     // centre on the screen, texels from the top left
    double heading;  // radians, 0 = towards +x
    double length;
    int pattern;
};

void generateFish(const Context& context) {
    const Koi fish[] = {{"leftYu", 190, 300, -M_PI * 0.35, 200, 0},
                        {"rightYu", 950, 290, M_PI * 0.62, 190, 1},
                        {"bottomYu", 640, 465, M_PI * 0.97, 180, 2}};
    // Four swimming poses: the body swings one way, straightens, swings back.
    const double swings[] = {0.0, 0.75, 0.15, -0.65};
    std::vector<AtlasFrame> frames;
    for (const auto& koi : fish) {
        for (int pose = 0; pose < 4; ++pose) {
            Picture picture(kPhone.width, kPhone.height);
            cairo_t* cr = picture.cr();
            drawKoi(cr, koi.x, koi.y, koi.length, koi.heading + 0.06 * swings[pose], swings[pose],
                    koi.pattern);
            frames.push_back(
                {std::string(koi.name) + std::to_string(pose + 1) + ".png", std::move(picture)});
        }
    }
    writeAtlas(frames, context.out / "StartView/yu.plist", "yu.png");
}

Registration reg("fish", generateFish);

}  // namespace
}  // namespace assetgen::interface
