/*
 * Describes a choice of screen as a tagged value and translates it, along with screen bounds and
 * cycle directions, to and from JSON. Each factory sets the kind and the payload that belongs to
 * it, and the optional readers reveal a payload just for its own kind. Comparison and hashing go
 * through those readers. The lists of case names tie enumerators to JSON in both directions by
 * position.
 */
#include "tavlo/window_screen.h"

namespace tavlo {

// FNV-1a over the name's UTF-8 bytes: stable, and without a table that would have to be kept.
quint32 displayIdentifierForMonitorName(const QString &name) {
    // An empty name returns this start value unchanged. The arithmetic is unsigned, so each
    // product wraps modulo 2^32 by definition.
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // Plain char may be signed. Without the cast a byte such as 0xC3 could widen to 0xFFFFFFC3
        // and flip the upper bits too, giving other identifiers for non-ASCII names depending on
        // the platform.
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    return hash;
}

WindowScreenRef WindowScreenRef::main() {
    // A default-constructed reference has to mean the main screen, as no kind is set here.
    return {};
}

WindowScreenRef WindowScreenRef::focused() {
    WindowScreenRef reference;
    reference.m_kind = Kind::focused;
    return reference;
}

WindowScreenRef WindowScreenRef::point(Point point) {
    WindowScreenRef reference;
    reference.m_kind = Kind::point;
    reference.m_point = point;
    return reference;
}

WindowScreenRef WindowScreenRef::displayIdentifier(quint32 identifier) {
    WindowScreenRef reference;
    reference.m_kind = Kind::displayIdentifier;
    reference.m_displayIdentifier = identifier;
    return reference;
}

WindowScreenRef WindowScreenRef::screenIndex(qint64 index) {
    WindowScreenRef reference;
    reference.m_kind = Kind::screenIndex;
    reference.m_screenIndex = index;
    return reference;
}

std::optional<Point> WindowScreenRef::asPoint() const {
    // Empty for every other kind, so a caller must check the kind before dereferencing, as
    // selectScreen does with its switch.
    return m_kind == Kind::point ? std::optional(m_point) : std::nullopt;
}

std::optional<quint32> WindowScreenRef::asDisplayIdentifier() const {
    return m_kind == Kind::displayIdentifier ? std::optional(m_displayIdentifier) : std::nullopt;
}

std::optional<qint64> WindowScreenRef::asScreenIndex() const {
    return m_kind == Kind::screenIndex ? std::optional(m_screenIndex) : std::nullopt;
}

namespace {
const QStringList &referenceCaseNames() {
    // The order must follow Kind: caseName uses the enumerator as the index and fromJson casts the
    // found index back. Swapping two names would change the meaning of stored references.
    static const QStringList names{QStringLiteral("main"), QStringLiteral("focused"), QStringLiteral("point"),
                                   QStringLiteral("displayIdentifier"), QStringLiteral("screenIndex")};
    return names;
}
const QStringList &boundsCaseNames() {
    static const QStringList names{QStringLiteral("full"), QStringLiteral("visible")};
    return names;
}
const QStringList &cycleCaseNames() {
    static const QStringList names{QStringLiteral("next"), QStringLiteral("previous")};
    return names;
}
const QString payloadKey = QStringLiteral("_0");
} // namespace

QString WindowScreenRef::caseName(Kind kind) {
    return referenceCaseNames().at(static_cast<qsizetype>(kind));
}

QJsonObject WindowScreenRef::toJson() const {
    const QString name = caseName(m_kind);
    switch (m_kind) {
    case Kind::point:
        return json::caseObject(name, {{payloadKey, json::point(m_point, {name, payloadKey})}});
    case Kind::displayIdentifier:
        // Widened to a signed 64-bit number so that the upper half of the range stays positive:
        // 4294967295 is written as such and readUInt32 can take it back.
        return json::caseObject(name, {{payloadKey, static_cast<qint64>(m_displayIdentifier)}});
    case Kind::screenIndex:
        return json::caseObject(name, {{payloadKey, m_screenIndex}});
    default:
        return json::caseObject(name);
    }
}

bool operator==(const WindowScreenRef &a, const WindowScreenRef &b) {
    // Payloads of other kinds read as nullopt on both sides, so just the payload in use can make
    // two references of the same kind differ.
    return a.kind() == b.kind() && a.asPoint() == b.asPoint() && a.asDisplayIdentifier() == b.asDisplayIdentifier() &&
           a.asScreenIndex() == b.asScreenIndex();
}

size_t qHash(const WindowScreenRef &reference, size_t seed) {
    // Covers the same parts as operator==, which keeps equal references on equal hashes. Main and
    // focused have no payload and hash by their kind alone.
    size_t hash = ::qHash(static_cast<int>(reference.kind()), seed);
    if (const auto point = reference.asPoint()) {
        hash = hashCombine(hash, qHash(*point));
    } else if (const auto identifier = reference.asDisplayIdentifier()) {
        hash = hashCombine(hash, ::qHash(*identifier));
    } else if (const auto index = reference.asScreenIndex()) {
        hash = hashCombine(hash, ::qHash(*index));
    }
    return hash;
}

QString caseName(WindowScreenBounds bounds) {
    return boundsCaseNames().at(static_cast<qsizetype>(bounds));
}
QString caseName(WindowScreenCycle cycle) {
    return cycleCaseNames().at(static_cast<qsizetype>(cycle));
}
QJsonObject toJson(WindowScreenBounds bounds) {
    return json::caseObject(caseName(bounds));
}
QJsonObject toJson(WindowScreenCycle cycle) {
    return json::caseObject(caseName(cycle));
}

template <> WindowScreenRef fromJson<WindowScreenRef>(const QJsonValue &value, const json::CodingPath &path) {
    const json::CaseReader found = json::readCase(value, path, referenceCaseNames());
    const json::ObjectReader &payload = found.payload;
    switch (static_cast<WindowScreenRef::Kind>(found.index)) {
    case WindowScreenRef::Kind::main:
        return WindowScreenRef::main();
    case WindowScreenRef::Kind::focused:
        return WindowScreenRef::focused();
    case WindowScreenRef::Kind::point:
        return WindowScreenRef::point(json::readPoint(payload.require(payloadKey), payload.pathOf(payloadKey)));
    case WindowScreenRef::Kind::displayIdentifier:
        return WindowScreenRef::displayIdentifier(
            json::readUInt32(payload.require(payloadKey), payload.pathOf(payloadKey)));
    case WindowScreenRef::Kind::screenIndex:
        return WindowScreenRef::screenIndex(json::readInt64(payload.require(payloadKey), payload.pathOf(payloadKey)));
    }
    // Each listed kind has returned by now; this covers a value outside the enumeration.
    return WindowScreenRef::main();
}

template <> WindowScreenBounds fromJson<WindowScreenBounds>(const QJsonValue &value, const json::CodingPath &path) {
    // The cast relies on the list order matching the enumerators: "visible" is found at index 1
    // and becomes the enumerator with value 1.
    return static_cast<WindowScreenBounds>(json::readCase(value, path, boundsCaseNames()).index);
}

template <> WindowScreenCycle fromJson<WindowScreenCycle>(const QJsonValue &value, const json::CodingPath &path) {
    return static_cast<WindowScreenCycle>(json::readCase(value, path, cycleCaseNames()).index);
}

} // namespace tavlo
