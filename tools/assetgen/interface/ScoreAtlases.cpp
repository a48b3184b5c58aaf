// "score-atlases": the animated pieces of the score screen: the glowing light,
// the gold star popping in, the rabbit that jumps for joy and the one that cries.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Generator.h"
#include "audio/Parallel.h"
#include "common/Atlas.h"
#include "interface/Figures.h"

namespace assetgen::interface {
namespace {

std::string numbered(const char* stem, int n, int digits) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%0*d.png", stem, digits, n);
    return name;
}

// Rays turning a little from frame to frame over a warm glow; the four frames loop.
void light(const Context& context) {
    std::vector<AtlasFrame> frames;
    for (int f = 0; f < 4; ++f) {
        Picture picture(540, 330);
        cairo_t* cr = picture.cr();
        const double cx = 270, cy = 165;
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 165);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.85);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.4, 0);
        const int rays = 12;
        const double step = 2 * M_PI / rays;
        for (int i = 0; i < rays; ++i) {
            // A quarter of the gap per frame, so frame 4 leads back into frame 1.
            const double a = i * step + f * step / 4;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 300 * std::cos(a - 0.09), cy + 300 * std::sin(a - 0.09) * 0.62);
            cairo_line_to(cr, cx + 300 * std::cos(a + 0.09), cy + 300 * std::sin(a + 0.09) * 0.62);
            cairo_close_path(cr);
        }
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 70 + 6 * (f % 2), 0, 2 * M_PI);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        frames.push_back({numbered("light", f + 1, 4), std::move(picture)});
    }
    writeAtlas(frames, context.out / "ScoreView/success/light.plist", "light.png");
}

// Pops in small, overshoots, settles, and sparkles on the last frame.
void starPop(const Context& context) {
    const double scales[] = {0.6, 1.18, 0.92, 1.0};
    std::vector<AtlasFrame> frames;
    for (int f = 0; f < 4; ++f) {
        Picture picture(144, 144);
        cairo_t* cr = picture.cr();
        if (f >= 1) {
            cairo_pattern_t* glow = cairo_pattern_create_radial(72, 74, 0, 72, 74, 70);
            cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.5, f == 1 ? 0.7 : 0.35);
            cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0);
            cairo_set_source(cr, glow);
            cairo_paint(cr);
            cairo_pattern_destroy(glow);
        }
        drawStar(cr, 72, 76, 60 * scales[f], palette::gold);
        if (f == 3)
            for (const auto& [x, y, r] :
                 {std::array<double, 3>{26, 30, 9}, {118, 40, 7}, {112, 118, 6}})
                drawStar(cr, x, y, r, palette::white);
        frames.push_back({numbered("star", f + 1, 4), std::move(picture)});
    }
    writeAtlas(frames, context.out / "ScoreView/success/starAnimination.plist",
               "starAnimination.png");
}

// 23 frames: stand, crouch, spring up, fly, come down, land softly, stand tall.
RabbitPose jumpPose(int frame) {
    RabbitPose pose;
    const double t = frame / 22.0;
    if (frame < 5) {  // crouch down
        pose.crouch = frame / 4.0;
        pose.ears = -0.2 * pose.crouch;
    } else if (frame < 16) {  // in the air: a parabola from frame 5 to 15
        const double u = (frame - 5) / 10.0;
        pose.lift = 0.5 * 4 * u * (1 - u);
        pose.stretch = std::max(0.0, 1.0 - 2.2 * u);
        pose.ears = 0.8 * (1 - u) - 0.4 * u;
    } else if (frame < 19) {  // landing squash
        pose.crouch = (19 - frame) / 3.0 * 0.8;
        pose.ears = -0.6;
    } else {  // stand tall and happy
        pose.stretch = 0.25 * std::sin(M_PI * (frame - 19) / 3.0);
        pose.ears = 0.2 * std::sin(M_PI * t * 6);
    }
    return pose;
}

void rabbits(const Context& context) {
    std::vector<AtlasFrame> jumping;
    for (int f = 0; f < 23; ++f) {
        Picture picture(200, 270);
        cairo_save(picture.cr());
        cairo_translate(picture.cr(), 100, 262);
        drawRabbit(picture.cr(), 150, jumpPose(f));
        cairo_restore(picture.cr());
        jumping.push_back({numbered("rabbit", f + 1, 4), std::move(picture)});
    }
    writeAtlas(jumping, context.out / "ScoreView/RedRabbit.plist", "RedRabbit.png");

    std::vector<AtlasFrame> crying;
    for (int f = 0; f < 5; ++f) {
        Picture picture(200, 250);
        RabbitPose pose;
        pose.crying = true;
        pose.happy = false;
        pose.tears = f / 4.0;
        pose.ears = -0.9;
        pose.crouch = 0.1 * (f % 2);  // sobbing
        cairo_save(picture.cr());
        cairo_translate(picture.cr(), 100 + (f % 2 ? 2 : -2), 242);
        drawRabbit(picture.cr(), 150, pose);
        cairo_restore(picture.cr());
        crying.push_back({"cryrabbit000" + std::to_string(f + 1) + ".png", std::move(picture)});
    }
    writeAtlas(crying, context.out / "ScoreView/cryRabbit.plist", "cryRabbit.png");
}

void generateScoreAtlases(const Context& context) {
    audio::runParallel(
        {[&] { light(context); }, [&] { starPop(context); }, [&] { rabbits(context); }});
}

Registration reg("score-atlases", generateScoreAtlases);

}  // namespace
}  // namespace assetgen::interface
