#include "engine/render/ChangeLog.h"

#include <algorithm>

namespace engine::canvas_detail {
namespace {

using Box = FrameDamage::Box;

bool empty(const Box& b) { return b.x0 >= b.x1 || b.y0 >= b.y1; }

Box unite(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::int64_t area(const Box& b) { return std::int64_t(b.x1 - b.x0) * (b.y1 - b.y0); }

// Boxes that overlap or touch are kept as one where the box around both
// holds no more pixels than the two: stamps along a stroke do. The sides of
// a margin round the screen touch at its corners, and kept as one they
// would be the whole screen.
bool joins(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1 &&
           area(unite(a, b)) <= area(a) + area(b);
}

}  // namespace

// Ids of all canvases come from one count, so no two are alike.
std::uint64_t ChangeLog::nextId() {
    static std::uint64_t last = 0;
    return ++last;
}

ChangeLog& ChangeLog::operator=(const ChangeLog& other) {
    if (this != &other) forgetAll();
    return *this;
}

ChangeLog::ChangeLog(ChangeLog&& other) noexcept
    : id_(other.id_),
      handedOut_(other.handedOut_),
      before_(other.before_),
      boxes_(std::move(other.boxes_)) {
    other.forgetAll();
}

ChangeLog& ChangeLog::operator=(ChangeLog&& other) noexcept {
    if (this == &other) return *this;
    id_ = other.id_, handedOut_ = other.handedOut_;
    before_ = other.before_, boxes_ = std::move(other.boxes_);
    other.forgetAll();
    return *this;
}

void ChangeLog::forgetAll() {
    id_ = nextId();
    handedOut_ = false;
    before_ = 0;
    boxes_.clear();
}

void ChangeLog::changed(const Box& box) {
    if (empty(box)) return;
    if (handedOut_) {
        before_ = id_;
        boxes_.assign(1, box);
        id_ = nextId();
        handedOut_ = false;
        return;
    }
    // Nobody knows the present id: whoever knows the one before sees this
    // change with the step's others.
    if (before_ == 0) return;
    if (joins(boxes_.back(), box)) {
        boxes_.back() = unite(boxes_.back(), box);
    } else if (boxes_.size() < kMaxBoxes) {
        boxes_.push_back(box);
    } else {
        for (const Box& b : boxes_) boxes_.back() = unite(boxes_.back(), b);
        boxes_.assign(1, unite(boxes_.back(), box));
    }
}

void ChangeLog::changedEverywhere() {
    before_ = 0;
    boxes_.clear();
    if (handedOut_) {
        id_ = nextId();
        handedOut_ = false;
    }
}

std::vector<Box> ChangeLog::since(std::uint64_t shown, const Box& whole) const {
    if (shown == id_) return {};
    if (shown != 0 && shown == before_) return boxes_;
    if (empty(whole)) return {};
    return {whole};
}

}  // namespace engine::canvas_detail
