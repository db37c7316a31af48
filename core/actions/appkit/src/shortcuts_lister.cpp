/*
 * Runs the shortcuts tool with "list" and turns its output into a sorted list of distinct names.
 * The launch checks the tool first, then answers from whichever process signal settles the
 * outcome; parsing happens only after a clean exit.
 */
#include "ordane/shortcuts_listing.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <memory>

namespace ordane {

QStringList ShortcutsLister::namesFromOutput(const QByteArray &output) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(output);
    // Output that is not valid UTF-8 is dropped whole, giving an empty list and not an error.
    if (decoder.hasError()) {
        return {};
    }
    QStringList names;
    QSet<QString> seen;
    const QLocale posix(QLocale::C);
    for (const QString &line :
         text.split(QRegularExpression(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x0B\\x0C\\x85]")))) {
        const QString name = line.trimmed();
        // Skips blank lines, a "Name" heading and lines starting with a dash: "Name", "----",
        // "Timer", "timer" leave just "Timer", as the first spelling of a name wins.
        if (name.isEmpty() || name.compare(u"Name", Qt::CaseInsensitive) == 0 || name.startsWith(u'-')) {
            continue;
        }
        const QString key = posix.toLower(name);
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        names.append(name);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &left, const QString &right) { return collator.compare(left, right) < 0; });
    return names;
}

void ShortcutsLister::listShortcuts(std::function<void(const ShortcutsListResult &)> reply) {
    // Having no tool configured counts as having no shortcuts; a configured tool that cannot be
    // run is an error.
    if (!m_executablePath) {
        reply(QStringList{});
        return;
    }
    const QFileInfo tool(*m_executablePath);
    if (!tool.isFile() || !tool.isExecutable()) {
        reply(ShortcutsListError::cliUnavailable);
        return;
    }
    // Output is read as it comes (QProcess buffers it), so a long list cannot stall the tool on a full pipe.
    auto *process = new QProcess();
    auto answered = std::make_shared<bool>(false);
    const auto answer = [reply, answered, process](const ShortcutsListResult &result) {
        if (*answered) {
            return;
        }
        *answered = true;
        // This runs inside one of the process's own signals, so the object is deleted later, from
        // the event loop.
        process->deleteLater();
        reply(result);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError error) {
        // Only a failed start is answered here, because finished never follows it; after a crash
        // it does, and answers then.
        if (error == QProcess::FailedToStart) {
            answer(ShortcutsListError::executionFailed);
        }
    });
    QObject::connect(process, &QProcess::finished, process,
                     [answer, process](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             answer(ShortcutsListError::executionFailed);
                             return;
                         }
                         answer(namesFromOutput(process->readAllStandardOutput()));
                     });
    process->start(tool.absoluteFilePath(), {QStringLiteral("list")});
}

} // namespace ordane
