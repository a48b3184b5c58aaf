#pragma once
// The modal overlay one class serves in four ways, chosen by the builder
// its creator runs after constructing it:
//   initZJMenu  the chapter menu over the main menu (tracing or a style);
//   initJXMenu  the explanation board over the structure lessons;
//   initPZMenu  the dimmed intro animation over the puzzle;
//   none        a bare blocker (the score screen's restart).
//
// There is no factory: allocate it with new, add it to a parent and release
// your reference (or add it, build it, release). The constructor registers it
// as a swallowing claiming handler at -129 that claims every touch, so
// nothing beneath it is reached; its own menus, also at -129, register when
// they enter the stage, later, and are therefore served first. Cancelling
// empties it and withdraws its registration; it then stays in its parent,
// inert.
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

class ZhangjieLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -129;

    ZhangjieLayer();
    bool init() override;
    const char* describe() const override { return "ZhangjieLayer"; }

    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;

    void initMenu();
    void initZJMenu();
    void initJXMenu();
    bool initPZMenu();
    void pinZiAnimation();
    void cancleMenu();

    void firstMenu();
    void yanMenu();
    void liuMenu();
    void ouMenu();
    void zhaoMenu();
    void chuMenu();
    void huaiMenu();

    // Children of the layer while shown.
    engine::Sprite* boardSprite = nullptr;
    engine::LayerColor* dimLayer = nullptr;

protected:
    ~ZhangjieLayer() override = default;

private:
    void addDimLayer(std::uint8_t alpha);
    void addCancelButton(engine::Vec2 position);
    engine::Size boardSize() const;
};
