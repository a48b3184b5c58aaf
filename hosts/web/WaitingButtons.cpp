#include "hosts/web/WaitingButtons.h"

#include <algorithm>

#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "hosts/shared/SceneQuery.h"

namespace engine::web {
namespace {

// A menu item takes a touch on its rectangle; an overlay's dimming colour
// layer stands between the touch and what lies below it.
bool standsAt(Node* node, Vec2 point) {
    if (!dynamic_cast<MenuItemSprite*>(node) && !dynamic_cast<LayerColor*>(node)) return false;
    return hosts::isShown(node) && hosts::screenRect(node).containsPoint(point);
}

// Parents before children, children in their drawing order: the last node
// found is the one on top.
void topmost(Node* node, Vec2 point, Node*& top) {
    if (standsAt(node, point)) top = node;
    for (Node* child : node->getChildren()) topmost(child, point, top);
}

}  // namespace

std::string waitingButtonAt(Node* root, const std::vector<std::string>& waiting, Vec2 point) {
    if (!root || waiting.empty()) return {};
    Node* top = nullptr;
    topmost(root, point, top);
    const auto* item = dynamic_cast<const MenuItemSprite*>(top);
    if (!item || !item->isEnabled() || !item->getNormalImage()) return {};
    const std::string picture = item->getNormalImage()->picture();
    const bool isWaiting = std::find(waiting.begin(), waiting.end(), picture) != waiting.end();
    return isWaiting ? picture : std::string();
}

}  // namespace engine::web
