#pragma once

#include "desktopentries/desktop_entry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <variant>

namespace desktopentries {

// One program to start, with its arguments, exactly as the process receives them. Never given to a shell.
struct ExecCommand {
    QString program;
    QStringList arguments;

    friend bool operator==(const ExecCommand &, const ExecCommand &) = default;
};

// What the field codes of an Exec line stand for.
struct ExecContext {
    // Files and URLs to open: %f/%F take the local files among them, %u/%U all of them. Relative URLs are ignored.
    QList<QUrl> targets;
    // %i: "--icon" and this value, when not empty.
    QString icon;
    // %c: the translated name.
    QString name;
    // %k: where the entry was read from.
    QString desktopFilePath;
};

struct ExecError {
    QString description;

    friend bool operator==(const ExecError &, const ExecError &) = default;
};

// Turns an Exec value (after the string escapes were undone) into the commands to start. Arguments follow the
// quoting rules of desktop entries; every file or URL becomes exactly one argument, whatever characters it holds.
// An Exec line with %f or %u and several targets gives one command per target; otherwise there is one command.
// Field codes inside a quoted argument are not expanded (a quoted argument is often script text for an
// interpreter, where a file name would become code); the program itself must come from the line, never from a
// field code.
std::variant<QList<ExecCommand>, ExecError> expandExec(const QString &exec, const ExecContext &context);

// The desktop's chosen terminal on Debian; every one of them takes "-e program arguments...".
inline constexpr auto defaultTerminalProgram = "x-terminal-emulator";

// What launching `entry` starts: its Exec line expanded (%i, %c and %k from the entry itself), each command inside
// `terminal` when the entry sets Terminal=true, so that a program that talks to its user has a window to do it in.
std::variant<QList<ExecCommand>, ExecError>
launchCommands(const DesktopEntry &entry, QList<QUrl> targets = {},
               const QString &terminal = QString::fromLatin1(defaultTerminalProgram));

} // namespace desktopentries
