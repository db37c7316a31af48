/*
 * Writes crash reports as JSON files in a local folder, by two separate paths. Critical and fatal
 * Qt messages go through messageHandler to capture, which applies the beforeSend hook and writes a
 * report file. Fatal signals go to writeSignalReport, which cannot rely on Qt or the heap and so
 * writes text prepared by installSignalHandlers. Signal and message handlers are process-wide, so
 * one reporter at a time is active: start claims that place and the destructor gives it up.
 */
#include "shell/local_crash_reporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QUuid>

#include <atomic>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace sorvel::shell {

namespace {

std::atomic<LocalCrashReporter *> activeReporter{nullptr};
QtMessageHandler previousHandler = nullptr;
// Set while this thread is inside capture. A critical message logged from there would otherwise
// start another capture; it still reaches the previous handler.
thread_local bool capturing = false;

// Prepared while starting, so that the signal handler only calls write() and open().
char signalReportPath[4096];
char signalReportText[512];
std::size_t signalReportLength = 0;
const int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Keeps to plain system calls and stack memory because the heap or a lock may be in a broken state
// when the signal arrives.
void writeSignalReport(int signalNumber) {
    const int descriptor = ::open(signalReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        char number[16];
        int length = 0;
        int value = signalNumber;
        do {
            // Digits come out lowest first and are written back to front below: 12 would be stored
            // as "2", "1" and written as "12".
            number[length++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 && length < 15);
        const char prefix[] = "{\"level\":\"fatal\",\"signal\":";
        // The size without the closing zero byte, which must not end up in the file.
        [[maybe_unused]] auto ignored = ::write(descriptor, prefix, sizeof(prefix) - 1);
        while (length > 0) {
            ignored = ::write(descriptor, &number[--length], 1);
        }
        ignored = ::write(descriptor, signalReportText, signalReportLength);
        ::close(descriptor);
    }
    // With the default action back in place, raising the signal again ends the process with its
    // real cause. Left installed, this handler would be entered once more.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && !capturing) {
        if (auto *reporter = activeReporter.load()) {
            capturing = true;
            CrashEvent event;
            event.level = type == QtFatalMsg ? QStringLiteral("fatal") : QStringLiteral("error");
            event.message = text;
            if (context.category) {
                event.tags.insert(QStringLiteral("category"), QString::fromUtf8(context.category));
            }
            reporter->capture(std::move(event));
            capturing = false;
        }
    }
    // Messages of every type are passed on, captured or not, so the usual log output stays as it
    // was.
    if (previousHandler) {
        previousHandler(type, context, text);
    }
}

// Absent optional values and an empty exception list are left out rather than written as null.
QJsonObject toJson(const CrashEvent &event, const CrashReporterOptions &options) {
    QJsonObject object;
    object.insert(QStringLiteral("level"), event.level);
    object.insert(QStringLiteral("environment"), options.environment);
    if (options.releaseName) {
        object.insert(QStringLiteral("release"), *options.releaseName);
    }
    if (event.message) {
        object.insert(QStringLiteral("message"), *event.message);
    }
    QJsonArray exceptions;
    for (const auto &exception : event.exceptions) {
        QJsonObject entry{{QStringLiteral("type"), exception.type}};
        if (exception.value) {
            entry.insert(QStringLiteral("value"), *exception.value);
        }
        exceptions.append(entry);
    }
    if (!exceptions.isEmpty()) {
        object.insert(QStringLiteral("exceptions"), exceptions);
    }
    object.insert(QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return object;
}

} // namespace

LocalCrashReporter::LocalCrashReporter(CrashReporterOptions options, QString folder)
    : m_options(std::move(options)), m_folder(std::move(folder)) {}

LocalCrashReporter::~LocalCrashReporter() {
    LocalCrashReporter *expected = this;
    // Only the reporter that holds the active place undoes the process-wide handlers. Clearing the
    // pointer first keeps later messages from reaching an object that is being destroyed.
    if (activeReporter.compare_exchange_strong(expected, nullptr)) {
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
        for (int signalNumber : fatalSignals) {
            std::signal(signalNumber, SIG_DFL);
        }
    }
}

QString LocalCrashReporter::defaultReportsFolder() {
    const auto environment = QProcessEnvironment::systemEnvironment();
    QString state = environment.value(QStringLiteral("XDG_STATE_HOME"));
    // The XDG rules call for an absolute path; an empty or relative value falls back to
    // ".local/state" in the home folder.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    return QDir(state).filePath(QStringLiteral("sorvel/crash-reports"));
}

std::unique_ptr<LocalCrashReporter> LocalCrashReporter::start(CrashReporterOptions options,
                                                              const QString &reportsFolder) {
    // Null means that a reporter is already active or that the folder could not be made; nothing
    // has been installed by then.
    if (activeReporter.load() != nullptr || !QDir().mkpath(reportsFolder)) {
        return nullptr;
    }
    QFile::setPermissions(reportsFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::unique_ptr<LocalCrashReporter> reporter(new LocalCrashReporter(std::move(options), reportsFolder));
    // Stored before the message handler is installed, so the first message already finds its
    // reporter.
    activeReporter.store(reporter.get());
    previousHandler = qInstallMessageHandler(messageHandler);
    reporter->installSignalHandlers();
    return reporter;
}

void LocalCrashReporter::installSignalHandlers() {
    const QByteArray path = QFile::encodeName(
        QDir(m_folder).filePath(QStringLiteral("crash-%1.json").arg(QCoreApplication::applicationPid())));
    const QByteArray release = m_options.releaseName ? m_options.releaseName->toUtf8() : QByteArray();
    const QByteArray tail = ",\"release\":\"" + release + "\"}\n";
    // Texts that do not fit leave the signals alone rather than write a cut path or report. The
    // longest path is 4095 bytes, which leaves room for the closing zero that open() needs and
    // that the copy below includes.
    if (path.size() >= qsizetype(sizeof(signalReportPath)) || tail.size() >= qsizetype(sizeof(signalReportText))) {
        return;
    }
    std::memcpy(signalReportPath, path.constData(), std::size_t(path.size()) + 1);
    std::memcpy(signalReportText, tail.constData(), std::size_t(tail.size()));
    signalReportLength = std::size_t(tail.size());
    // Installed last: a signal arriving earlier would find the buffers unfilled.
    for (int signalNumber : fatalSignals) {
        std::signal(signalNumber, writeSignalReport);
    }
}

void LocalCrashReporter::pruneOldReports() const {
    // Oldest first; the files are ours and named by us, so a name that does not fit is left alone.
    QFileInfoList reports =
        QDir(m_folder).entryInfoList({QStringLiteral("report-*.json")}, QDir::Files, QDir::Time | QDir::Reversed);
    // Stops one below the limit to make room for the report about to be written: with a limit of
    // 10 and 10 stored, one goes. Each pass shortens the list even if the file cannot be removed,
    // so the loop ends. Signal reports are named "crash-" and are not matched.
    while (reports.size() >= maximumStoredReports) {
        QFile::remove(reports.takeFirst().filePath());
    }
}

// Returns the path of the report, or an empty string if the limit for this run is reached or
// writing fails.
QString LocalCrashReporter::capture(CrashEvent event) {
    // One fault tends to log its complaint many times over; the first reports say all there is to say.
    if (m_reportsWritten >= maximumReportsPerRun) {
        return {};
    }
    // Counted before writing, so failed attempts use up the limit too and a full disk is not tried
    // without end.
    ++m_reportsWritten;
    pruneOldReports();
    // Must run before the event becomes JSON, since what is written below is what stays on disk.
    if (m_options.beforeSend) {
        event = m_options.beforeSend(std::move(event));
    }
    const QString path = QDir(m_folder).filePath(
        QStringLiteral("report-%1.json").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // Writes to a temporary file that takes the final name on commit, so a failure midway leaves
    // no half-written report under that name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(QJsonDocument(toJson(event, m_options)).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        return {};
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace sorvel::shell
