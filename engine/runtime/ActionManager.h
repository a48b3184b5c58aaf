#pragma once
// Steps the running actions of every node, once per frame, in the order the
// nodes first ran an action and, per node, in the order they were run.
//
// Nodes are not retained (a node withdraws its actions in its destructor);
// a node is retained while its actions step, so an action may remove its
// own node. Actions added during `update` are first stepped on the next
// frame, so an action started by a callback does not gain a frame.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (startWithTarget runs now) and retains it
    // until it is done or removed. `paused`: the node is off the stage.
    void addAction(Action* action, Node* target, bool paused);
    // Removing an unknown action, tag or target does nothing.
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    // The first running action of `target` with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;  // null slots are removed after update
        bool paused = false;
        bool dead = false;
    };
    struct Pending {
        RefPtr<Action> action;
        Node* target;
        bool paused;
    };

    Element* elementFor(const Node* target) const;
    void append(RefPtr<Action> action, Node* target, bool paused);
    void stepElement(Element& element, float dt);
    template <class Match>
    void takePending(std::vector<RefPtr<Action>>& released, Match match);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    std::vector<Pending> pending_;
    bool updating_ = false;
};

}  // namespace engine
