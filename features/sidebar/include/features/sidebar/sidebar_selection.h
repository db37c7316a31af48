#pragma once

#include "foundation/observation.h"
#include "sorvel/core/app_info.h"
#include "sorvel/core/gesture_scope.h"

#include <QObject>

#include <functional>
#include <optional>

namespace sorvel::features {

// What the main window's sidebar has chosen: the global scope or one registered application. The application is a
// copy taken when it was chosen and is not refreshed afterwards. Two selections are the same when they name the same
// scope, so an application stays selected after its name, enabled flag or modifier keys change.
class SidebarSelection {
public:
    enum class Kind { global, app };

    static SidebarSelection global() { return SidebarSelection(); }
    static SidebarSelection app(AppInfo app) { return SidebarSelection(std::move(app)); }

    Kind kind() const { return m_app ? Kind::app : Kind::global; }
    bool isGlobal() const { return !m_app.has_value(); }
    bool isApp() const { return m_app.has_value(); }

    GestureScope scope() const;
    // The carried record, unchanged; none for the global scope.
    const std::optional<AppInfo> &appInfo() const { return m_app; }

    // True when this selects the application with exactly that bundle identifier.
    bool selects(const QString &bundleIdentifier) const { return m_app && m_app->bundleIdentifier == bundleIdentifier; }

    friend bool operator==(const SidebarSelection &a, const SidebarSelection &b);

private:
    SidebarSelection() = default;
    explicit SidebarSelection(AppInfo app) : m_app(std::move(app)) {}

    std::optional<AppInfo> m_app;
};

size_t qHash(const SidebarSelection &selection, size_t seed = 0) noexcept;

// A two-way binding to a selection that someone else owns (the main window), shared by the sidebar and the gesture
// list. No selection at all is a legal value. `observe` hands out a token that keeps the observer called after each
// change of the owned value, whoever made it.
struct SidebarSelectionBinding {
    std::function<std::optional<SidebarSelection>()> get;
    std::function<void(std::optional<SidebarSelection>)> set;
    std::function<foundation::ObservationToken(std::function<void()>)> observe;

    // A binding over a QObject that owns the value and announces its changes with a signal.
    template <typename Owner, typename Signal>
    static SidebarSelectionBinding over(Owner *owner, Signal changed,
                                        std::function<std::optional<SidebarSelection>()> get,
                                        std::function<void(std::optional<SidebarSelection>)> set) {
        return {std::move(get), std::move(set), [owner, changed](std::function<void()> observer) {
                    auto connection = QObject::connect(owner, changed, owner, std::move(observer));
                    return foundation::ObservationToken([connection] { QObject::disconnect(connection); });
                }};
    }
};

// A selection held by itself, for a window that owns one and for tests.
class SidebarSelectionState final : public QObject {
    Q_OBJECT

public:
    explicit SidebarSelectionState(std::optional<SidebarSelection> initial = std::nullopt, QObject *parent = nullptr)
        : QObject(parent), m_selection(std::move(initial)) {}

    const std::optional<SidebarSelection> &selection() const { return m_selection; }
    // Announces only a different value; the same selection with a newer copy of its application is kept silently.
    void setSelection(std::optional<SidebarSelection> selection);

    SidebarSelectionBinding binding();

    // How often the value was written (also with an equal one).
    int writes() const { return m_writes; }

Q_SIGNALS:
    void selectionChanged();

private:
    std::optional<SidebarSelection> m_selection;
    int m_writes = 0;
};

} // namespace sorvel::features
