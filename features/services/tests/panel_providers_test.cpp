/*
 * Drives the open and save panel providers through real Qt file dialogs. present() shows a dialog
 * and returns; the test then finds that dialog among the top-level widgets, accepts or rejects it
 * as a user would, and checks what the callback received. Qt's own dialogs are requested before
 * each present(), because a native one could not be inspected or operated this way. One test
 * covers the recording doubles instead, which answer without a dialog.
 */
#include "features/services/open_panel_provider.h"
#include "features/services/testing/recording_panel_providers.h"
#include "sorvel/ui/focus_return.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel::features;

namespace {

// Returns the first visible file dialog, or nullptr if there is none. Hidden ones are skipped,
// since a finished dialog may still await deletion. With two panels open the result would be
// arbitrary, so a test has to close one before it looks for the next.
QFileDialog *openDialog() {
    for (auto *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

TEST(PanelProvidersTest, ContentTypeNameFilters) {
    EXPECT_EQ(ContentType::fromExtension(QStringLiteral("sorvel")).nameFilter(),
              QStringLiteral("SORVEL files (*.sorvel)"));
    EXPECT_EQ(ContentType::data().nameFilter(), QStringLiteral("All files (*)"));
}

TEST(PanelProvidersTest, OpenPanelCancelRepliesNoneOnceAndConfiguresTheDialog) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    FileDialogOpenPanelProvider provider;
    int replies = 0;
    // Starts with a URL so that an empty answer at the end can only have been written by the
    // callback.
    std::optional<QUrl> answer = QUrl(QStringLiteral("file:///unchanged"));
    provider.present({ContentType::fromExtension(QStringLiteral("sorvel"))}, QStringLiteral("Import gestures"),
                     std::nullopt, QStringLiteral("Choose"), std::nullopt, false, true,
                     [&](const std::optional<QUrl> &url) {
                         ++replies;
                         answer = url;
                     });
    auto *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import gestures"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
    EXPECT_FALSE(dialog->isModal());
    dialog->reject();
    // Closing after the rejection is a second way of ending the same dialog and must not produce a
    // second reply. The pointer is used again here, so the dialog has to outlive reject().
    dialog->close();
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(answer, std::nullopt);
}

TEST(PanelProvidersTest, OpenPanelForFoldersReturnsTheChosenFolder) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir dir;
    FileDialogOpenPanelProvider provider;
    std::optional<QUrl> answer;
    // Folders are allowed and files are not, which must turn into the Directory mode checked
    // below.
    provider.present({}, std::nullopt, QUrl::fromLocalFile(dir.path()), std::nullopt, QStringLiteral("Pick"), true,
                     false, [&](const std::optional<QUrl> &url) { answer = url; });
    auto *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->selectFile(dir.path());
    // accept() is protected in QFileDialog, so it is invoked by name as a slot. The call is direct
    // within one thread, so the answer is there on the next line.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->toLocalFile(), dir.path());
}

TEST(PanelProvidersTest, SavePanelProposesTheNameAndAnswersTheConfirmedUrl) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir dir;
    FileDialogSavePanelProvider provider;
    std::optional<QUrl> answer;
    provider.present(QStringLiteral("Sorvel-All.sorvel"), QStringLiteral("Export"),
                     {ContentType::fromExtension(QStringLiteral("sorvel"))}, QUrl::fromLocalFile(dir.path()),
                     [&](const std::optional<QUrl> &url) { answer = url; });
    auto *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The suffix comes from the content type, so a name typed without an extension still gets one.
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("sorvel"));
    // Nothing is typed: the proposed name is confirmed as it stands. The folder is new and empty,
    // so no question about overwriting can come up.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->toLocalFile(), dir.filePath(QStringLiteral("Sorvel-All.sorvel")));
}

TEST(PanelProvidersTest, RecordingDoublesRecordAndAnswer) {
    sorvel::features::testing::RecordingOpenPanelProvider open;
    // The double takes its answer from this list, so it must be filled before present() is called.
    open.answers.append(QUrl(QStringLiteral("file:///tmp/a.sorvel")));
    std::optional<QUrl> answer;
    open.present({}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true,
                 [&](const std::optional<QUrl> &url) { answer = url; });
    EXPECT_EQ(answer, QUrl(QStringLiteral("file:///tmp/a.sorvel")));
    ASSERT_EQ(open.requests.size(), 1);
    EXPECT_TRUE(open.requests.first().canChooseFiles);
}

TEST(PanelProvidersTest, PanelsBelongToTheActiveWindowAndStartAtHomeWithoutAFolder) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QWidget window;
    window.show();
    // The window must be active before present(), because the panel takes the active window as its
    // parent.
    QApplication::setActiveWindow(&window);
    FileDialogSavePanelProvider save;
    int replies = 0;
    save.present(QStringLiteral("Sorvel-All.sorvel"), QStringLiteral("Export"), {}, std::nullopt,
                 [&](const std::optional<QUrl> &) { ++replies; });
    auto *saveDialog = openDialog();
    ASSERT_NE(saveDialog, nullptr);
    EXPECT_EQ(saveDialog->parentWidget(), &window);
    // Canonical paths are compared, so a home folder reached through a symbolic link still
    // matches.
    EXPECT_EQ(QDir(saveDialog->directory()).canonicalPath(), QDir::home().canonicalPath());
    EXPECT_TRUE(saveDialog->selectedFiles().value(0).endsWith(QStringLiteral("Sorvel-All.sorvel")));
    // Must be finished before the open panel appears, or openDialog() could return this dialog
    // again.
    saveDialog->reject();
    saveDialog->close();

    FileDialogOpenPanelProvider open;
    open.present({}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true,
                 [&](const std::optional<QUrl> &) { ++replies; });
    auto *openPanel = openDialog();
    ASSERT_NE(openPanel, nullptr);
    EXPECT_EQ(openPanel->parentWidget(), &window);
    EXPECT_EQ(QDir(openPanel->directory()).canonicalPath(), QDir::home().canonicalPath());
    openPanel->reject();
    openPanel->close();
    EXPECT_EQ(replies, 2);
}

TEST(PanelProvidersTest, ClosingAPanelGivesTheFocusBackToItsWindow) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The program's one keeper of the focus, which every panel and dialog relies on.
    sorvel::ui::FocusReturn focusReturn;
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    FileDialogOpenPanelProvider open;
    open.present({}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true,
                 [](const std::optional<QUrl> &) {});
    auto *panel = openDialog();
    ASSERT_NE(panel, nullptr);
    QApplication::setActiveWindow(panel);
    // A third window is made active while the panel is open. Without the focus return, it would
    // simply stay active, so the final check tells the two outcomes apart.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    panel->reject();
    // Lets queued events run before the active window is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window);
}
