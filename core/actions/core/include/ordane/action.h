#pragma once

#include "ordane/action_kind.h"
#include "ordane/window_requests.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <variant>

namespace ordane {

// What one action of a gesture does. Pure data: how it is carried out, which permissions it needs and which
// fallback exists are planning's business. Five kinds carry a text (stored as given, empty included), two carry a
// window request; the other 35 carry nothing.
class Action {
public:
    // The kind without payload; kinds that need one get an empty text or the default request.
    explicit Action(ActionKind kind);

    static Action copy() { return Action(ActionKind::copy); }
    static Action paste() { return Action(ActionKind::paste); }
    static Action cut() { return Action(ActionKind::cut); }
    static Action undo() { return Action(ActionKind::undo); }
    static Action redo() { return Action(ActionKind::redo); }
    static Action keyboardShortcut(QString text) { return Action(ActionKind::keyboardShortcut, std::move(text)); }
    static Action openURL(QString text) { return Action(ActionKind::openURL, std::move(text)); }
    static Action launchApplication(QString bundleIdentifier) {
        return Action(ActionKind::launchApplication, std::move(bundleIdentifier));
    }
    static Action runShortcut(QString name) { return Action(ActionKind::runShortcut, std::move(name)); }
    static Action openFolder(QString path) { return Action(ActionKind::openFolder, std::move(path)); }
    static Action windowPlacement(WindowPlacementRequest request) { return Action(std::move(request)); }
    static Action windowMove(WindowMoveRequest request) { return Action(request); }

    ActionKind kind() const { return m_kind; }
    // The text of the five text kinds; empty for every other kind.
    QString text() const;
    bool hasText() const { return std::holds_alternative<QString>(m_payload); }
    const WindowPlacementRequest *placementRequest() const {
        const auto *boxed = std::get_if<std::shared_ptr<const WindowPlacementRequest>>(&m_payload);
        return boxed ? boxed->get() : nullptr;
    }
    const WindowMoveRequest *moveRequest() const { return std::get_if<WindowMoveRequest>(&m_payload); }

    // {"type": kind, "value": payload}; "value" is left out for kinds without payload.
    QJsonObject toJson() const;

    friend bool operator==(const Action &left, const Action &right);

private:
    Action(ActionKind kind, QString text);
    explicit Action(WindowPlacementRequest request);
    explicit Action(WindowMoveRequest request);

    ActionKind m_kind;
    // A placement request is many times the size of every other payload and rare among stored actions: it is kept
    // apart (and never changed, so copies share it), and each of the thousands of stored actions takes little room.
    std::variant<std::monostate, QString, std::shared_ptr<const WindowPlacementRequest>, WindowMoveRequest> m_payload;
};

bool isTextKind(ActionKind kind);

size_t qHash(const Action &action, size_t seed = 0);

} // namespace ordane

namespace tavlo {
// Reads {"type": ..., "value": ...}. An unknown type (letter case counts) is "data corrupted"; "value" is read only
// for kinds with a payload.
template <> ordane::Action fromJson<ordane::Action>(const QJsonValue &value, const json::CodingPath &path);
} // namespace tavlo
