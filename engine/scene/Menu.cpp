/*
 * Tracks one touch at a time over a set of items and turns it into pressed, released and activated
 * calls. touchBegan starts tracking on a hit, touchMoved shifts the pressed state between items,
 * and touchEnded or touchCancelled finishes it. selected_ holds a reference to the pressed item
 * and may be null while tracking_ is still true, when the finger has slid off the items.
 */
#include "engine/scene/Menu.h"

#include "engine/runtime/Director.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = createNode<Menu>();
    if (!menu) return nullptr;
    for (MenuItem* item : items) {
        if (item) menu->addChild(item);
    }
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    // init normally runs off stage, so these three calls only store values that onEnter uses to
    // register.
    setTouchPriority(kDefaultTouchPriority);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    const Size win = Director::instance().getWinSize();
    setPosition(win.width / 2, win.height / 2);
    return true;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding cancels the extra gap added by the loop. Two items 40 high
    // with padding 5 give -5 + 45 + 45 = 85, so their centres land at y 22.5 and -22.5.
    float height = -padding;
    for (Node* child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const auto& children = getChildren();
    // Children are kept in drawing order, so walking backwards finds the item drawn last, on top,
    // first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Vec2 local = item->convertTouchToNodeSpace(touch);
        const Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked, so selected_ belongs to a single
    // touch.
    if (tracking_ || !enabled_ || !isVisible()) return false;
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selected_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch);
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

void Menu::touchEnded(Touch*) {
    if (!tracking_) return;
    // Cleared before the callback, so if that takes the menu off the stage, onExit finds no touch
    // left to cancel.
    tracking_ = false;
    // Released before the callback, which may replace the whole screen.
    RefPtr<MenuItem> item = std::move(selected_);
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    if (RefPtr<MenuItem> item = std::move(selected_)) item->unselected();
}

void Menu::onExit() {
    // Leaving the stage in mid-touch releases the pressed item without activating it.
    if (tracking_) touchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace engine
