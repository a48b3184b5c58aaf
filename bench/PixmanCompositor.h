#pragma once
// The same operations through pixman, for comparison only, at pixman's
// fastest: every picture labelled a8r8g8b8, the format its fast paths serve
// (OVER treats the three colour channels alike, so a picture stored in
// RGBA order composes to the same bytes), each tinted picture tinted once
// beforehand (with our own rounding) and then drawn without a mask, and
// each solid fill made once. The frames agree with ours to within rounding
// (pixman weighs bilinear taps in 7 bits, and tints before filtering).
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "bench/WritingScene.h"

typedef union pixman_image pixman_image_t;

namespace bench {

class PixmanScene {
public:
    PixmanScene();
    ~PixmanScene();
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    // Makes the pictures, tinted copies and fills that `ops` need; outside
    // any timing.
    void prepare(const std::vector<DrawOp>& ops);
    // Carries out `ops`, which prepare() has seen, onto `surface`.
    void compose(engine::Image& surface, const std::vector<DrawOp>& ops);

private:
    using Key = std::tuple<const engine::Image*, float, float, float, float>;
    static Key keyOf(const DrawOp& op);
    pixman_image_t* pictureFor(const DrawOp& op);

    std::map<Key, pixman_image_t*> pictures_;
    // The tinted copies' pixels, which their pixman pictures point into.
    std::vector<std::unique_ptr<engine::Image>> copies_;
};

}  // namespace bench
