#include "sorvel/infrastructure/gestures_import_export_service.h"

#include "foundation/outside_text.h"
#include "json_document.h"
#include "run_in_background.h"
#include "sorvel/core/app_configuration.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QStringDecoder>

namespace sorvel {

namespace {

// invalidFormat or unsupportedVersion for a failure to decode one export (error) after a list failed (fallback).
ImportDataError::Case classify(const std::exception_ptr &error, const std::exception_ptr &fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const DecodingError &decoding) {
        if (decoding.kind() == DecodingError::Kind::dataCorrupted &&
            QLocale().toLower(decoding.debugDescription()).contains(QStringLiteral("unsupported export version"))) {
            return ImportDataError::Case::unsupportedVersion;
        }
        return ImportDataError::Case::invalidFormat;
    } catch (...) {
    }
    return fallback ? classify(fallback, nullptr) : ImportDataError::Case::invalidFormat;
}

QList<GestureExport> decodeList(const QJsonDocument &document) {
    if (!document.isArray()) {
        throw DecodingError::typeMismatch({}, QStringLiteral("an array"));
    }
    const auto array = document.array();
    QList<GestureExport> exports;
    exports.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        exports.append(GestureExport::fromJson(array.at(index), QStringLiteral("[%1]").arg(index)));
    }
    return exports;
}

GestureExport decodeSingle(const QJsonDocument &document) {
    if (!document.isObject()) {
        throw DecodingError::typeMismatch({}, QStringLiteral("an object"));
    }
    return GestureExport::fromJson(document.object());
}

bool startsWithUtf16ByteOrderMark(const QByteArray &data) {
    return data.startsWith("\xFE\xFF") || data.startsWith("\xFF\xFE");
}

// Only bytes that show UTF-16 are read as UTF-16: a byte-order mark, or a zero byte (the high byte of every ASCII
// character, and never part of JSON in UTF-8). Any other bytes of even length would read as UTF-16 too, as
// meaningless text, whose error would hide the real one.
bool looksLikeUtf16(const QByteArray &data) {
    return data.size() % 2 == 0 && (startsWithUtf16ByteOrderMark(data) || data.contains('\0'));
}

// The bytes as UTF-16 text: by their byte-order mark when they have one, else little-endian, then big-endian.
std::optional<QString> utf16Text(const QByteArray &data) {
    if (!looksLikeUtf16(data)) {
        return std::nullopt;
    }
    const auto decode = [&](QStringConverter::Encoding encoding) -> std::optional<QString> {
        QStringDecoder decoder(encoding);
        QString text = decoder(data);
        if (decoder.hasError()) {
            return std::nullopt;
        }
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    };
    const auto bytes = reinterpret_cast<const unsigned char *>(data.constData());
    if (data.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return decode(QStringConverter::Utf16BE);
    }
    if (data.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return decode(QStringConverter::Utf16LE);
    }
    // JSON text starts with an ASCII character, whose high byte is zero: first for big-endian.
    if (data.size() >= 2 && bytes[0] == 0 && bytes[1] != 0) {
        if (auto text = decode(QStringConverter::Utf16BE)) {
            return text;
        }
    }
    if (auto text = decode(QStringConverter::Utf16LE)) {
        return text;
    }
    return decode(QStringConverter::Utf16BE);
}

// A document within the size limit can still hold more than anyone means to import: refused before it is shown.
bool isWithinBounds(const QList<GestureExport> &exports) {
    using namespace AppConfiguration::Limits;
    qsizetype appBlocks = 0;
    qsizetype gestures = 0;
    for (const auto &exported : exports) {
        appBlocks += exported.appInfo ? 1 : 0;
        gestures += exported.gestures.size();
        for (const auto &gesture : exported.gestures) {
            if (gesture.actions.size() > maximumActionsPerGesture) {
                return false;
            }
        }
    }
    // One block without an application (the global one) besides the application blocks.
    return appBlocks <= maximumAppBlocksPerDocument && exports.size() <= maximumAppBlocksPerDocument + 1 &&
           gestures <= maximumGesturesPerDocument;
}

} // namespace

QList<GestureExport> GesturesImportExportService::decodeExports(const QByteArray &data, const StringLookup &strings) {
    // The limit is checked before anything is parsed.
    if (data.size() > maximumImportSizeBytes) {
        throw ImportDataError(ImportDataError::Case::contentTooLarge, strings);
    }
    std::exception_ptr listError;
    std::exception_ptr singleError;
    std::optional<QList<GestureExport>> decoded;
    try {
        const auto document = json::parseDocument(data);
        try {
            decoded = decodeList(document);
        } catch (...) {
            listError = std::current_exception();
        }
        if (!decoded) {
            try {
                decoded = QList<GestureExport>{decodeSingle(document)};
            } catch (...) {
                singleError = std::current_exception();
            }
        }
    } catch (...) {
        // Bytes that are not JSON fail both readings alike.
        listError = singleError = std::current_exception();
    }
    if (!decoded) {
        throw ImportDataError(classify(singleError, listError), strings);
    }
    if (!isWithinBounds(*decoded)) {
        throw ImportDataError(ImportDataError::Case::tooManyItems, strings);
    }
    // The names are shown in the sidebar, lists, menus and messages, each as one line, and offered in file names:
    // what would break the line or turn the text round is dropped. Only what is read is cleaned; the format stays.
    for (auto &exported : *decoded) {
        if (exported.appInfo) {
            exported.appInfo->displayName = foundation::cleanedOutsideText(exported.appInfo->displayName);
        }
        for (auto &gesture : exported.gestures) {
            gesture.name = foundation::cleanedOutsideText(gesture.name);
        }
    }
    return std::move(*decoded);
}

QList<GestureExport> GesturesImportExportService::decodeExportsFlexible(const QByteArray &data,
                                                                        const StringLookup &strings) {
    std::exception_ptr firstError;
    try {
        return decodeExports(data, strings);
    } catch (const ImportDataError &error) {
        // A document that was read but holds too much is what it is; read as UTF-16 it would only fail worse.
        if (error.value() == ImportDataError::Case::tooManyItems) {
            throw;
        }
        firstError = std::current_exception();
    } catch (...) {
        firstError = std::current_exception();
    }
    // UTF-16 text of this many bytes holds more than the limit in any other encoding: it cannot decode.
    if (data.size() > 2 * maximumImportSizeBytes + 2) {
        throw ImportDataError(ImportDataError::Case::contentTooLarge, strings);
    }
    if (const auto text = utf16Text(data)) {
        return decodeExports(text->toUtf8(), strings);
    }
    try {
        std::rethrow_exception(firstError);
    } catch (const ImportDataError &error) {
        throw ImportPreparationError(error, strings);
    } catch (...) {
        throw ImportDataError(ImportDataError::Case::invalidFormat, strings);
    }
}

GesturesImportExportService::ClipboardContent
GesturesImportExportService::readClipboardContent(const PasteboardProviding &pasteboard,
                                                  std::chrono::steady_clock::time_point deadline) {
    using Outcome = PasteboardRead::Outcome;
    for (const auto &type :
         {AppConfiguration::Import::sorvelUTTypeIdentifier, AppConfiguration::Import::jsonTypeIdentifier,
          AppConfiguration::Import::plainTextTypeIdentifier}) {
        // Plain text is read as UTF-8 and bound like an import file; the typed formats may also hold UTF-16, which
        // takes up to twice the bytes (and a byte-order mark). Content past the bound is refused before it is
        // transferred: a clipboard of many megabytes must not be taken into memory only to be refused.
        const bool plain = type == AppConfiguration::Import::plainTextTypeIdentifier;
        const qint64 bound = plain ? maximumImportSizeBytes : 2 * maximumImportSizeBytes + 2;
        auto read = pasteboard.boundedData(type, bound, deadline);
        if (read.outcome == Outcome::tooLarge) {
            return {type, std::move(read)};
        }
        // Content of nothing but white space says nothing; the next type may.
        if (read.outcome == Outcome::content && !read.bytes.trimmed().isEmpty()) {
            return {type, std::move(read)};
        }
    }
    return {};
}

QList<GestureExport> GesturesImportExportService::decodeClipboardContent(const ClipboardContent &content,
                                                                         const StringLookup &strings) {
    switch (content.read.outcome) {
    case PasteboardRead::Outcome::absent:
        break;
    case PasteboardRead::Outcome::tooLarge:
        throw ImportPreparationError(ImportPreparationError::Case::contentTooLarge, strings);
    case PasteboardRead::Outcome::content:
        if (content.type == AppConfiguration::Import::plainTextTypeIdentifier) {
            return decodeExportsFlexible(content.read.bytes.trimmed(), strings);
        }
        return decodeExportsFlexible(content.read.bytes, strings);
    }
    throw ImportPreparationError(ImportPreparationError::Case::clipboardEmpty, strings);
}

void GesturesImportExportService::preparePreviewFromClipboard(Completion<GestureImportPreview> completion) {
    // Another program may own the clipboard and answer slowly, or never: the transfer runs on the background
    // executor, and decoding and the preview happen back on the GUI thread, as for an import file.
    // One deadline for every type the paste asks for: an owner that never answers costs the limit once.
    std::shared_ptr<const PasteboardProviding> pasteboard = m_pasteboardProvider();
    const auto deadline = std::chrono::steady_clock::now() + clipboardTransferLimit;
    detail::runInBackground<ClipboardContent>(
        *m_background, m_lifetime, [pasteboard, deadline] { return readClipboardContent(*pasteboard, deadline); },
        [this, completion = std::move(completion)](const AsyncResult<ClipboardContent> &read) {
            GestureImportPreview preview;
            try {
                preview = preparePreview(decodeClipboardContent(read.value(), *m_strings), std::nullopt);
            } catch (const ImportDataError &error) {
                // Text read as UTF-16 fails with the error of a document, whose text speaks of a file; the user
                // pasted.
                completion(AsyncResult<GestureImportPreview>::failure(
                    std::make_exception_ptr(ImportPreparationError(error, *m_strings))));
                return;
            } catch (...) {
                completion(AsyncResult<GestureImportPreview>::failure(std::current_exception()));
                return;
            }
            preview.id = QUuid::createUuid();
            preview.sourceName = text(QStringLiteral("gestures.import.source.clipboard"));
            completion(AsyncResult<GestureImportPreview>::success(std::move(preview)));
        });
}

void GesturesImportExportService::loadExports(const QUrl &fileUrl, Completion<QList<GestureExport>> completion) {
    if (!AppConfiguration::Import::isImportFileExtension(QFileInfo(fileUrl.path()).suffix())) {
        completion(AsyncResult<QList<GestureExport>>::failure(
            std::make_exception_ptr(ImportDataError(ImportDataError::Case::invalidFormat, *m_strings))));
        return;
    }
    readImportFileInBackground(
        fileUrl, [this, completion = std::move(completion)](const AsyncResult<QByteArray> &read) {
            if (!read.isSuccess()) {
                completion(AsyncResult<QList<GestureExport>>::failure(read.error()));
                return;
            }
            std::optional<AsyncResult<QList<GestureExport>>> result;
            try {
                result = AsyncResult<QList<GestureExport>>::success(decodeExports(read.value(), *m_strings));
            } catch (...) {
                result = AsyncResult<QList<GestureExport>>::failure(std::current_exception());
            }
            completion(std::move(*result));
        });
}

} // namespace sorvel
