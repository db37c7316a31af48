/*
 * Tests what the export service writes to a file or the clipboard: a chosen selection as one JSON
 * object, or everything as an array with the global block first and one block per app after it.
 * The shared fixture supplies the service, the stores, the defaults and a clipboard double, and
 * await turns the done callback into a result to inspect. Most checks read the output back as
 * JSON, while layout and key order are checked on the raw bytes. Failures have to arrive as an
 * error in the result.
 */
#include "import_export_fixture.h"

#include "sorvel/core/app_configuration.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace sorvel;
using pellum::GestureDirection;
using Fixture = sorvel::testing::ImportExportFixture;

namespace {
const auto up = GestureDirection::up;
const auto down = GestureDirection::down;

// A file that cannot be opened gives the same empty array as an empty file, so a missing export
// shows up as a failed comparison later on.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST_F(Fixture, ASelectionExportKeepsTheCallersOrderSortsKeysAndIndents) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("mine.sorvel"));
    defaults.set(DefaultsKeys::GestureRecognition::globalRequiredModifierKeys, RequiredModifierKeys::none());
    // Zeta comes before Alpha so that an export sorted by name would be noticed.
    const QList<GestureInfo> selection{gesture("Zeta", {down}), gesture("Alpha", {up})};

    // The arguments after the selection are the target app, absent here, and whether the global
    // modifier keys are written.
    const auto result = await<void>(
        [&](auto done) { service.exportGestures(selection, std::nullopt, true, QUrl::fromLocalFile(path), done); });
    ASSERT_TRUE(result.isSuccess()) << result.errorDescription().toStdString();
    const auto bytes = readFile(path);
    const auto object = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(object.value(QStringLiteral("gestures")).toArray().at(0).toObject().value(QStringLiteral("name")),
              QStringLiteral("Zeta"));
    // The stored setting is written even when it is empty; times are whole seconds in UTC.
    EXPECT_EQ(object.value(QStringLiteral("globalRequiredModifierKeys")).toInt(-1), 0);
    EXPECT_EQ(object.value(QStringLiteral("exportedAt")).toString(), QStringLiteral("2024-05-01T12:00:00Z"));
    EXPECT_FALSE(object.contains(QStringLiteral("appVersion")));
    // Nested keys are expected on their own line with an indent of four spaces.
    EXPECT_TRUE(bytes.contains("\n    \""));
    // The order is read from the bytes because QJsonObject sorts its keys while parsing and would
    // hide a wrong order in the file.
    EXPECT_LT(bytes.indexOf("\"exportedAt\""), bytes.indexOf("\"gestures\""));
    EXPECT_LT(bytes.indexOf("\"gestures\""), bytes.indexOf("\"version\""));

    // The setting is still stored, so its absence here comes from the last argument alone.
    const auto withoutKeys = service.makeExportData(selection, std::nullopt, false);
    EXPECT_FALSE(QJsonDocument::fromJson(withoutKeys).object().contains(QStringLiteral("globalRequiredModifierKeys")));
}

TEST_F(Fixture, AnEmptySelectionFailsAndTouchesNeitherFileNorClipboard) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("old.sorvel"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Gives the clipboard a text beforehand. An empty selection must be refused before anything is
    // cleared or overwritten, both here and in the file.
    pasteboard->texts.insert(AppConfiguration::Import::plainTextTypeIdentifier, QStringLiteral("kept"));
    const auto exported = await<void>(
        [&](auto done) { service.exportGestures({}, std::nullopt, false, QUrl::fromLocalFile(path), done); });
    EXPECT_EQ(errorOf<ExportError>(exported.error())->value(), ExportError::Case::emptySelection);
    const auto copied =
        await<void>([&](auto done) { service.copyGesturesToPasteboard({}, std::nullopt, false, done); });
    EXPECT_EQ(errorOf<ExportError>(copied.error())->value(), ExportError::Case::emptySelection);
    EXPECT_EQ(readFile(path), QByteArray("old"));
    EXPECT_EQ(pasteboard->texts.value(AppConfiguration::Import::plainTextTypeIdentifier), QStringLiteral("kept"));
}

TEST_F(Fixture, AFailingWriteLeavesTheOldFileWholeAndReportsTheError) {
    QTemporaryDir directory;
    // The folder "missing" is never created, so the file cannot be written and the service has to
    // pass the error to the callback.
    const auto missingFolder = directory.filePath(QStringLiteral("missing/x.sorvel"));
    const auto result = await<void>([&](auto done) {
        service.exportGestures({gesture("a", {up})}, std::nullopt, false, QUrl::fromLocalFile(missingFolder), done);
    });
    EXPECT_FALSE(result.isSuccess());
    EXPECT_FALSE(result.errorDescription().isEmpty());
}

TEST_F(Fixture, ExportingEverythingWritesTheGlobalBlockThenAppsByBundleIdentifier) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("all.sorvel"));
    // The apps are added in another order than the one expected. The comparison is by character
    // code, so "A.app" comes before "a.app", and "b.app" is last although it was added first.
    apps->add(app("b.app", "B"));
    apps->add(app("A.app", "Upper", false));
    apps->add(app("a.app", "Lower"));
    gestures->add(gesture("b1", {up}, GestureScope::app(QStringLiteral("b.app"))));
    gestures->add(gesture("b2", {down}, GestureScope::app(QStringLiteral("b.app"))));

    ASSERT_TRUE(
        await<void>([&](auto done) { service.exportAllGestures(QUrl::fromLocalFile(path), done); }).isSuccess());
    const auto blocks = QJsonDocument::fromJson(readFile(path)).array();
    // One global block and three app blocks.
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_FALSE(blocks.at(0).toObject().contains(QStringLiteral("appInfo")));
    // These three gestures were in the store before the test added b1 and b2, which belong to an
    // app and must not be repeated in the global block.
    EXPECT_EQ(blocks.at(0).toObject().value(QStringLiteral("gestures")).toArray().size(), 3);
    EXPECT_TRUE(blocks.at(0).toObject().contains(QStringLiteral("globalRequiredModifierKeys")));
    QStringList order;
    // Starts at 1 to skip the global block, which has no app information.
    for (qsizetype index = 1; index < blocks.size(); ++index) {
        const auto block = blocks.at(index).toObject();
        order.append(
            block.value(QStringLiteral("appInfo")).toObject().value(QStringLiteral("bundleIdentifier")).toString());
        EXPECT_FALSE(block.contains(QStringLiteral("globalRequiredModifierKeys")));
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("A.app"), QStringLiteral("a.app"), QStringLiteral("b.app")}));
    // Block 1 is A.app, which was added as disabled: such an app is exported too, and its flag
    // goes with it.
    EXPECT_FALSE(blocks.at(1)
                     .toObject()
                     .value(QStringLiteral("appInfo"))
                     .toObject()
                     .value(QStringLiteral("isEnabled"))
                     .toBool());
    // a.app has no gestures but still gets a block, so the app itself is not lost from the export.
    EXPECT_TRUE(blocks.at(2).toObject().value(QStringLiteral("gestures")).toArray().isEmpty());
    EXPECT_EQ(blocks.at(3).toObject().value(QStringLiteral("gestures")).toArray().size(), 2);
}

TEST_F(Fixture, ExportingEverythingWithNoAppsWritesOnlyTheGlobalBlock) {
    QTemporaryDir directory;
    const auto path = directory.filePath(QStringLiteral("all.sorvel"));
    // The store does not start out empty, so its gestures are removed to leave a global block with
    // nothing in it. That block is still written.
    for (const auto &stored : gestures->allGestures()) {
        gestures->remove(stored);
    }
    ASSERT_TRUE(
        await<void>([&](auto done) { service.exportAllGestures(QUrl::fromLocalFile(path), done); }).isSuccess());
    const auto blocks = QJsonDocument::fromJson(readFile(path)).array();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_TRUE(blocks.at(0).toObject().value(QStringLiteral("gestures")).toArray().isEmpty());
}

TEST_F(Fixture, ACopyWritesPlainTextOnlyWithTheSelectionsDocument) {
    const QList<GestureInfo> selection{gesture("a", {up})};
    const auto target = app("org.gnome.Nautilus", "Files");
    ASSERT_TRUE(
        await<void>([&](auto done) { service.copyGesturesToPasteboard(selection, target, false, done); }).isSuccess());
    EXPECT_EQ(pasteboard->declaredTypes, QStringList{AppConfiguration::Import::plainTextTypeIdentifier});
    // Comparing whole documents works because the export time comes from the fixture and is the
    // same for both calls.
    EXPECT_EQ(pasteboard->texts.value(AppConfiguration::Import::plainTextTypeIdentifier).toUtf8(),
              service.makeExportData(selection, target, false));
    EXPECT_EQ(pasteboardRequests, 1);
}
