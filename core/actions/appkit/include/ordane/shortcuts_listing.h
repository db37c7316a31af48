#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace ordane {

enum class ShortcutsListError { cliUnavailable, executionFailed };

using ShortcutsListResult = std::variant<QStringList, ShortcutsListError>;

// The names of the user's Shortcuts, for the screens that configure a Shortcut action.
class ShortcutsListing {
public:
    virtual ~ShortcutsListing() = default;
    // Answers on the GUI thread; never blocks it.
    virtual void listShortcuts(std::function<void(const ShortcutsListResult &)> reply) = 0;
};

// Lists Shortcuts with a command-line tool that prints one name a line for the argument "list". This desktop has no
// Shortcuts app, so the lister the program installs has no tool and lists nothing; a tool can be named for a
// desktop that has one.
class ShortcutsLister final : public ShortcutsListing {
public:
    // No tool: the list is empty.
    ShortcutsLister() = default;
    explicit ShortcutsLister(QString executablePath) : m_executablePath(std::move(executablePath)) {}

    const std::optional<QString> &executablePath() const { return m_executablePath; }
    void listShortcuts(std::function<void(const ShortcutsListResult &)> reply) override;

    // The names in the tool's output: trimmed, blank lines, a "Name" header and rows of hyphens dropped, names that
    // differ only in case kept once as first written, sorted by localized case-insensitive comparison. Output that
    // is not UTF-8 gives no names.
    static QStringList namesFromOutput(const QByteArray &output);

private:
    std::optional<QString> m_executablePath;
};

} // namespace ordane
