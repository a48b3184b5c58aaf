#include "hosts/web/WaitingButtons.h"

#include <algorithm>

#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "hosts/shared/SceneQuery.h"

namespace hosts::web {
namespace {

// A menu item takes a touch on its rectangle; an overlay's dimming colour
// layer stands between the touch and what lies below it.
bool standsAt(engine::Node* node, engine::Vec2 point) {
    if (!dynamic_cast<engine::MenuItemSprite*>(node) && !dynamic_cast<engine::LayerColor*>(node))
        return false;
    return hosts::isShown(node) && hosts::screenRect(node).containsPoint(point);
}

// Parents before children, children in their drawing order: the last node
// found is the one on top.
void topmost(engine::Node* node, engine::Vec2 point, engine::Node*& top) {
    if (standsAt(node, point)) top = node;
    for (engine::Node* child : node->getChildren()) topmost(child, point, top);
}

}  // namespace

std::string waitingButtonAt(engine::Node* root, const std::vector<std::string>& waiting,
                            engine::Vec2 point) {
    if (!root || waiting.empty()) return {};
    engine::Node* top = nullptr;
    topmost(root, point, top);
    const auto* item = dynamic_cast<const engine::MenuItemSprite*>(top);
    if (!item || !item->isEnabled() || !item->getNormalImage()) return {};
    const std::string picture = item->getNormalImage()->picture();
    const bool isWaiting = std::find(waiting.begin(), waiting.end(), picture) != waiting.end();
    return isWaiting ? picture : std::string();
}

}  // namespace hosts::web
