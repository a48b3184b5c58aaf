#pragma once
// The drawing work of one writing-screen frame and of a burst of brush
// stamps, as lists of compositor operations that both our compositor and
// pixman carry out. Pictures are synthesised, so the benchmark needs no
// resource tree.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

namespace bench {

inline constexpr int kWidth = 1136;
inline constexpr int kHeight = 640;

struct DrawOp {
    const engine::Texture* texture = nullptr;  // null for a plain image or a fill
    const engine::Image* image = nullptr;      // null: a fill of `size` with `tint`
    // The render target whose surface `image` is: ours draws it as the game
    // draws one, knowing which of its columns were ever drawn.
    const engine::Canvas* canvas = nullptr;
    bool opaque = false;
    engine::Rect source;
    engine::Affine toCanvas;
    engine::Color4F tint{1, 1, 1, 1};  // premultiplied
    engine::Size size;
};

class WritingScene {
public:
    WritingScene();
    // The frame after `frame` frames of background scrolling (0.5 units each).
    std::vector<DrawOp> frame(int frame, bool overlay) const;
    // `count` brush stamps: 64 x 64 soft brush, scale 0.6, random whole-degree
    // rotation, black at opacity 80, one unit apart along a stroke on the mat.
    std::vector<DrawOp> stamps(int count, unsigned seed) const;

    // Each kind of layer of the frame alone.
    struct Layer {
        std::string what;
        std::vector<DrawOp> ops;
        // Held to half of pixman's time, as a frame is, rather than to
        // being faster than pixman.
        bool halfOfPixman = false;
    };
    std::vector<Layer> layers() const;

private:
    engine::RefPtr<engine::Texture> tile1_, tile2_, page_, mat_, model_, button_, label_, brush_;
    engine::Canvas ink_;
};

// Our compositor, as the director draws a frame: one batch.
void composeOurs(engine::Canvas& canvas, const std::vector<DrawOp>& ops);

}  // namespace bench
