#pragma once

#include "sorvel/core/log_channel.h"

#include <QString>
#include <QStringList>

namespace sorvel::shell {

// Without a session bus address, the D-Bus library starts dbus-launch to find the bus of this X display, and Qt
// waits for the answer on the GUI thread (the tray asks at start-up). dbus-launch opens the bus files in
// ~/.dbus/session-bus with a blocking open: a pipe standing for one would freeze the program before its first
// window appears.

// The entries of `folder` (links judged by what they lead to) that are neither regular files nor folders.
QStringList sessionBusFilesThatWouldWait(const QString &folder);

// Run before the application object. With no session bus address set and such an entry in the user's bus files,
// points the address at nothing, so that no search starts and the program goes on without a session bus (the
// tray and notifications fall back on what needs none), and logs it. Answers the entries found.
QStringList keepSessionBusSearchFromBlockingFiles(const QString &home, const LogChannel &log);

} // namespace sorvel::shell
