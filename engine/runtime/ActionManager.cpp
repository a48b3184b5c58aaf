/*
 * Steps the actions of each node once per update, while letting those actions add and remove
 * others. During an update a removal only empties slots or marks an element dead, and an addition
 * waits in pending_, so the lists keep their shape while they are walked. compact then drops what
 * is empty and appends what waited; outside an update, removing from an element calls it at once.
 * Lookups read both the elements and pending_, so an action added during a step is found straight
 * away.
 */
#include "engine/runtime/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

// A dead element stays in index_ until compact runs, but counts as absent here.
ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    auto found = index_.find(target);
    return found == index_.end() || found->second->dead ? nullptr : found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    RefPtr<Action> held(action);
    // Started at once even during an update, though its first step comes with the next one.
    action->startWithTarget(target);
    if (updating_) {
        pending_.push_back({std::move(held), target, paused});
    } else {
        append(std::move(held), target, paused);
    }
}

void ActionManager::append(RefPtr<Action> action, Node* target, bool paused) {
    Element* element = elementFor(target);
    // The paused flag counts only for a new element: an action added as paused to a node whose
    // actions are running runs with them.
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        created->paused = paused;
        element = created.get();
        elements_.push_back(std::move(created));
        index_[target] = element;
    }
    element->actions.push_back(std::move(action));
}

// Removed actions are released only once the bookkeeping is done: releasing
// one can destroy the object its callback holds, and with it nodes whose
// destructors come back here.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    std::vector<RefPtr<Action>> released;
    for (auto& element : elements_) {
        for (RefPtr<Action>& slot : element->actions) {
            // Moving out leaves the slot null instead of shortening the list, so the index
            // stepElement is using stays valid until compact closes the gaps.
            if (slot.get() == action) released.push_back(std::move(slot));
        }
    }
    takePending(released, [&](const Pending& p) { return p.action.get() == action; });
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    std::vector<RefPtr<Action>> released;
    if (Element* element = elementFor(target)) {
        for (RefPtr<Action>& slot : element->actions) {
            if (slot && slot->getTag() == tag) {
                // Only the first match goes, and the element's actions come before the pending
                // ones. compact may destroy the element, hence the return right after it.
                released.push_back(std::move(slot));
                if (!updating_) compact();
                return;
            }
        }
    }
    auto found = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return p.target == target && p.action->getTag() == tag;
    });
    if (found == pending_.end()) return;
    released.push_back(std::move(found->action));
    pending_.erase(found);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    std::vector<RefPtr<Action>> released;
    if (Element* element = elementFor(target)) {
        // When an action's step leads here for its own node, this ends stepElement's loop once
        // that step returns.
        element->dead = true;
        for (RefPtr<Action>& slot : element->actions) {
            if (slot) released.push_back(std::move(slot));
        }
    }
    takePending(released, [&](const Pending& p) { return p.target == target; });
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    std::vector<RefPtr<Action>> released;
    for (auto& element : elements_) {
        element->dead = true;
        for (RefPtr<Action>& slot : element->actions) {
            if (slot) released.push_back(std::move(slot));
        }
    }
    takePending(released, [](const Pending&) { return true; });
    if (!updating_) compact();
}

template <class Match>
void ActionManager::takePending(std::vector<RefPtr<Action>>& released, Match match) {
    for (Pending& p : pending_) {
        // The caller's vector keeps the actions alive past the erase below, so no destructor can
        // come back to pending_ while it is being changed.
        if (match(p)) released.push_back(std::move(p.action));
    }
    std::erase_if(pending_, [](const Pending& p) { return !p.action; });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = elementFor(target)) {
        for (const RefPtr<Action>& slot : element->actions) {
            if (slot && slot->getTag() == tag) return slot.get();
        }
    }
    for (const Pending& p : pending_) {
        if (p.target == target && p.action->getTag() == tag) return p.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    std::size_t count = 0;
    if (Element* element = elementFor(target)) {
        count += std::count_if(element->actions.begin(), element->actions.end(),
                               [](const RefPtr<Action>& a) { return bool(a); });
    }
    count += std::count_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.target == target; });
    return count;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = elementFor(target)) element->paused = true;
    // compact gives this flag to an element it creates, so the pause must reach waiting actions
    // too. A node with no actions at all is not remembered as paused.
    for (Pending& p : pending_) {
        if (p.target == target) p.paused = true;
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = elementFor(target)) element->paused = false;
    for (Pending& p : pending_) {
        if (p.target == target) p.paused = false;
    }
}

void ActionManager::stepElement(Element& element, float dt) {
    // Held so that an action removing its own node (RemoveSelf) does not
    // destroy it while its actions are still being stepped.
    RefPtr<Node> keep(element.target);
    for (std::size_t i = 0; i < element.actions.size() && !element.dead; ++i) {
        // A second reference, as the step may empty the slot that holds the first.
        RefPtr<Action> action = element.actions[i];
        if (!action) continue;
        action->step(dt);
        // The step may have removed the action (or all of the node's).
        if (element.actions[i] == action && action->isDone()) {
            // The slot is emptied before stop, so whatever stop calls no longer finds this action
            // in the element.
            RefPtr<Action> finished = std::move(element.actions[i]);
            finished->stop();
        }
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements are only appended after the loop, so the count is stable.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element& element = *elements_[i];
        if (element.dead || element.paused) continue;
        stepElement(element, dt);
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    for (auto& element : elements_) {
        std::erase_if(element->actions, [](const RefPtr<Action>& a) { return !a; });
        if (element->actions.empty()) element->dead = true;
    }
    for (auto& element : elements_) {
        // Erases the entry only while it points at this element, so one for a newer element of the
        // same node would survive.
        auto found = index_.find(element->target);
        if (element->dead && found != index_.end() && found->second == element.get()) {
            index_.erase(found);
        }
    }
    std::erase_if(elements_, [](const std::unique_ptr<Element>& e) { return e->dead; });
    std::vector<Pending> pending;
    // Appended once the dead elements are gone: an action added after its node was cleared in the
    // same update gets a fresh element.
    pending.swap(pending_);
    for (Pending& p : pending) append(std::move(p.action), p.target, p.paused);
}

}  // namespace engine
