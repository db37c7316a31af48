#pragma once

#include "ordane/action.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace sorvel {

// One stored action of a gesture: a core action of the action library, or one of the program's own (`custom`,
// named by an identifier such as AppConfiguration::GestureActions::openMainWindow).
class GestureAction {
public:
    struct Custom {
        QString identifier;
        friend bool operator==(const Custom &, const Custom &) = default;
    };

    static GestureAction core(ordane::Action action) { return GestureAction(std::move(action)); }
    static GestureAction custom(QString identifier) { return GestureAction(Custom{std::move(identifier)}); }

    bool isCore() const { return std::holds_alternative<ordane::Action>(m_value); }
    bool isCustom() const { return std::holds_alternative<Custom>(m_value); }
    const ordane::Action *coreAction() const { return std::get_if<ordane::Action>(&m_value); }
    // The custom identifier; none for a core action.
    std::optional<QString> customIdentifier() const;

    // For log lines: the action's kind ("core(keyboardShortcut)", "custom(openMainWindow)"). It never carries a
    // core action's payload (texts, URLs, paths, names).
    QString description() const;

    // JSON form, one key per case: {"core": {"_0": <action>}} or {"custom": {"_0": "<identifier>"}}. Reading
    // throws DecodingError.
    QJsonObject toJson() const;
    static GestureAction fromJson(const QJsonValue &value, const QString &codingPath = {});

    friend bool operator==(const GestureAction &, const GestureAction &) = default;

private:
    explicit GestureAction(ordane::Action action) : m_value(std::move(action)) {}
    explicit GestureAction(Custom custom) : m_value(std::move(custom)) {}

    std::variant<ordane::Action, Custom> m_value;
};

size_t qHash(const GestureAction &action, size_t seed = 0);

} // namespace sorvel
