/*
 * Covers the way from raw bytes to an import preview: decoding, limits on size and item counts,
 * loading files, reading the clipboard and marking conflicts. Bytes from a file or the pasteboard
 * are decoded into exports, and preparePreview compares those with the stores without writing to
 * them. The expected error type depends on the way in: ImportDataError for a loaded document,
 * ImportPreparationError for the clipboard, SystemError for the direct file import. The service
 * takes its executor and its text lookup from outside, and two tests put in an executor of their
 * own to see where and when work and callback run.
 */
#include "import_export_fixture.h"

#include "sorvel/core/app_configuration.h"
#include "testing/named_pipe.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <mutex>
#include <thread>

#include <sys/stat.h>

using namespace sorvel;
using pellum::GestureDirection;
using Fixture = sorvel::testing::ImportExportFixture;
using DataCase = ImportDataError::Case;
using PreparationCase = ImportPreparationError::Case;

namespace {
const auto up = GestureDirection::up;
const auto down = GestureDirection::down;
const auto left = GestureDirection::left;
const auto right = GestureDirection::right;

GestureExport exportOf(QList<GestureInfo> gestures, std::optional<AppInfo> app = std::nullopt,
                       std::optional<RequiredModifierKeys> keys = std::nullopt) {
    GestureExport result;
    result.gestures = std::move(gestures);
    result.appInfo = std::move(app);
    result.globalRequiredModifierKeys = keys;
    result.exportedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return result;
}

// Encodes one export as a bare object, not as a list of one; decodeExports accepts either form.
QByteArray documentOf(const GestureExport &single) {
    return GesturesImportExportService::encodeDocument(single.toJson());
}

// Trailing spaces are valid JSON whitespace, so the size changes and the meaning does not. The
// document must not be longer than size: a 300-byte document padded to 4,194,304 gets 4,194,004
// spaces.
QByteArray paddedTo(QByteArray document, qsizetype size) {
    document.append(QByteArray(size - document.size(), ' '));
    return document;
}

// The return type has to stay void, since a failed ASSERT_TRUE returns from the function it stands
// in. The file closes when the function ends, so the data is written out before the service opens
// the path.
void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

TEST_F(Fixture, DecodesOneObjectOrAListAndRefusesWhatIsNotAnExport) {
    const auto one = exportOf({gesture("g", {up, down})}, app("x.app", "X"));
    const auto decoded = GesturesImportExportService::decodeExports(documentOf(one), *strings);
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_TRUE(decoded.at(0).isEquivalentTo(one));
    // No scope was given when the gesture was built; it ends up under the application of its
    // block.
    EXPECT_EQ(decoded.at(0).gestures.at(0).scope, GestureScope::app(QStringLiteral("x.app")));

    const QJsonArray list{one.toJson(), exportOf({}).toJson()};
    EXPECT_EQ(
        GesturesImportExportService::decodeExports(GesturesImportExportService::encodeDocument(list), *strings).size(),
        2);
    // An empty list is a valid document with no exports, while empty bytes are refused in the
    // table below.
    EXPECT_TRUE(GesturesImportExportService::decodeExports("[]", *strings).isEmpty());

    // One direction past the longest pattern allowed. The check that follows decodes a pattern of
    // exactly the maximum, so the two together pin the bound.
    auto tooLong = exportOf({gesture("g", GesturePattern(maximumPatternLength + 1, up))}).toJson();
    EXPECT_EQ(GesturesImportExportService::decodeExports(
                  documentOf(exportOf({gesture("g", GesturePattern(maximumPatternLength, up))})), *strings)
                  .at(0)
                  .gestures.at(0)
                  .pattern.size(),
              maximumPatternLength);

    // The version is the one difference from the document decoded above, so nothing else can be
    // the reason for the refusal.
    auto newer = one.toJson();
    newer.insert(QStringLiteral("version"), 2);
    // A version that is too new has a case of its own. The rest fall under invalidFormat: cut-off
    // JSON, text that is no JSON, an object without gestures, a list of numbers, a pattern that is
    // too long and empty input.
    const struct {
        QByteArray data;
        DataCase expected;
    } failures[] = {
        {QJsonDocument(newer).toJson(), DataCase::unsupportedVersion},
        {"{\"gestures\": [", DataCase::invalidFormat},
        {"not json", DataCase::invalidFormat},
        {"{\"version\": 1}", DataCase::invalidFormat},
        {"[1, 2]", DataCase::invalidFormat},
        {QJsonDocument(tooLong).toJson(), DataCase::invalidFormat},
        {"", DataCase::invalidFormat},
    };
    for (const auto &failure : failures) {
        const auto error =
            thrownBy<ImportDataError>([&] { GesturesImportExportService::decodeExports(failure.data, *strings); });
        ASSERT_TRUE(error) << failure.data.constData();
        EXPECT_EQ(error->value(), failure.expected) << failure.data.constData();
    }
}

TEST_F(Fixture, TheSizeLimitIsExactlyFourMebibytes) {
    const auto document = documentOf(exportOf({gesture("g", {up})}));
    const auto limit = GesturesImportExportService::maximumImportSizeBytes;
    // Pins the value 4 * 1024 * 1024 = 4,194,304, so changing the constant alone makes the test
    // fail.
    ASSERT_EQ(limit, 4'194'304);
    EXPECT_EQ(GesturesImportExportService::decodeExports(paddedTo(document, limit), *strings).size(), 1);
    // The added byte is one more space and would parse like the others, so only the size can be
    // the reason.
    const auto tooLarge = thrownBy<ImportDataError>(
        [&] { GesturesImportExportService::decodeExports(paddedTo(document, limit + 1), *strings); });
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->value(), DataCase::contentTooLarge);

    // Files: the same boundary, checked before the file is read.
    QTemporaryDir directory;
    const auto atLimit = directory.filePath(QStringLiteral("limit.sorvel"));
    const auto overLimit = directory.filePath(QStringLiteral("over.sorvel"));
    writeFile(atLimit, paddedTo(document, limit));
    writeFile(overLimit, paddedTo(document, limit + 1));
    EXPECT_EQ(await<QList<GestureExport>>([&](auto done) { service.loadExports(QUrl::fromLocalFile(atLimit), done); })
                  .value()
                  .size(),
              1);
    const auto refused =
        await<QList<GestureExport>>([&](auto done) { service.loadExports(QUrl::fromLocalFile(overLimit), done); });
    EXPECT_EQ(errorOf<ImportDataError>(refused.error())->value(), DataCase::contentTooLarge);
}

TEST_F(Fixture, DocumentsBeyondWhatAPersonMeansAreRefused) {
    using namespace AppConfiguration::Limits;
    // The gestures are all alike in name and pattern. Decoding does not refuse duplicates, which
    // are marked later in the preview, so the count alone decides.
    const auto manyGestures = [](qsizetype count) {
        QList<GestureInfo> result;
        for (qsizetype index = 0; index < count; ++index) {
            result.append(gesture("g", {up}));
        }
        return result;
    };
    // The list starts with a global block, which does not count towards the bound for application
    // blocks: at the bound the document holds maximumAppBlocksPerDocument + 1 blocks and is still
    // accepted. Each application gets an id of its own.
    const auto manyApps = [](qsizetype count) {
        QJsonArray blocks{exportOf({}, std::nullopt).toJson()};
        for (qsizetype index = 0; index < count; ++index) {
            blocks.append(exportOf({}, AppInfo{QStringLiteral("app.%1").arg(index), QStringLiteral("App"), true,
                                               RequiredModifierKeys::none()})
                              .toJson());
        }
        return GesturesImportExportService::encodeDocument(blocks);
    };
    const auto withActions = [](qsizetype count) {
        return documentOf(
            exportOf({gesture("long", {up}, GestureScope::global(),
                              QList<GestureAction>(count, GestureAction::core(ordane::Action::copy())))}));
    };
    struct Case {
        const char *name;
        QByteArray document;
        bool accepted;
    };
    // Limits come in pairs, one document at the bound and one a single item past it, so an
    // off-by-one in either direction fails.
    const std::vector<Case> cases{
        {"actions of one gesture at the bound", withActions(maximumActionsPerGesture), true},
        {"one action more", withActions(maximumActionsPerGesture + 1), false},
        {"gestures at the bound", documentOf(exportOf(manyGestures(maximumGesturesPerDocument))), true},
        {"one gesture more", documentOf(exportOf(manyGestures(maximumGesturesPerDocument + 1))), false},
        {"application blocks at the bound", manyApps(maximumAppBlocksPerDocument), true},
        {"one application block more", manyApps(maximumAppBlocksPerDocument + 1), false},
    };
    for (const auto &entry : cases) {
        // A document over the size limit would be refused for its size, and the bound on its items
        // would go untested.
        ASSERT_LE(entry.document.size(), GesturesImportExportService::maximumImportSizeBytes) << entry.name;
        const auto refused =
            thrownBy<ImportDataError>([&] { GesturesImportExportService::decodeExports(entry.document, *strings); });
        EXPECT_EQ(!refused, entry.accepted) << entry.name;
        if (refused) {
            EXPECT_EQ(refused->value(), DataCase::tooManyItems) << entry.name;
        }
    }
    // Pasted, the same document is refused with the clipboard's wording.
    pasteboard->texts.insert(AppConfiguration::Import::plainTextTypeIdentifier,
                             QString::fromUtf8(withActions(maximumActionsPerGesture + 1)));
    const auto pasted = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    ASSERT_TRUE(errorOf<ImportPreparationError>(pasted.error()));
    EXPECT_EQ(errorOf<ImportPreparationError>(pasted.error())->value(), PreparationCase::tooManyItems);
}

TEST_F(Fixture, APreviewShowsActionsThatFailThePayloadRulesAndLeavesThemOut) {
    // Items 0 and 2 pass: a web address and an application given by its id. Item 1 is a file URL,
    // item 3 a path in place of an application id, and item 4 a custom action name that is not
    // known.
    const QList<GestureAction> actions{
        GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org"))),
        GestureAction::core(ordane::Action::openURL(QStringLiteral("file:///usr/share/applications/x.desktop"))),
        GestureAction::core(ordane::Action::launchApplication(QStringLiteral("org.example.Editor"))),
        GestureAction::core(ordane::Action::launchApplication(QStringLiteral("/usr/bin/xterm"))),
        GestureAction::custom(QStringLiteral("launchRockets")),
    };
    const auto preview = service.preparePreview(
        {exportOf({gesture("mixed", {up, down, up, down}, GestureScope::global(), actions)})}, std::nullopt);
    const auto &entry = preview.entries.at(0).gestures.at(0);
    EXPECT_EQ(entry.gesture.actions, (QList<GestureAction>{actions.at(0), actions.at(2)}));
    using LeftOut = GestureImportPreview::LeftOutAction;
    // What is left out stays in the preview with its reason and in the file's order, so it can be
    // shown instead of vanishing.
    EXPECT_EQ(entry.leftOutActions, (QList<LeftOut>{{actions.at(1), GestureActionProblem::unsafeURL},
                                                    {actions.at(3), GestureActionProblem::applicationNotInstalled},
                                                    {actions.at(4), GestureActionProblem::unknownCustomAction}}));
    service.applyPreview(preview);
    EXPECT_EQ(gestures->findDuplicate({up, down, up, down}, GestureScope::global(), std::nullopt)->actions,
              entry.gesture.actions);
}

TEST_F(Fixture, LoadingChecksTheExtensionAndRefusesWhatIsNotARegularFile) {
    QTemporaryDir directory;
    const auto document = documentOf(exportOf({gesture("g", {up})}));
    // The extension is compared without regard to case.
    const auto upper = directory.filePath(QStringLiteral("Gestures.SORVEL"));
    // A copied selection saved as JSON is the same document.
    const auto json = directory.filePath(QStringLiteral("copied.json"));
    // The content is the same valid document, so the refusal can come from the extension alone.
    const auto wrong = directory.filePath(QStringLiteral("gestures.txt"));
    writeFile(upper, document);
    writeFile(json, document);
    writeFile(wrong, document);
    for (const auto &accepted : {upper, json}) {
        EXPECT_TRUE(await<QList<GestureExport>>([&](auto done) {
                        service.loadExports(QUrl::fromLocalFile(accepted), done);
                    }).isSuccess());
    }
    EXPECT_EQ(errorOf<ImportDataError>(await<QList<GestureExport>>([&](auto done) {
                                           service.loadExports(QUrl::fromLocalFile(wrong), done);
                                       }).error())
                  ->value(),
              DataCase::invalidFormat);

    // A missing file is a file error, not a document error.
    const auto missing = await<QList<GestureExport>>([&](auto done) {
        service.loadExports(QUrl::fromLocalFile(directory.filePath(QStringLiteral("no.sorvel"))), done);
    });
    EXPECT_FALSE(missing.isSuccess());
    EXPECT_FALSE(errorOf<ImportDataError>(missing.error()));

    // A folder and a named pipe are refused without being opened (reading a pipe would block).
    const auto folder = directory.filePath(QStringLiteral("folder.sorvel"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto pipe = directory.filePath(QStringLiteral("pipe.sorvel"));
    ASSERT_TRUE(testing_support::makePipe(pipe));
    for (const auto &path : {folder, pipe}) {
        const auto refused =
            await<QList<GestureExport>>([&](auto done) { service.loadExports(QUrl::fromLocalFile(path), done); });
        EXPECT_EQ(errorOf<ImportDataError>(refused.error())->value(), DataCase::invalidFormat);
    }
}

TEST_F(Fixture, FlexibleDecodingReadsUtf16AndMapsTheFirstErrorOtherwise) {
    const auto document = documentOf(exportOf({gesture("Größe", {up})}));
    const auto text = QString::fromUtf8(document);
    // Four inputs: both byte orders, with and without the mark. Without it the decoder has to work
    // out the byte order from the bytes themselves, where ASCII characters leave a zero in each
    // pair.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        for (const bool bom : {false, true}) {
            QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            const QByteArray bytes = encoder(text);
            const auto decoded = GesturesImportExportService::decodeExportsFlexible(bytes, *strings);
            ASSERT_EQ(decoded.size(), 1);
            EXPECT_EQ(decoded.at(0).gestures.at(0).name, QStringLiteral("Größe"));
        }
    }
    // Odd-sized bytes cannot be UTF-16: the first error comes back as its clipboard variant.
    const auto odd = thrownBy<ImportPreparationError>(
        [&] { GesturesImportExportService::decodeExportsFlexible("{\"x\": 1}1", *strings); });
    // The input is nine bytes: a complete object followed by a stray digit, so it is neither one
    // JSON document nor whole UTF-16 units.
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->value(), PreparationCase::invalidFormat);
    // Even-sized bytes without a zero byte or a byte-order mark are not UTF-16 either.
    const auto even = thrownBy<ImportPreparationError>(
        [&] { GesturesImportExportService::decodeExportsFlexible("not json", *strings); });
    ASSERT_TRUE(even);
    EXPECT_EQ(even->value(), PreparationCase::invalidFormat);
}

TEST_F(Fixture, ADocumentOfANewerVersionIsReportedAsSuchWhateverItsLengthAndEncoding) {
    auto newer = exportOf({gesture("Later", {up})}).toJson();
    newer.insert(QStringLiteral("version"), 2);
    const auto document = QJsonDocument(newer).toJson(QJsonDocument::Compact);
    const auto utf16 = [&](QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder(QString::fromUtf8(document)));
    };
    // Parity matters because an even number of bytes could also be UTF-16. A space is added where
    // needed: a document of 101 bytes serves as the odd case as it is and becomes 102 bytes for
    // the even one.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8, odd length", document.size() % 2 ? document : document + ' '},
        {"UTF-8, even length", document.size() % 2 ? document + ' ' : document},
        {"UTF-16LE", utf16(QStringConverter::Utf16LE, false)},
        {"UTF-16BE with a byte-order mark", utf16(QStringConverter::Utf16BE, true)},
    };
    for (const auto &[name, bytes] : cases) {
        // Either error type is accepted as long as its case says unsupportedVersion. A failed
        // attempt at another encoding must not turn the answer into a general format error, which
        // would hide the version.
        try {
            GesturesImportExportService::decodeExportsFlexible(bytes, *strings);
            ADD_FAILURE() << name << ": decoded";
        } catch (const ImportPreparationError &error) {
            EXPECT_EQ(error.value(), PreparationCase::unsupportedVersion) << name;
        } catch (const ImportDataError &error) {
            EXPECT_EQ(error.value(), DataCase::unsupportedVersion) << name;
        }
    }
}

TEST_F(Fixture, AnEmptyClipboardIsAskedForEveryTypeUnderOneDeadline) {
    // An owner that never answers costs the time limit once for the whole paste, not once per type.
    const auto before = std::chrono::steady_clock::now();
    const auto empty = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    EXPECT_FALSE(empty.isSuccess());
    // The three reads are the program's own type, JSON and plain text, in that order.
    ASSERT_EQ(pasteboard->readDeadlines.size(), 3);
    EXPECT_EQ(pasteboard->readDeadlines.at(1), pasteboard->readDeadlines.at(0));
    EXPECT_EQ(pasteboard->readDeadlines.at(2), pasteboard->readDeadlines.at(0));
    EXPECT_GE(pasteboard->readDeadlines.at(0), before + clipboardTransferLimit);
    EXPECT_LE(pasteboard->readDeadlines.at(0), std::chrono::steady_clock::now() + clipboardTransferLimit);
}

TEST_F(Fixture, TheClipboardIsReadInTypeOrderAndTheFirstTypeWithContentDecides) {
    const auto &own = AppConfiguration::Import::sorvelUTTypeIdentifier;
    const auto &json = AppConfiguration::Import::jsonTypeIdentifier;
    const auto &plain = AppConfiguration::Import::plainTextTypeIdentifier;
    const auto document = documentOf(exportOf({gesture("from clipboard", {left, left})}));

    // Blank text under the first type counts as no content, so reading goes on to plain text. The
    // blanks around the document there must not matter either.
    pasteboard->texts.insert(own, QStringLiteral(" \n\t "));
    pasteboard->texts.insert(plain, QStringLiteral("\n\n  ") + QString::fromUtf8(document) + QStringLiteral("  \n"));
    const auto preview = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    ASSERT_TRUE(preview.isSuccess());
    EXPECT_EQ(preview.value().entries.at(0).gestures.at(0).displayName, QStringLiteral("from clipboard"));
    EXPECT_EQ(preview.value().sourceName, QStringLiteral("Gestures:gestures.import.source.clipboard"));
    // Same clipboard, same content, yet a new preview gets a new id.
    const auto secondId =
        await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); }).value().id;
    EXPECT_NE(preview.value().id, secondId);
    // The pasteboard is asked for once per paste, and two pastes have run so far.
    EXPECT_EQ(pasteboardRequests, 2);

    // Bytes under the program's own type decide even when later types hold a valid document.
    pasteboard->bytes.insert(own, QByteArray("{broken"));
    pasteboard->bytes.insert(json, document);
    const auto broken = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    EXPECT_FALSE(broken.isSuccess());

    // Blank content under any type says nothing; the next type is read.
    pasteboard->bytes.clear();
    pasteboard->texts.clear();
    pasteboard->bytes.insert(json, QByteArray(" \n "));
    pasteboard->texts.insert(plain, QString::fromUtf8(document));
    EXPECT_TRUE(await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); }).isSuccess());
    // Whatever way the bytes failed, the error speaks of the clipboard, not of a file.
    pasteboard->texts.clear();
    // The x keeps this from being blank, so it is decoded and refused instead of being passed
    // over.
    pasteboard->bytes.insert(json, QByteArray("  x "));
    const auto garbage = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    ASSERT_TRUE(errorOf<ImportPreparationError>(garbage.error()));
    EXPECT_EQ(errorOf<ImportPreparationError>(garbage.error())->value(), PreparationCase::invalidFormat);
    pasteboard->bytes.clear();
    pasteboard->texts.insert(plain, QStringLiteral("not a gestures document"));
    const auto prose = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    ASSERT_TRUE(errorOf<ImportPreparationError>(prose.error()));
    EXPECT_EQ(errorOf<ImportPreparationError>(prose.error())->value(), PreparationCase::invalidFormat);
    pasteboard->texts.clear();
    // All spaces, so by content it would count as blank; the size has to be judged first. 2 *
    // 4,194,304 + 4 = 8,388,612 bytes is two past the bound for bytes.
    pasteboard->bytes.insert(json, QByteArray(2 * GesturesImportExportService::maximumImportSizeBytes + 4, ' '));
    const auto huge = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    ASSERT_TRUE(errorOf<ImportPreparationError>(huge.error()));
    EXPECT_EQ(errorOf<ImportPreparationError>(huge.error())->value(), PreparationCase::contentTooLarge);
    pasteboard->bytes.clear();
    // Plain text past the limit is refused as it comes, before it is trimmed, converted or parsed.
    pasteboard->texts.insert(plain, QString(GesturesImportExportService::maximumImportSizeBytes + 1, u'x'));
    EXPECT_EQ(errorOf<ImportPreparationError>(
                  await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); }).error())
                  ->value(),
              PreparationCase::contentTooLarge);
    pasteboard->texts.clear();
    // The last type is blank as well and nothing is left to read, so the answer is clipboardEmpty
    // and not a format error.
    pasteboard->texts.insert(plain, QStringLiteral("   "));
    const auto empty = await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    EXPECT_EQ(errorOf<ImportPreparationError>(empty.error())->value(), PreparationCase::clipboardEmpty);
}

TEST_F(Fixture, APasteIsBoundedBeforeAnythingIsTransferredAndRefusedAtTheFileImportsSize) {
    const auto &own = AppConfiguration::Import::sorvelUTTypeIdentifier;
    const auto &json = AppConfiguration::Import::jsonTypeIdentifier;
    const auto &plain = AppConfiguration::Import::plainTextTypeIdentifier;
    const auto limit = GesturesImportExportService::maximumImportSizeBytes;
    const auto document = documentOf(exportOf({gesture("pasted", {up})}));
    // The list of reads is cleared first, so what it holds afterwards belongs to the latest paste
    // alone.
    const auto paste = [&] {
        pasteboard->boundedReads.clear();
        return await<GestureImportPreview>([&](auto done) { service.preparePreviewFromClipboard(done); });
    };

    // A document of exactly the file import's limit pastes; one byte more is refused with the clipboard's error.
    pasteboard->texts.insert(plain, QString::fromUtf8(paddedTo(document, limit)));
    ASSERT_TRUE(paste().isSuccess());
    pasteboard->texts.insert(plain, QString::fromUtf8(paddedTo(document, limit + 1)));
    const auto refused = paste();
    ASSERT_TRUE(errorOf<ImportPreparationError>(refused.error()));
    EXPECT_EQ(errorOf<ImportPreparationError>(refused.error())->value(), PreparationCase::contentTooLarge);
    EXPECT_EQ(refused.errorDescription(), QStringLiteral("Gestures:gestures.import.error.clipboard.too.large"));

    // Every type was asked for with its bound, and nothing was read any other way, where nothing bounds it.
    const QList<std::pair<QString, qint64>> asked{{own, 2 * limit + 2}, {json, 2 * limit + 2}, {plain, limit}};
    EXPECT_EQ(pasteboard->boundedReads, asked);
    EXPECT_EQ(pasteboard->dataReads + pasteboard->stringReads, 0);

    // Refused content stops the paste: a later type is not read in its place.
    pasteboard->bytes.insert(own, QByteArray(2 * limit + 3, '['));
    EXPECT_EQ(errorOf<ImportPreparationError>(paste().error())->value(), PreparationCase::contentTooLarge);
    // The oversized plain text from before is still there and would give the same error, so the
    // number of reads is what proves that the paste stopped at the first type.
    EXPECT_EQ(pasteboard->boundedReads.size(), 1);
}

TEST_F(Fixture, TheClipboardIsReadAwayFromTheCallerAndThePreviewArrivesAfterwards) {
    // Work is held until the test runs it, as a worker thread would take it up later.
    struct HeldExecutor final : BackgroundExecutor {
        void execute(std::function<void()> work, std::function<void()> done) override {
            held.emplace_back(std::move(work), std::move(done));
        }
        std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
    };
    const auto executor = std::make_shared<HeldExecutor>();
    GesturesImportExportService heldService{GesturesImportExportService::Dependencies{
        gestures, apps, [this] { return pasteboard; }, &defaults, strings, executor, clock, {}}};
    pasteboard->texts.insert(AppConfiguration::Import::plainTextTypeIdentifier,
                             QString::fromUtf8(documentOf(exportOf({gesture("later", {down})}))));

    std::optional<AsyncResult<GestureImportPreview>> preview;
    heldService.preparePreviewFromClipboard([&](AsyncResult<GestureImportPreview> result) { preview = result; });
    // Returning from the call must not have touched the clipboard: the read belongs to the held
    // work.
    EXPECT_TRUE(pasteboard->boundedReads.isEmpty());
    ASSERT_EQ(executor->held.size(), 1U);
    executor->held.front().first();
    // The work has read the clipboard by now, but the preview is held back until done runs.
    EXPECT_FALSE(preview);
    executor->held.front().second();
    ASSERT_TRUE(preview && preview->isSuccess());
    EXPECT_EQ(preview->value().entries.at(0).gestures.at(0).displayName, QStringLiteral("later"));
}

TEST_F(Fixture, APreviewMarksConflictsDiffsAndAppChanges) {
    const auto copyAction = GestureAction::core(ordane::Action::copy());
    const auto pasteAction = GestureAction::core(ordane::Action::paste());
    // Sets the state the preview is compared with: two global gestures, one enabled application
    // with shift, and command as the global keys.
    gestures->add(gesture("Stored", {up, up}, GestureScope::global(), {copyAction}));
    gestures->add(gesture("Same", {down, down}, GestureScope::global(), {copyAction}));
    apps->add(app("reg.app", "Registered", true, RequiredModifierKeys::shift()));
    defaults.set(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys, RequiredModifierKeys::command());

    // One gesture per case, in order: a stored pattern with a new name and one more action, an
    // exact copy of a stored gesture, a free pattern with a blank name, and the same free pattern
    // again.
    const auto globalExport =
        exportOf({gesture("Stored renamed", {up, up}, GestureScope::global(), {copyAction, pasteAction}),
                  gesture("Same", {down, down}, GestureScope::global(), {copyAction}), gesture("  ", {right, left}),
                  gesture("again", {right, left})},
                 std::nullopt, RequiredModifierKeys::option());
    const auto registeredExport =
        exportOf({gesture("r", {up})}, app("reg.app", "Registered", false, RequiredModifierKeys::control()));
    const auto newExport = exportOf({gesture("n", {up})}, app("new.app", "alpha"));
    // Brings the keys already set, so its entry must show no change of keys.
    const auto unchangedGlobal = exportOf({}, std::nullopt, RequiredModifierKeys::command());

    // Passed with the registered application first and the global blocks last, so the order
    // checked below has to come from sorting. The test creates no such file; the path supplies the
    // source name.
    const auto preview = service.preparePreview({registeredExport, newExport, globalExport, unchangedGlobal},
                                                QUrl::fromLocalFile(QStringLiteral("/tmp/mine.sorvel")));
    EXPECT_EQ(preview.sourceName, QStringLiteral("mine.sorvel"));
    ASSERT_EQ(preview.entries.size(), 4);
    // Global entries (empty key) first, in export order; then by name, ignoring case.
    const auto &global = preview.entries.at(0);
    EXPECT_TRUE(global.sourceScope.isGlobal());
    EXPECT_EQ(
        global.appChange.modifierKeysChange,
        (GestureImportPreview::ModifierKeysChange{RequiredModifierKeys::command(), RequiredModifierKeys::option()}));
    EXPECT_FALSE(preview.entries.at(1).appChange.modifierKeysChange);
    // A case-sensitive sort would put "Registered" first, since R (82) comes before a (97).
    EXPECT_EQ(preview.entries.at(2).exportedApp->displayName, QStringLiteral("alpha"));
    EXPECT_EQ(preview.entries.at(3).exportedApp->displayName, QStringLiteral("Registered"));

    const auto &renamed = global.gestures.at(0);
    ASSERT_TRUE(renamed.conflict);
    EXPECT_EQ(renamed.conflict->kind(), GestureImportPreview::Conflict::Kind::duplicate);
    EXPECT_EQ(renamed.conflict->existing()->name, QStringLiteral("Stored"));
    // The diff compares with the stored gesture: copy is in both, so paste alone is listed as
    // added and nothing as removed.
    ASSERT_TRUE(renamed.diff);
    EXPECT_TRUE(renamed.diff->nameChanged);
    EXPECT_EQ(renamed.diff->addedActions, QList<GestureAction>{pasteAction});
    EXPECT_TRUE(renamed.diff->removedActions.isEmpty());
    EXPECT_FALSE(renamed.isSelected);
    EXPECT_TRUE(global.gestures.at(1).conflict);
    // Still a conflict, but with nothing different there is no diff to show.
    EXPECT_FALSE(global.gestures.at(1).diff);
    EXPECT_FALSE(global.gestures.at(2).conflict);
    EXPECT_TRUE(global.gestures.at(2).isSelected);
    // The replacement name is for display; the gesture itself keeps its blank name.
    EXPECT_EQ(global.gestures.at(2).displayName, QStringLiteral("Gestures:gestures.import.unnamed.gesture"));
    EXPECT_EQ(global.gestures.at(2).gesture.name, QStringLiteral("  "));
    // The pattern is free in the store but was used by the gesture before it in the same block.
    // The first of the two stays selected and the second is marked.
    EXPECT_EQ(global.gestures.at(3).conflict->kind(), GestureImportPreview::Conflict::Kind::duplicateInFile);

    const auto &fresh = preview.entries.at(2);
    EXPECT_TRUE(fresh.appChange.isNewApp);
    EXPECT_FALSE(fresh.existingApp);
    const auto &registered = preview.entries.at(3);
    EXPECT_FALSE(registered.appChange.isNewApp);
    EXPECT_EQ(registered.existingApp->displayName, QStringLiteral("Registered"));
    EXPECT_EQ(
        registered.appChange.modifierKeysChange,
        (GestureImportPreview::ModifierKeysChange{RequiredModifierKeys::shift(), RequiredModifierKeys::control()}));
    // The stored application is enabled and the exported one is not; false is the new value, not a
    // sign that nothing changes.
    EXPECT_EQ(registered.appChange.enabledChange, false);
    EXPECT_TRUE(registered.isOriginalAssignment());
    EXPECT_EQ(registered.gestures.at(0).gesture.scope, GestureScope::app(QStringLiteral("reg.app")));
    // 4 + 1 + 1 + 0 = 6; conflicting gestures are counted too.
    EXPECT_EQ(preview.totalGestures(), 6);

    // Nothing was written.
    EXPECT_EQ(gestures->allGestures().size(), 5);
    EXPECT_EQ(apps->apps().size(), 1);
    EXPECT_TRUE(service.preparePreview({}, std::nullopt).entries.isEmpty());
}

namespace {
// Runs the work on a thread of its own, then reports in the caller, as the thread pool does on the GUI thread.
struct OtherThreadExecutor final : BackgroundExecutor {
    void execute(std::function<void()> work, std::function<void()> done) override {
        // Joining before done runs makes the order certain and the work's writes visible to done.
        std::thread(std::move(work)).join();
        done();
    }
};

// The program's lookup reads the chosen language from the GUI thread's user defaults: it must only run there.
struct ThreadRecordingLookup final : StringLookup {
    // Mutable because string is const and still has to record its calls; the lock keeps the list
    // intact if the lookup is called from more than one thread.
    mutable std::mutex mutex;
    mutable QList<std::thread::id> threads;
    QString string(const QString &key, const QString &) const override {
        const std::lock_guard lock(mutex);
        threads.append(std::this_thread::get_id());
        return QStringLiteral("text of ") + key;
    }
};
} // namespace

TEST_F(Fixture, FileReadsOffTheGuiThreadLookUpTheirErrorTextsBackOnIt) {
    QTemporaryDir directory;
    const auto large = directory.filePath(QStringLiteral("large.sorvel"));
    // One byte over the limit: a failure that needs a message, found while the work runs on the
    // other thread.
    writeFile(large, paddedTo(documentOf(exportOf({gesture("g", {up})})),
                              GesturesImportExportService::maximumImportSizeBytes + 1));
    const auto lookup = std::make_shared<ThreadRecordingLookup>();
    GesturesImportExportService offThread{
        GesturesImportExportService::Dependencies{gestures,
                                                  apps,
                                                  [this] { return pasteboard; },
                                                  &defaults,
                                                  lookup,
                                                  std::make_shared<OtherThreadExecutor>(),
                                                  clock,
                                                  {}}};

    const auto loaded =
        await<QList<GestureExport>>([&](auto done) { offThread.loadExports(QUrl::fromLocalFile(large), done); });
    // Same file, second way in: the direct import hands over a SystemError with code 1003 and the
    // same text.
    const auto imported =
        await<ImportReport>([&](auto done) { offThread.importGestures(QUrl::fromLocalFile(large), done); });

    const auto error = errorOf<ImportDataError>(loaded.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->value(), DataCase::contentTooLarge);
    EXPECT_EQ(error->errorDescription(), QStringLiteral("text of gestures.import.error.too.large"));
    const auto system = errorOf<SystemError>(imported.error());
    ASSERT_TRUE(system);
    EXPECT_EQ(system->code(), 1003);
    EXPECT_EQ(system->errorDescription(), QStringLiteral("text of gestures.import.error.too.large"));
    // With no recorded call the loop below would pass without checking anything.
    ASSERT_FALSE(lookup->threads.isEmpty());
    for (const auto thread : lookup->threads) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
}

// Names from a file or the clipboard are shown as one line each and offered in file names: line breaks and
// controls (a space where they stood between words), direction overrides and isolates, the zero-width space, the word
// joiner and the byte-order mark are dropped from the application's and the gestures' names and from the file's own
// name; letters, emoji, joiners and direction marks stay. The document itself is not changed.
TEST_F(Fixture, ImportedNamesLoseWhatWouldBreakOrTurnTheirLine) {
    const struct {
        QString exported;
        QString read;
    } cases[] = {
        {QStringLiteral("Editor"), QStringLiteral("Editor")},
        {QStringLiteral("Ed\nitor\r"), QStringLiteral("Ed itor")},
        {QStringLiteral("\u001B[31mEditor\u0007"), QStringLiteral("[31mEditor")},
        {QStringLiteral("Tab\tName\u0085"), QStringLiteral("Tab Name")},
        {QStringLiteral("Two\u2028Lines\u2029"), QStringLiteral("Two Lines")},
        {QStringLiteral("Files\u202Elevros."), QStringLiteral("Fileslevros.")},
        {QStringLiteral("\u2067Iso\u2069\u202Alated\u202C"), QStringLiteral("Isolated")},
        {QStringLiteral("Zero\u200Bwidth\u2060\uFEFF"), QStringLiteral("Zerowidth")},
        {QStringLiteral("Größe Ω 📁"), QStringLiteral("Größe Ω 📁")},
    };
    for (const auto &[exported, read] : cases) {
        auto named = gesture("g", {up});
        named.name = exported;
        const auto document =
            documentOf(exportOf({named}, AppInfo{QStringLiteral("org.example.Editor"), exported, true, {}}));
        const auto decoded = GesturesImportExportService::decodeExports(document, *strings);
        ASSERT_EQ(decoded.size(), 1);
        ASSERT_TRUE(decoded.at(0).appInfo);
        EXPECT_EQ(decoded.at(0).appInfo->displayName, read) << exported.toStdString();
        ASSERT_EQ(decoded.at(0).gestures.size(), 1);
        EXPECT_EQ(decoded.at(0).gestures.at(0).name, read) << exported.toStdString();
    }

    // The file's own name is cleaned too: the override between "Files" and "levros" goes and
    // nothing takes its place.
    const auto preview = service.preparePreview({exportOf({gesture("g", {up})})},
                                                QUrl::fromLocalFile(QStringLiteral("/tmp/Files\u202Elevros.json")));
    EXPECT_EQ(preview.sourceName, QStringLiteral("Fileslevros.json"));
}
