/*
 * Supplies the shared groundwork for importing and exporting gestures: default dependencies,
 * texts, JSON encoding, and file access on the calling thread or in the background. The direct
 * read and write functions report failure by throwing. The background ones run the same functions
 * on the executor and hand the outcome to a completion as an AsyncResult. Import errors get their
 * final wording only on the way back, because the worker must not look up translated texts.
 */
#include "sorvel/infrastructure/gestures_import_export_service.h"

#include "run_in_background.h"

#include "foundation/bounded_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace sorvel {

// userDefaults is dereferenced here and must be set. A null string lookup, executor or clock is
// replaced by a standard one, so the methods use those three without checking.
GesturesImportExportService::GesturesImportExportService(Dependencies dependencies)
    : m_gesturesStore(std::move(dependencies.gesturesStore)),
      m_registeredAppsStore(std::move(dependencies.registeredAppsStore)),
      m_pasteboardProvider(std::move(dependencies.pasteboardProvider)), m_defaults(*dependencies.userDefaults),
      m_strings(dependencies.strings ? std::move(dependencies.strings) : std::make_shared<KeyStringLookup>()),
      m_background(dependencies.backgroundExecutor ? std::move(dependencies.backgroundExecutor)
                                                   : std::make_shared<ThreadPoolBackgroundExecutor>()),
      m_clock(dependencies.wallClock ? std::move(dependencies.wallClock)
                                     : std::make_shared<foundation::SystemWallClock>()),
      m_isInstalledApplication(std::move(dependencies.isInstalledApplication)) {}

GesturesImportExportService::~GesturesImportExportService() = default;

QString GesturesImportExportService::text(const QString &key) const {
    return m_strings->string(key, gesturesStringTable);
}

QString GesturesImportExportService::issueMessage(const ImportIssue &issue) const {
    return importIssueMessage(issue, *m_strings);
}

// For display only: a name of nothing but spaces gets the placeholder text, while the preview's
// gesture keeps the name as it came.
QString GesturesImportExportService::displayName(const QString &name) const {
    const auto trimmed = name.trimmed();
    return trimmed.isEmpty() ? text(QStringLiteral("gestures.import.unnamed.gesture")) : trimmed;
}

// The fraction is dropped, not rounded: 12:00:05.900 becomes 12:00:05, given in UTC.
QDateTime GesturesImportExportService::exportTime() const {
    // Whole seconds: the document's dates carry no fractions.
    return QDateTime::fromSecsSinceEpoch(m_clock->now().toSecsSinceEpoch(), Qt::UTC);
}

QByteArray GesturesImportExportService::encodeDocument(const QJsonValue &document) {
    // QJsonObject keeps its keys sorted, so indented output is the pretty-printed, sorted-key form.
    if (document.isArray()) {
        return QJsonDocument(document.toArray()).toJson(QJsonDocument::Indented);
    }
    // A value that is neither an array nor an object turns into an empty object here.
    return QJsonDocument(document.toObject()).toJson(QJsonDocument::Indented);
}

// A URL that is not a local file gives an empty path, which cannot be opened and so ends in the
// exception.
QByteArray GesturesImportExportService::readData(const QUrl &fileUrl) {
    QFile file(fileUrl.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        throw LocalizedError(
            QStringLiteral("The file \"%1\" couldn't be opened: %2").arg(fileUrl.fileName(), file.errorString()));
    }
    return file.readAll();
}

QByteArray GesturesImportExportService::readImportData(const QUrl &fileUrl, const StringLookup &strings) {
    // Devices, pipes and folders are refused before anything is opened: reading one could block or never end.
    const auto read = foundation::readBoundedRegularFile(fileUrl.toLocalFile(), maximumImportSizeBytes);
    // The result holds either the bytes or an error, so once this test fails the std::get below
    // must succeed.
    if (const auto *data = std::get_if<QByteArray>(&read)) {
        return *data;
    }
    const auto &error = std::get<foundation::BoundedFileError>(read);
    switch (error.kind) {
    case foundation::BoundedFileError::Kind::missing:
        throw LocalizedError(QStringLiteral("The file \"%1\" doesn't exist.").arg(fileUrl.fileName()));
    // This kind and tooLarge throw ImportDataError, which carries a case that can be worded again
    // later. The other kinds throw finished text, which readImportFileInBackground passes on as it
    // is.
    case foundation::BoundedFileError::Kind::notRegularFile:
        throw ImportDataError(ImportDataError::Case::invalidFormat, strings);
    case foundation::BoundedFileError::Kind::tooLarge:
        throw ImportDataError(ImportDataError::Case::contentTooLarge, strings);
    case foundation::BoundedFileError::Kind::unreadable:
        break;
    }
    throw LocalizedError(
        QStringLiteral("The file \"%1\" couldn't be opened: %2").arg(fileUrl.fileName(), error.description));
}

// QSaveFile writes to a temporary file and replaces the target only in commit(). The checks stop
// at the first failure, and a short write counts as one, so a failed save leaves an existing file
// as it was.
void GesturesImportExportService::writeData(const QByteArray &data, const QUrl &fileUrl) {
    QSaveFile file(fileUrl.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        throw LocalizedError(
            QStringLiteral("The file \"%1\" couldn't be saved: %2").arg(fileUrl.fileName(), file.errorString()));
    }
}

void GesturesImportExportService::readImportFileInBackground(const QUrl &fileUrl, Completion<QByteArray> completion) {
    // The URL is captured by value, as the worker may run after the caller's own has gone.
    detail::runInBackground<QByteArray>(
        *m_background, m_lifetime,
        [fileUrl] {
            // The program's texts follow a setting of the GUI thread's user defaults, which must not be read from
            // here: the error carries its case, and its text is looked up once back on the GUI thread.
            const KeyStringLookup keys;
            return readImportData(fileUrl, keys);
        },
        [strings = m_strings, completion = std::move(completion)](const AsyncResult<QByteArray> &read) {
            if (read.isSuccess()) {
                completion(read);
                return;
            }
            // The result carries an exception pointer, whose type can only be found by rethrowing
            // it. An import error is built anew from its case with the real texts; any other error
            // goes on unchanged.
            try {
                std::rethrow_exception(read.error());
            } catch (const ImportDataError &error) {
                completion(AsyncResult<QByteArray>::failure(
                    std::make_exception_ptr(ImportDataError(error.value(), *strings))));
            } catch (...) {
                completion(read);
            }
        });
}

void GesturesImportExportService::writeInBackground(QByteArray data, const QUrl &fileUrl, Completion<void> completion) {
    // The bool carries no information: writeData either returns or throws, and the completion
    // turns that into a result without a value.
    detail::runInBackground<bool>(
        *m_background, m_lifetime,
        [data = std::move(data), fileUrl] {
            writeData(data, fileUrl);
            return true;
        },
        [completion = std::move(completion)](const AsyncResult<bool> &result) {
            completion(result.isSuccess() ? AsyncResult<void>::success() : AsyncResult<void>::failure(result.error()));
        });
}

} // namespace sorvel
