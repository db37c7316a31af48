/*
 * Holds an action as a kind plus a variant payload, and writes it to JSON, reads it back, compares
 * it and hashes it. Construction from a bare kind picks the matching empty payload; writing and
 * hashing then look at what the payload holds rather than at the kind. In JSON the "type" key is
 * read first, because it decides how "value" is read. Equality and hashing both put text through
 * the canonical-text helpers, so the two have to change together.
 */
#include "ordane/action.h"

#include "ordane/text_equality.h"

#include "tavlo/geometry.h"

namespace ordane {

// The kinds whose payload is a QString. A text kind added here also needs its own case in
// fromJson(), whose default builds an openFolder action.
bool isTextKind(ActionKind kind) {
    switch (kind) {
    case ActionKind::keyboardShortcut:
    case ActionKind::openURL:
    case ActionKind::launchApplication:
    case ActionKind::runShortcut:
    case ActionKind::openFolder:
        return true;
    default:
        return false;
    }
}

Action::Action(ActionKind kind) : m_kind(kind) {
    if (isTextKind(kind)) {
        m_payload = QString();
    } else if (kind == ActionKind::windowPlacement) {
        // Held through a shared pointer to const, so copying an Action copies the pointer and no
        // copy can change the request under another.
        m_payload = std::make_shared<const WindowPlacementRequest>();
    } else if (kind == ActionKind::windowMove) {
        m_payload = WindowMoveRequest{};
    }
}

// The kind is taken as given and has to be a text kind: toJson() writes the text as "value", and
// fromJson() reads text back for those kinds alone.
Action::Action(ActionKind kind, QString text) : m_kind(kind), m_payload(std::move(text)) {}

Action::Action(WindowPlacementRequest request)
    : m_kind(ActionKind::windowPlacement), m_payload(std::make_shared<const WindowPlacementRequest>(std::move(request))) {}

Action::Action(WindowMoveRequest request) : m_kind(ActionKind::windowMove), m_payload(request) {}

QString Action::text() const {
    if (const auto *text = std::get_if<QString>(&m_payload)) {
        return *text;
    }
    // Another payload type gives a null QString, which compares equal to an empty text, so the
    // result alone does not tell the two cases apart.
    return {};
}

QJsonObject Action::toJson() const {
    QJsonObject object{{QStringLiteral("type"), rawValue(m_kind)}};
    if (const auto *text = std::get_if<QString>(&m_payload)) {
        object.insert(QStringLiteral("value"), *text);
    } else if (const auto *placement = placementRequest()) {
        // The namespace has to be spelt out: inside this member a plain toJson would find the
        // member itself and hide the free functions.
        object.insert(QStringLiteral("value"), ordane::toJson(*placement));
    } else if (const auto *move = moveRequest()) {
        object.insert(QStringLiteral("value"), ordane::toJson(*move));
    }
    return object;
}

bool operator==(const Action &left, const Action &right) {
    if (left.m_kind != right.m_kind) {
        return false;
    }
    if (left.hasText()) {
        return canonicallyEqual(left.text(), right.text());
    }
    // Placement requests by value, not by where they are kept.
    if (const auto *placement = left.placementRequest()) {
        const auto *other = right.placementRequest();
        return other && *placement == *other;
    }
    // Window moves and actions without data get here; the variant's comparison wants the same
    // alternative on both sides and equal values in it.
    return left.m_payload == right.m_payload;
}

// Whatever operator== calls equal has to hash alike, so text is hashed in its canonical form and a
// placement by the request's contents, not by its pointer.
size_t qHash(const Action &action, size_t seed) {
    size_t hash = tavlo::hashCombine(seed, static_cast<size_t>(action.kind()));
    if (action.hasText()) {
        return tavlo::hashCombine(hash, ::qHash(canonicalText(action.text())));
    }
    if (const auto *placement = action.placementRequest()) {
        return tavlo::hashCombine(hash, qHash(*placement));
    }
    if (const auto *move = action.moveRequest()) {
        hash = tavlo::hashCombine(hash, static_cast<size_t>(move->direction));
        return tavlo::hashCombine(hash, move->keepRelativePosition ? 1 : 0);
    }
    return hash;
}

} // namespace ordane

namespace tavlo {

template <> ordane::Action fromJson<ordane::Action>(const QJsonValue &value, const json::CodingPath &path) {
    using ordane::Action;
    using ordane::ActionKind;
    const json::ObjectReader reader(value, path);
    const auto typePath = reader.pathOf(QStringLiteral("type"));
    const QString type = json::readString(reader.require(QStringLiteral("type")), typePath);
    const auto kind = ordane::actionKindFromRaw(type);
    // An unknown name is reported at the path of "type", so the error points at the key and not at
    // the object around it.
    if (!kind) {
        json::throwDataCorrupted(typePath,
                                 QStringLiteral("Cannot initialize ActionType from invalid String value %1").arg(type));
    }
    if (ordane::isTextKind(*kind)) {
        const auto text =
            json::readString(reader.require(QStringLiteral("value")), reader.pathOf(QStringLiteral("value")));
        switch (*kind) {
        case ActionKind::keyboardShortcut:
            return Action::keyboardShortcut(text);
        case ActionKind::openURL:
            return Action::openURL(text);
        case ActionKind::launchApplication:
            return Action::launchApplication(text);
        case ActionKind::runShortcut:
            return Action::runShortcut(text);
        // Only openFolder is left here, as isTextKind() lets just five kinds through and four have
        // their own case.
        default:
            return Action::openFolder(text);
        }
    }
    if (*kind == ActionKind::windowPlacement) {
        return Action::windowPlacement(reader.decode<ordane::WindowPlacementRequest>(QStringLiteral("value")));
    }
    if (*kind == ActionKind::windowMove) {
        return Action::windowMove(reader.decode<ordane::WindowMoveRequest>(QStringLiteral("value")));
    }
    // A "value" beside a kind without input is not looked at, and toJson() will not write it
    // again.
    return Action(*kind);
}

} // namespace tavlo
