#pragma once
// Looking into a scene tree from outside: finding nodes by tag, by class and
// by the picture they show, where they are on screen, and a JSON dump.
// Searches are depth-first in drawing order (parents before children).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine::headless {

// The first node under `root` (itself included) with `tag`, or null.
Node* findByTag(Node* root, int tag);
// Nodes whose describe() is `className`.
std::vector<Node*> findAllByClass(Node* root, const std::string& className);
// Nodes whose picture() is `picture` (a resource path or frame name).
std::vector<Node*> findAllByPicture(Node* root, const std::string& picture);
// The first match that is shown (it and its ancestors visible), else the
// first match at all, else null.
Node* findByClass(Node* root, const std::string& className);
Node* findByPicture(Node* root, const std::string& picture);

// True when the node and all its ancestors are visible.
bool isShown(const Node* node);
// The centre of the node's content in scene coordinates (design units):
// where a test taps to hit it.
Vec2 screenCentre(const Node* node);
// The node's content rectangle in scene coordinates (axis-aligned bounds).
Rect screenRect(const Node* node);

// The subtree as JSON: class, tag, z, position, scale, rotation, opacity,
// visible, picture, text, children (in drawing order).
std::string dumpJson(const Node* root);

// `text` as it stands between the quotes of a JSON string: quotes,
// backslashes and control characters escaped.
std::string escapeJson(std::string_view text);

}  // namespace engine::headless
