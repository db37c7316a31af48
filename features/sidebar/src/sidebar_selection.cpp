/*
 * Defines when two sidebar selections count as the same, and holds the current one. A selection is
 * either global or one application, told apart by bundle identifier alone. The state object
 * signals real changes only, and hands out a binding through which others read, write and observe
 * it.
 */
#include "features/sidebar/sidebar_selection.h"

#include <QHashFunctions>

namespace sorvel::features {

GestureScope SidebarSelection::scope() const {
    return m_app ? GestureScope::app(m_app->bundleIdentifier) : GestureScope::global();
}

// Copies of one app that differ in name, modifiers or enabled state are equal. The first check
// ensures that both sides hold an app before either is dereferenced.
bool operator==(const SidebarSelection &a, const SidebarSelection &b) {
    if (a.isApp() != b.isApp()) {
        return false;
    }
    return a.isGlobal() || a.m_app->bundleIdentifier == b.m_app->bundleIdentifier;
}

// Uses the same facts as operator==, so equal selections hash alike.
size_t qHash(const SidebarSelection &selection, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, selection.isApp() ? 1 : 0);
    if (const auto &app = selection.appInfo()) {
        seed = combine(seed, app->bundleIdentifier);
    }
    return seed;
}

void SidebarSelectionState::setSelection(std::optional<SidebarSelection> selection) {
    // Counts every call, including those that set an equal value.
    ++m_writes;
    // Compared before the move below overwrites the old value. An equal selection still replaces
    // the stored copy, but without a signal.
    const bool changed = selection != m_selection;
    m_selection = std::move(selection);
    if (changed) {
        Q_EMIT selectionChanged();
    }
}

SidebarSelectionBinding SidebarSelectionState::binding() {
    // The lambdas capture this, so the state must outlive any use of the binding.
    return SidebarSelectionBinding::over(
        this, &SidebarSelectionState::selectionChanged, [this] { return m_selection; },
        [this](std::optional<SidebarSelection> selection) { setSelection(std::move(selection)); });
}

} // namespace sorvel::features
