#pragma once

#include <QString>
#include <QStringList>

namespace sorvel::runtime {

// Starts a program that lives on by itself. Always an argument list, never a shell.
class ProcessLaunching {
public:
    virtual ~ProcessLaunching() = default;
    // True when the program was started (found and executed).
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory = {}) = 0;
};

class SystemProcessLauncher final : public ProcessLaunching {
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory = {}) override;
};

} // namespace sorvel::runtime
