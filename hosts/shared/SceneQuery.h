#pragma once
// Looking into a scene tree from outside: finding nodes by tag, by class and
// by the picture they show, where they are on screen, and a JSON dump.
// Searches are depth-first in drawing order (parents before children).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace hosts {

// The scene on the stage as a player sees it: the running scene, or the
// scene a running transition reveals.
engine::Node* stageRoot();

// The first node under `root` (itself included) with `tag`, or null.
engine::Node* findByTag(engine::Node* root, int tag);
// Nodes whose describe() is `className`.
std::vector<engine::Node*> findAllByClass(engine::Node* root, const std::string& className);
// Nodes whose picture() is `picture` (a resource path or frame name).
std::vector<engine::Node*> findAllByPicture(engine::Node* root, const std::string& picture);
// The first match that is shown (it and its ancestors visible), else the
// first match at all, else null.
engine::Node* findByClass(engine::Node* root, const std::string& className);
engine::Node* findByPicture(engine::Node* root, const std::string& picture);

// Whether a touch can reach the node now: a registered touch handler, or an
// enabled item of an enabled, registered menu.
bool takesTouches(const engine::Node* node);
// True when the node and all its ancestors are visible.
bool isShown(const engine::Node* node);
// The centre of the node's content in scene coordinates (design units):
// where a test taps to hit it.
engine::Vec2 screenCentre(const engine::Node* node);
// The node's content rectangle in scene coordinates (axis-aligned bounds).
engine::Rect screenRect(const engine::Node* node);

// The subtree as JSON: class, tag, z, position, scale, rotation, opacity,
// visible, size (content size), bounds (screenRect as [x, y, width,
// height]), picture, text, children (in drawing order); "touch": true on a
// node that claims touches now (a registered handler, or an enabled item of
// an enabled, registered menu) and "selected": true on an item the finger
// is on. Positions, sizes and bounds are in design units.
std::string dumpJson(const engine::Node* root);

// `text` as it stands between the quotes of a JSON string: quotes,
// backslashes and control characters escaped.
std::string escapeJson(std::string_view text);

}  // namespace hosts
