#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace sorvel {

// Where a gesture applies: everywhere (`global`) or in one application, named by its bundle identifier.
class GestureScope {
public:
    static GestureScope global() { return GestureScope(); }
    static GestureScope app(QString bundleIdentifier) { return GestureScope(std::move(bundleIdentifier)); }

    bool isGlobal() const { return !m_bundleIdentifier.has_value(); }
    bool isApp() const { return m_bundleIdentifier.has_value(); }
    // The application's bundle identifier; none for the global scope.
    const std::optional<QString> &bundleIdentifier() const { return m_bundleIdentifier; }

    // For log lines: "global" or "app(<bundle identifier>)".
    QString description() const;

    // JSON form: {"global": {}} or {"app": {"_0": "<bundle identifier>"}}. Reading throws DecodingError.
    QJsonValue toJson() const;
    static GestureScope fromJson(const QJsonValue &value, const QString &codingPath = {});

    friend bool operator==(const GestureScope &, const GestureScope &) = default;

private:
    GestureScope() = default;
    explicit GestureScope(QString bundleIdentifier) : m_bundleIdentifier(std::move(bundleIdentifier)) {}

    std::optional<QString> m_bundleIdentifier;
};

size_t qHash(const GestureScope &scope, size_t seed = 0) noexcept;

} // namespace sorvel

template <> struct std::hash<sorvel::GestureScope> {
    size_t operator()(const sorvel::GestureScope &scope) const noexcept { return qHash(scope); }
};
