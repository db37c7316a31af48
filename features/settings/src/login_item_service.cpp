/*
 * Turns launch at login on and off through a desktop entry in an autostart folder. The entry on
 * disk is the only record of the state, so status() reads it again on each call.
 * setLaunchAtLoginEnabled() asks status() first and registers or unregisters only when the answer
 * differs from the wish. Writing and removing report failure by throwing LoginItemError, while an
 * entry that cannot be read simply counts as not registered.
 */
#include "features/settings/login_item_service.h"

#include "foundation/bounded_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace sorvel::features {

namespace {
// Ours is a few hundred bytes; anything far larger is not an autostart entry of ours.
constexpr qint64 maximumEntrySize = 64 * 1024;
} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString autostartDirectory, QString desktopId, QString executablePath,
                                             QString name)
    : m_directory(std::move(autostartDirectory)), m_desktopId(std::move(desktopId)),
      m_executablePath(std::move(executablePath)), m_name(std::move(name)) {}

// applicationFilePath() relies on the application object, so this is called after that object has
// been created.
XdgAutostartLoginItem XdgAutostartLoginItem::forCurrentUser(const QString &desktopId, const QString &name) {
    const auto config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return XdgAutostartLoginItem(config + QStringLiteral("/autostart"), desktopId,
                                 QCoreApplication::applicationFilePath(), name);
}

QString XdgAutostartLoginItem::entryPath() const {
    return m_directory + QLatin1Char('/') + m_desktopId + QStringLiteral(".desktop");
}

// The path is escaped twice, first for the quoted argument and then for the key's value. For
// example, /opt/a$b becomes /opt/a\$b in the loop and "/opt/a\\$b" at the end, and a single
// backslash in the path ends up as four.
QString XdgAutostartLoginItem::execLine(const QString &executablePath) {
    QString escaped;
    for (const auto character : executablePath) {
        if (character == QLatin1Char('"') || character == QLatin1Char('`') || character == QLatin1Char('$') ||
            character == QLatin1Char('\\')) {
            escaped += QLatin1Char('\\');
        }
        escaped += character;
    }
    // In the value of a key, a backslash itself is escaped once more, and a percent sign would start a field code.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

LoginItemStatus XdgAutostartLoginItem::status() const {
    // The settings page asks on the GUI thread: a pipe or a huge file in the entry's place must not stall it.
    const auto read = foundation::readBoundedRegularFile(entryPath(), maximumEntrySize);
    const auto *content = std::get_if<QByteArray>(&read);
    if (!content) {
        return LoginItemStatus::notRegistered;
    }
    const auto lines = QString::fromUtf8(*content).split(QLatin1Char('\n'));
    for (const auto &line : lines) {
        const auto trimmed = line.trimmed();
        // Desktops can switch an entry off without deleting it, so either of these lines outweighs
        // the file's existence. Trimming also drops the carriage return of a CRLF line.
        if (trimmed.compare(QStringLiteral("Hidden=true"), Qt::CaseInsensitive) == 0 ||
            trimmed.compare(QStringLiteral("X-GNOME-Autostart-enabled=false"), Qt::CaseInsensitive) == 0) {
            return LoginItemStatus::notRegistered;
        }
    }
    return LoginItemStatus::enabled;
}

void XdgAutostartLoginItem::registerItem() {
    if (!QDir().mkpath(m_directory)) {
        throw LoginItemError("The autostart folder could not be created");
    }
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly)) {
        throw LoginItemError("The autostart entry could not be written");
    }
    // A line break in the name would end the Name line and turn the rest into a key of its own.
    QString name = m_name;
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                          QStringLiteral("\nExec=") + execLine(m_executablePath) +
                          QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.write(entry.toUtf8());
    // QSaveFile writes to a temporary file and replaces the entry only here. An earlier failed
    // write makes commit() fail too, and the previous entry then stays as it was.
    if (!file.commit()) {
        throw LoginItemError("The autostart entry could not be written");
    }
}

// An entry that is already absent counts as success.
void XdgAutostartLoginItem::unregisterItem() {
    QFile file(entryPath());
    if (file.exists() && !file.remove()) {
        throw LoginItemError("The autostart entry could not be removed");
    }
}

// An entry that is present but switched off reads as notRegistered: enabling overwrites it,
// disabling leaves it in place.
void setLaunchAtLoginEnabled(LoginItemService &service, bool enabled) {
    const auto status = service.status();
    if (enabled) {
        if (status != LoginItemStatus::enabled) {
            service.registerItem();
        }
    } else if (status == LoginItemStatus::enabled) {
        service.unregisterItem();
    }
}

} // namespace sorvel::features
