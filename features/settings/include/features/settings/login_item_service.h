#pragma once

#include <QString>

#include <stdexcept>

namespace sorvel::features {

enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// Registering or removing the login item failed; the description says why.
class LoginItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the program starts when the user logs in. Registering and unregistering throw LoginItemError.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual LoginItemStatus status() const = 0;
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};

// The login item as an XDG autostart entry, `<autostart folder>/<desktop id>.desktop`, that runs the program's
// executable. An entry marked Hidden (the desktop's way of switching one off) counts as not registered.
class XdgAutostartLoginItem final : public LoginItemService {
public:
    XdgAutostartLoginItem(QString autostartDirectory, QString desktopId, QString executablePath, QString name);
    // The user's autostart folder ($XDG_CONFIG_HOME/autostart) and the running executable.
    static XdgAutostartLoginItem forCurrentUser(const QString &desktopId, const QString &name);

    LoginItemStatus status() const override;
    void registerItem() override;
    void unregisterItem() override;

    QString entryPath() const;
    // The Exec line for a program path: quoted and escaped as desktop entries require, so that no character of the
    // path can add an argument or a field code.
    static QString execLine(const QString &executablePath);

private:
    QString m_directory;
    QString m_desktopId;
    QString m_executablePath;
    QString m_name;
};

// Turns the login item on or off unless it is already in that state; throws what the service throws.
void setLaunchAtLoginEnabled(LoginItemService &service, bool enabled);

} // namespace sorvel::features
