#pragma once
// A canvas's content id and where its pixels changed since the id it had
// before, so that whatever shows the canvas (a kept frame that draws it, a
// page's copy of the framebuffer) is brought up to date on the changed boxes
// alone. Internal to Canvas.
//
// An id stands for one state of the pixels once it has been handed out: the
// next change makes a new one. Changes made while nobody knows the present
// id join the last step, so a render target stamped a hundred times between
// two frames changes by one step per frame.
#include <cstdint>
#include <vector>

#include "engine/render/FrameDamage.h"

namespace engine::canvas_detail {

class ChangeLog {
public:
    using Box = FrameDamage::Box;
    // Beyond this many boxes a step keeps the box around them all.
    static constexpr std::size_t kMaxBoxes = 32;

    ChangeLog() : id_(nextId()) {}
    // A copy, or what is left of a moved canvas, goes its own way: nobody
    // knows its id.
    ChangeLog(const ChangeLog&) : id_(nextId()) {}
    ChangeLog& operator=(const ChangeLog& other);
    ChangeLog(ChangeLog&& other) noexcept;
    ChangeLog& operator=(ChangeLog&& other) noexcept;

    // The id of the present pixels; from now on any change makes a new one.
    std::uint64_t id() const {
        handedOut_ = true;
        return id_;
    }
    // The pixels inside `box` may have changed.
    void changed(const Box& box);
    // Any pixel may have changed.
    void changedEverywhere();
    // Where the pixels may differ from what they were while the id was
    // `shown`: nowhere while it still is, the step's boxes when it is the
    // id just before, else `whole`.
    std::vector<Box> since(std::uint64_t shown, const Box& whole) const;

private:
    static std::uint64_t nextId();
    void forgetAll();

    std::uint64_t id_;
    mutable bool handedOut_ = false;
    // The id the last step started from (0: none known) and what it changed.
    std::uint64_t before_ = 0;
    std::vector<Box> boxes_;
};

}  // namespace engine::canvas_detail
