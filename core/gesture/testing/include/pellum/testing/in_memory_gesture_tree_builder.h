#pragma once

#include "pellum/gesture_direction_tree.h"
#include "pellum/gesture_recognizer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace pellum::testing {

// Builds matching trees from patterns held in memory, the way the stores do: an application's own patterns first
// (unless the application is disabled), then the global ones, each group in the order added, the first
// registration of a pattern winning. Every call builds a new tree and is remembered.
template <typename ID> class InMemoryGestureTreeBuilder {
public:
    void addGlobal(QList<GestureDirection> pattern, ID id) { m_global.emplace_back(std::move(pattern), std::move(id)); }
    void addForApplication(const QString &bundleIdentifier, QList<GestureDirection> pattern, ID id) {
        m_perApplication[bundleIdentifier].emplace_back(std::move(pattern), std::move(id));
    }
    void setApplicationDisabled(const QString &bundleIdentifier, bool disabled) {
        if (disabled) {
            m_disabled.insert(bundleIdentifier);
        } else {
            m_disabled.remove(bundleIdentifier);
        }
    }

    GestureDirectionTree<ID> buildTree(const BundleIdentifier &activeAppBundleIdentifier) {
        requests.push_back(activeAppBundleIdentifier);
        GestureDirectionTree<ID> tree;
        if (activeAppBundleIdentifier && !m_disabled.contains(*activeAppBundleIdentifier)) {
            for (const auto &[pattern, id] : m_perApplication.value(*activeAppBundleIdentifier)) {
                tree.add(pattern, id);
            }
        }
        for (const auto &[pattern, id] : m_global) {
            tree.add(pattern, id);
        }
        return tree;
    }

    // A provider for a recogniser; the builder must outlive it.
    GestureTreeProvider<ID> provider() {
        return [this](const BundleIdentifier &bundleIdentifier) {
            return std::make_shared<const GestureDirectionTree<ID>>(buildTree(bundleIdentifier));
        };
    }

    // The bundle identifiers trees were asked for, in order.
    std::vector<BundleIdentifier> requests;

private:
    using Entries = std::vector<std::pair<QList<GestureDirection>, ID>>;
    Entries m_global;
    QHash<QString, Entries> m_perApplication;
    QSet<QString> m_disabled;
};

} // namespace pellum::testing
