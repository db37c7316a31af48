#pragma once

#include <QString>
#include <QStringList>

namespace foundation {

// Starts a program that outlives us, with an argument list (never through a shell), reading nothing and writing
// nowhere: what it prints is its own business and must not end up in our terminal or our log, which a plain
// QProcess::startDetached() would do by handing it our standard output and error. An empty working directory keeps
// ours. False when the program could not be started.
bool startDetachedQuietly(const QString &program, const QStringList &arguments, const QString &workingDirectory = {});

} // namespace foundation
