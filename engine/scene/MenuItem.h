#pragma once
// Buttons. An item calls back when activated (a tap that starts and ends on
// it); its callback is a member function of a target that is not retained
// (the target is the screen that owns the menu) and is skipped once the
// target is gone. Items are anchored at their
// centre and cascade their opacity and colour into their pictures.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    bool init() override;
    const char* describe() const override { return "MenuItem"; }

    // `fn(sender)` on `target` with this item (or the toggle) as the sender,
    // typed as the callback declares it (Ref*, MenuItem*, MenuItemToggle*...;
    // null when the sender is not of that class). `fn` may be a member of a
    // base class of the target's.
    template <class T, class C, class S>
    void setTarget(T* target, void (C::*fn)(S*)) {
        static_assert(std::is_base_of_v<C, T>, "the callback is a member of the target");
        static_assert(std::is_base_of_v<Ref, T>, "callbacks are members of engine objects");
        static_assert(std::is_base_of_v<Ref, S>, "the sender is an engine object");
        if (!target || !fn) return setCallback({});
        setCallback([weak = WeakRef<T>(target), fn](Ref* sender) {
            if (T* t = weak.get()) (t->*fn)(dynamic_cast<S*>(sender));
        });
    }
    template <class T, class C>
    void setTarget(T* target, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>, "the callback is a member of the target");
        static_assert(std::is_base_of_v<Ref, T>, "callbacks are members of engine objects");
        if (!target || !fn) return setCallback({});
        setCallback([weak = WeakRef<T>(target), fn](Ref*) {
            if (T* t = weak.get()) (t->*fn)();
        });
    }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // Calls back when enabled.
    virtual void activate();
    // The finger is on / left the item.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item's area in its menu's space.
    Rect rect() const { return boundingBox(); }

protected:
    ~MenuItem() override = default;

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item showing one of three nodes: normal, selected (while pressed) and
// disabled (when not enabled; the normal one when absent). Its size is the
// normal node's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    template <class T, class Fn>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target, Fn fn) {
        MenuItemSprite* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, fn);
        return item;
    }
    // False when `normal` is null.
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled);
    const char* describe() const override { return "MenuItemSprite"; }

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    ~MenuItemSprite() override = default;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImages();

    Node* normal_ = nullptr;  // children of the item
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

// A MenuItemSprite whose nodes are sprites loaded from resource paths
// (missing pictures become placeholders; an empty path means none).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = {});
    template <class T, class Fn>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, T* target,
                                 Fn fn) {
        MenuItemImage* item = create(normal, selected);
        if (item) item->setTarget(target, fn);
        return item;
    }
    template <class T, class Fn>
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, T* target, Fn fn) {
        MenuItemImage* item = create(normal, selected, disabled);
        if (item) item->setTarget(target, fn);
        return item;
    }
    const char* describe() const override { return "MenuItemImage"; }

protected:
    ~MenuItemImage() override = default;
};

// An item that cycles through sub-items: a tap advances the selected index
// (wrapping) and then calls back with the toggle as the sender. Only the
// selected sub-item is shown (as the toggle's child); the toggle takes its
// size.
class MenuItemToggle : public MenuItem {
public:
    // Null entries are skipped (a trailing nullptr is harmless).
    static MenuItemToggle* create(const std::vector<MenuItem*>& items);
    template <class T, class Fn, class... I>
    static MenuItemToggle* createWithTarget(T* target, Fn fn, I... items) {
        MenuItemToggle* toggle = create(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
        if (toggle) toggle->setTarget(target, fn);
        return toggle;
    }
    const char* describe() const override { return "MenuItemToggle"; }

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    unsigned getSelectedIndex() const { return index_; }
    // Out-of-range indexes are ignored.
    void setSelectedIndex(unsigned index);
    // The sub-item shown, or null when there is none.
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    ~MenuItemToggle() override = default;

private:
    std::vector<RefPtr<MenuItem>> items_;
    unsigned index_ = 0;
};

}  // namespace engine
