/*
 * Implements menu items that hold a callback, show one of several pictures, or cycle through
 * sub-items. The menu drives them through selected, unselected and activate; the subclasses extend
 * these calls to keep their children in step with the base class's state. Picture items own their
 * images as children, while a toggle holds references to its sub-items and has just the chosen one
 * as a child.
 */
#include "engine/scene/MenuItem.h"

#include "engine/scene/Sprite.h"

namespace engine {

MenuItem* MenuItem::create() { return createNode<MenuItem>(); }

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (replacing the screen); stay alive.
    RefPtr<MenuItem> keep(this);
    // Runs a copy, since the callback may call setCallback on this item and replace the function
    // while it is executing.
    Callback callback = callback_;
    callback(this);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return createInitialised<MenuItemSprite>([&](MenuItemSprite& item) {
        return item.initWithNormalSprite(normal, selected, disabled);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled) {
    if (!normal || !MenuItem::init()) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Setting the same image again must not reach the removal below, which would take out the node
    // the slot still points to.
    if (slot == image) return;
    if (image) {
        addChild(image);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    if (slot) removeChild(slot, true);
    slot = image;
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // The size follows the normal image; clearing that image leaves the last size in place.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::updateImages() {
    // The normal image is the fallback: a disabled item without a disabled image, or a pressed one
    // without a selected image, still shows it.
    Node* shown = normal_;
    if (!isEnabled() && disabled_) shown = disabled_;
    if (isEnabled() && isSelected() && selected_) shown = selected_;
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    auto picture = [](const std::string& path) -> Node* {
        // An empty path yields null, so an empty normal path makes initWithNormalSprite fail.
        return path.empty() ? nullptr : Sprite::create(path);
    };
    return createInitialised<MenuItemImage>([&](MenuItemImage& item) {
        return item.initWithNormalSprite(picture(normal), picture(selected), picture(disabled));
    });
}

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items) {
    MenuItemToggle* toggle = createNode<MenuItemToggle>();
    if (!toggle) return nullptr;
    for (MenuItem* item : items) toggle->addSubItem(item);
    return toggle;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.emplace_back(item);
    // The first sub-item is shown at once, which also gives the toggle its size.
    if (items_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return index_ < items_.size() ? items_[index_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) return;
    MenuItem* previous = selectedItem();
    index_ = index;
    MenuItem* current = selectedItem();
    // For the first sub-item, previous and current are the same because index_ starts at 0, so the
    // parent test is what gets it added.
    if (previous != current || current->getParent() != this) {
        // No cleanup, so the hidden sub-item keeps its actions and timers for when it returns;
        // items_ keeps it alive meanwhile.
        if (previous && previous->getParent() == this) removeChild(previous, false);
        addChild(current);
    }
    const Size size = current->getContentSize();
    setContentSize(size);
    current->setPosition(size.width / 2, size.height / 2);
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    // Advances before calling back, so the callback reads the new index. With three sub-items,
    // index 2 wraps to 0.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are updated too, so whichever is shown next already has the right state.
    for (const auto& item : items_) item->setEnabled(enabled);
}

}  // namespace engine
