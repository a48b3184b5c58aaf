/*
 * Searches a live scene tree and reads node state out of it without changing it. The finders share
 * one recursive walk, so their results come in its order; the single-result finders by class and
 * picture then let a shown node win over an earlier hidden one. The JSON dump recurses by itself,
 * appending to one string, and takes bounds and touch state from the same functions callers use
 * directly. Nothing here retains the nodes it returns, so a pointer is good only while the tree
 * keeps its node.
 */
#include "hosts/shared/SceneQuery.h"

#include <cstdio>
#include <functional>

#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Transition.h"

namespace hosts {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// A null root visits nothing. The walk has no early exit, so a visitor that wants one match must
// ignore the later ones itself.
void walk(Node* node, const std::function<void(Node*)>& visit) {
    if (!node) return;
    visit(node);
    for (Node* child : node->getChildren()) walk(child, visit);
}

// Relies on the list being in walk order: hidden A, shown B gives B, while hidden A, hidden C
// falls back to A.
Node* preferShown(const std::vector<Node*>& nodes) {
    for (Node* node : nodes) {
        if (isShown(node)) return node;
    }
    return nodes.empty() ? nullptr : nodes.front();
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    out += escapeJson(text);
    out += '"';
}

// Six significant digits without trailing zeros: 0.5 gives "0.5", 3 gives "3", and 1234567 gives
// "1.23457e+06", which JSON also accepts as a number.
std::string number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
    return buffer;
}

// The cast goes across from the node to its delegate side; a node that is no touch delegate gives
// null and so counts as not registered.
bool registered(const Node* node) {
    const auto* delegate = dynamic_cast<const engine::TouchDelegate*>(node);
    return delegate && engine::Director::instance().getTouchDispatcher().isRegistered(delegate);
}

void appendRect(std::string& out, const Rect& rect) {
    out += "[" + number(rect.minX()) + ", " + number(rect.minY()) + ", " + number(rect.size.width) +
           ", " + number(rect.size.height) + "]";
}

// The caller places the separator before each node; this writes from the indent to the closing
// brace with no newline after it.
void appendNode(std::string& out, const Node* node, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + "{\"class\": ";
    appendQuoted(out, node->describe());
    out += ", \"tag\": " + std::to_string(node->getTag());
    out += ", \"z\": " + std::to_string(node->getZOrder());
    out += ", \"position\": [" + number(node->getPositionX()) + ", " +
           number(node->getPositionY()) + "]";
    out += ", \"scale\": [" + number(node->getScaleX()) + ", " + number(node->getScaleY()) + "]";
    out += ", \"rotation\": " + number(node->getRotation());
    out += ", \"opacity\": " + std::to_string(node->getOpacity());
    out += std::string(", \"visible\": ") + (node->isVisible() ? "true" : "false");
    const Size size = node->getContentSize();
    out += ", \"size\": [" + number(size.width) + ", " + number(size.height) + "]";
    out += ", \"bounds\": ";
    appendRect(out, screenRect(node));
    if (takesTouches(node)) out += ", \"touch\": true";
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node); item && item->isSelected())
        out += ", \"selected\": true";
    if (const std::string picture = node->picture(); !picture.empty()) {
        out += ", \"picture\": ";
        appendQuoted(out, picture);
    }
    if (const std::string text = node->text(); !text.empty()) {
        out += ", \"text\": ";
        appendQuoted(out, text);
    }
    out += ", \"children\": [";
    const auto& children = node->getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The separator goes in front of each child, so no comma trails the last one. A childless
        // node skips this loop and the newline below and stays "[]" on one line.
        out += i == 0 ? "\n" : ",\n";
        appendNode(out, children[i], depth + 1);
    }
    if (!children.empty()) out += "\n" + indent;
    out += "]}";
}

}  // namespace

Node* stageRoot() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // With no running scene the cast gives null too, and the null scene is returned.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

std::string escapeJson(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative where char
                // is signed and be escaped as control characters; they must pass unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", c);
                    out += code;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

Node* findByTag(Node* root, int tag) {
    Node* found = nullptr;
    walk(root, [&](Node* node) {
        // The walk goes on after a match, so the test on found keeps a later duplicate tag from
        // replacing the first.
        if (!found && node->getTag() == tag) found = node;
    });
    return found;
}

std::vector<Node*> findAllByClass(Node* root, const std::string& className) {
    std::vector<Node*> found;
    walk(root, [&](Node* node) {
        if (className == node->describe()) found.push_back(node);
    });
    return found;
}

std::vector<Node*> findAllByPicture(Node* root, const std::string& picture) {
    std::vector<Node*> found;
    walk(root, [&](Node* node) {
        if (node->picture() == picture) found.push_back(node);
    });
    return found;
}

Node* findByClass(Node* root, const std::string& className) {
    return preferShown(findAllByClass(root, className));
}

Node* findByPicture(Node* root, const std::string& picture) {
    return preferShown(findAllByPicture(root, picture));
}

bool takesTouches(const Node* node) {
    // An item answers through its menu, which claims only on enabled items.
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node)) {
        // An item without a parent, or under one that is not a menu, gives null here and takes no
        // touches.
        const auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
        return item->isEnabled() && menu && menu->isEnabled() && registered(menu);
    }
    return registered(node);
}

// One hidden ancestor hides the node whatever its own flag says, hence the climb to the root.
bool isShown(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

Rect screenRect(const Node* node) {
    if (!node) return {};
    const Size size = node->getContentSize();
    // The rectangle starts at the node's own origin. A transform that doubles and shifts by (10,
    // 20) turns a 100 by 50 content size into x 10, y 20, width 200, height 100.
    return node->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

Vec2 screenCentre(const Node* node) {
    const Rect rect = screenRect(node);
    return {rect.midX(), rect.midY()};
}

std::string dumpJson(const Node* root) {
    std::string out;
    // A null root still yields a valid JSON document.
    if (!root) return "null\n";
    appendNode(out, root, 0);
    out += "\n";
    return out;
}

}  // namespace hosts
