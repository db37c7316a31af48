/*
 * Holds the facts recorded about a window and the ways to name a window as a target, with JSON and
 * equality for both. A snapshot must have its owner process, bounds and layer, while its other
 * fields may be absent. A target is a tagged value whose payload is an id, a whole snapshot, or
 * nothing for the focused window. A target's JSON nests the snapshot's own JSON, so a change to
 * the snapshot format changes stored targets as well.
 */
#include "tavlo/window_snapshot.h"

#include "text_matching.h"

namespace tavlo {

QJsonObject WindowSnapshot::toJson() const {
    QJsonObject object{
        {QStringLiteral("ownerPID"), ownerPID},
        {QStringLiteral("bounds"), json::rect(bounds, {QStringLiteral("bounds")})},
        {QStringLiteral("layer"), layer},
    };
    // Empty fields are left out and not written as null, matching the reader, which looks them up
    // with optional.
    if (id) {
        object.insert(QStringLiteral("id"), static_cast<qint64>(*id));
    }
    if (ownerName) {
        object.insert(QStringLiteral("ownerName"), *ownerName);
    }
    if (ownerBundleID) {
        object.insert(QStringLiteral("ownerBundleID"), *ownerBundleID);
    }
    if (title) {
        object.insert(QStringLiteral("title"), *title);
    }
    return object;
}

bool operator==(const WindowSnapshot &a, const WindowSnapshot &b) {
    // Texts are compared through canonicallyEqual, while numbers and bounds use plain equality. A
    // hash added for this type would have to treat the same texts as alike.
    return a.ownerPID == b.ownerPID && a.id == b.id && text::canonicallyEqual(a.ownerName, b.ownerName) &&
           text::canonicallyEqual(a.ownerBundleID, b.ownerBundleID) && text::canonicallyEqual(a.title, b.title) &&
           a.bounds == b.bounds && a.layer == b.layer;
}

template <> WindowSnapshot fromJson<WindowSnapshot>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    // A missing key gives nullopt, but a value that is found still has to pass readString, with
    // its own key in the path.
    auto optionalText = [&object](const QString &key) -> std::optional<QString> {
        const auto found = object.optional(key);
        return found ? std::optional(json::readString(*found, object.pathOf(key))) : std::nullopt;
    };
    WindowSnapshot snapshot;
    snapshot.ownerPID =
        json::readInt32(object.require(QStringLiteral("ownerPID")), object.pathOf(QStringLiteral("ownerPID")));
    if (const auto id = object.optional(QStringLiteral("id"))) {
        snapshot.id = json::readUInt32(*id, object.pathOf(QStringLiteral("id")));
    }
    snapshot.ownerName = optionalText(QStringLiteral("ownerName"));
    snapshot.ownerBundleID = optionalText(QStringLiteral("ownerBundleID"));
    snapshot.title = optionalText(QStringLiteral("title"));
    snapshot.bounds = json::readRect(object.require(QStringLiteral("bounds")), object.pathOf(QStringLiteral("bounds")));
    snapshot.layer = json::readInt64(object.require(QStringLiteral("layer")), object.pathOf(QStringLiteral("layer")));
    return snapshot;
}

WindowTarget WindowTarget::id(quint32 windowNumber) {
    WindowTarget target;
    target.m_kind = Kind::id;
    target.m_id = windowNumber;
    return target;
}

WindowTarget WindowTarget::snapshot(const WindowSnapshot &snapshot) {
    WindowTarget target;
    // The target keeps its own copy, so later changes to the caller's snapshot do not reach it.
    target.m_kind = Kind::snapshot;
    target.m_snapshot = snapshot;
    return target;
}

std::optional<quint32> WindowTarget::asId() const {
    return m_kind == Kind::id ? std::optional(m_id) : std::nullopt;
}

std::optional<WindowSnapshot> WindowTarget::asSnapshot() const {
    // Hands out a copy, and nothing when the target names a window by id or by focus.
    return m_kind == Kind::snapshot ? std::optional(m_snapshot) : std::nullopt;
}

namespace {
const QStringList &targetCaseNames() {
    // Must stay in the order of Kind, since toJson indexes this list with the kind and fromJson
    // casts the index back.
    static const QStringList names{QStringLiteral("focused"), QStringLiteral("id"), QStringLiteral("snapshot")};
    return names;
}
} // namespace

QJsonObject WindowTarget::toJson() const {
    const QString name = targetCaseNames().at(static_cast<qsizetype>(m_kind));
    switch (m_kind) {
    case Kind::id:
        return json::caseObject(name, {{QStringLiteral("_0"), static_cast<qint64>(m_id)}});
    case Kind::snapshot:
        return json::caseObject(name, {{QStringLiteral("_0"), m_snapshot.toJson()}});
    case Kind::focused:
        break;
    }
    return json::caseObject(name);
}

bool operator==(const WindowTarget &a, const WindowTarget &b) {
    // Two focused targets are equal, since both payload readers return nullopt on each side.
    // Snapshot targets inherit the text comparison of WindowSnapshot.
    return a.kind() == b.kind() && a.asId() == b.asId() && a.asSnapshot() == b.asSnapshot();
}

template <> WindowTarget fromJson<WindowTarget>(const QJsonValue &value, const json::CodingPath &path) {
    const json::CaseReader found = json::readCase(value, path, targetCaseNames());
    const QString key = QStringLiteral("_0");
    switch (static_cast<WindowTarget::Kind>(found.index)) {
    case WindowTarget::Kind::id:
        return WindowTarget::id(json::readUInt32(found.payload.require(key), found.payload.pathOf(key)));
    case WindowTarget::Kind::snapshot:
        // Decoding runs the snapshot reader above, so the keys required there are required inside
        // a target too.
        return WindowTarget::snapshot(found.payload.decode<WindowSnapshot>(key));
    case WindowTarget::Kind::focused:
        // The focused case has no payload to read and shares the final return with an index
        // outside the enumeration.
        break;
    }
    return WindowTarget::focused();
}

} // namespace tavlo
