#pragma once

#include "pellum/gesture_direction.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace pellum {

// A trie keyed by direction whose nodes may carry a value (a gesture identifier in the running program). Every node,
// the root included, is a tree; nodes own their children and keep no back references. Built on one thread and then
// only read: no locking.
//
// Move-only: a node is identified by its address while a walk stands on it.
template <typename Value> class GestureDirectionTree {
public:
    GestureDirectionTree() = default;
    GestureDirectionTree(GestureDirectionTree &&) noexcept = default;
    GestureDirectionTree &operator=(GestureDirectionTree &&) noexcept = default;
    GestureDirectionTree(const GestureDirectionTree &) = delete;
    GestureDirectionTree &operator=(const GestureDirectionTree &) = delete;
    // Frees the nodes one by one: a pattern thousands of directions long would overflow the stack if every node
    // freed its children itself.
    ~GestureDirectionTree() {
        std::vector<std::unique_ptr<GestureDirectionTree>> pending;
        const auto detachChildren = [&pending](GestureDirectionTree &node) {
            for (auto &child : node.m_children) {
                if (child) {
                    pending.push_back(std::move(child));
                }
            }
        };
        detachChildren(*this);
        while (!pending.empty()) {
            const auto node = std::move(pending.back());
            pending.pop_back();
            detachChildren(*node);
        }
    }

    // Registers `value` for `pattern`. The first registration of a pattern wins: a later one with the same pattern
    // creates nothing and changes nothing. An empty pattern is ignored, so the root never carries a value.
    template <typename Pattern> void add(const Pattern &pattern, Value value) {
        if (std::empty(pattern)) {
            return;
        }
        GestureDirectionTree *node = this;
        for (const GestureDirection direction : pattern) {
            auto &child = node->m_children[index(direction)];
            if (!child) {
                child = std::make_unique<GestureDirectionTree>();
            }
            node = child.get();
        }
        if (!node->m_matchedValue) {
            node->m_matchedValue = std::move(value);
        }
    }
    void add(std::initializer_list<GestureDirection> pattern, Value value) {
        add<std::initializer_list<GestureDirection>>(pattern, std::move(value));
    }

    // The child for `direction`, or nullptr when no registered pattern continues that way from here.
    const GestureDirectionTree *next(GestureDirection direction) const { return m_children[index(direction)].get(); }

    // The value registered for the pattern that ends at this node.
    const std::optional<Value> &matchedValue() const { return m_matchedValue; }

    bool isEmpty() const {
        for (const auto &child : m_children) {
            if (child) {
                return false;
            }
        }
        return !m_matchedValue;
    }

private:
    // Indexed by the direction's position: a walk step is one array read.
    std::array<std::unique_ptr<GestureDirectionTree>, 8> m_children;
    std::optional<Value> m_matchedValue;
};

} // namespace pellum
