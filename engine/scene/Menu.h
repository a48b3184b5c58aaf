#pragma once
// A layer of buttons. On entering the stage it registers as a claiming touch
// handler at priority -128 (or the priority set with setTouchPriority),
// swallowing what it claims. It claims a touch only when the touch starts on
// an enabled, visible item while the menu and its ancestors are visible and
// the menu is enabled; the item under the finger shows its pressed picture,
// and lifting the finger on an item activates it.
//
// The menu's origin is at its position, which defaults to the centre of the
// win size; item positions are relative to it. Opacity and colour cascade
// into the items.
#include <type_traits>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    // Null entries are skipped (a trailing nullptr is harmless).
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... I>
    requires((std::is_convertible_v<I, MenuItem*> && ...)) static Menu* create(I... items) {
        return createWithArray(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
    }
    bool init() override;
    const char* describe() const override { return "Menu"; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Lays the items out in a centred column / row with `padding` between
    // them (design units), scaled sizes included.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    ~Menu() override = default;

private:
    // The topmost enabled, visible item under the touch, or null.
    MenuItem* itemForTouch(const Touch* touch) const;

    RefPtr<MenuItem> selected_;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
