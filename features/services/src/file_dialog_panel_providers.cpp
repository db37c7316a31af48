#include "features/services/open_panel_provider.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <memory>

namespace sorvel::features {

namespace {

QStringList nameFilters(const QList<ContentType> &types) {
    QStringList filters;
    for (const auto &type : types) {
        filters.append(type.nameFilter());
    }
    return filters;
}

// The dialog deletes itself when closed; the reply is guarded so that it runs once whatever ends the dialog.
template <typename Reply> void finishOnce(QFileDialog *dialog, Reply reply) {
    auto pending = std::make_shared<Reply>(std::move(reply));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending](int result) {
        if (!*pending) {
            return;
        }
        auto reply = std::exchange(*pending, nullptr);
        const auto urls = dialog->selectedUrls();
        if (result == QDialog::Accepted && !urls.isEmpty()) {
            reply(urls.first());
        } else {
            reply(std::nullopt);
        }
    });
}

// A panel belongs to the window it was asked from. Without a parent it is a window of its own that the window
// manager neither keeps above the main window nor hands the focus back from: closing it left another program active.
QWidget *panelParent(QWidget *given) {
    return given ? given : QApplication::activeWindow();
}

// Without a folder the dialog would open in the process's working directory, which for a program started by the
// desktop is anything from / to a build tree; the home folder is where the user starts looking.
void startInHomeUnless(QFileDialog &dialog, const std::optional<QUrl> &directory) {
    if (directory) {
        dialog.setDirectoryUrl(*directory);
    } else {
        dialog.setDirectory(QDir::home());
    }
}

} // namespace

void FileDialogOpenPanelProvider::present(const Configuration &configuration, Reply reply) {
    auto *dialog = new QFileDialog(panelParent(m_parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!configuration.allowedContentTypes.isEmpty()) {
        dialog->setNameFilters(nameFilters(configuration.allowedContentTypes));
    }
    if (configuration.canChooseDirectories && !configuration.canChooseFiles) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    startInHomeUnless(*dialog, configuration.directoryURL);
    if (configuration.prompt) {
        dialog->setLabelText(QFileDialog::Accept, *configuration.prompt);
    }
    if (configuration.title) {
        dialog->setWindowTitle(*configuration.title);
    } else if (configuration.message) {
        // The desktop's dialog has no message line; the message stands in its title unless a title is given.
        dialog->setWindowTitle(*configuration.message);
    }
    finishOnce(dialog, std::move(reply));
    dialog->show();
}

void FileDialogSavePanelProvider::present(const Configuration &configuration, Reply reply) {
    auto *dialog = new QFileDialog(panelParent(m_parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!configuration.contentTypes.isEmpty()) {
        dialog->setNameFilters(nameFilters(configuration.contentTypes));
        const auto &extensions = configuration.contentTypes.first().extensions;
        if (!extensions.isEmpty()) {
            dialog->setDefaultSuffix(extensions.first());
        }
    }
    dialog->setOption(QFileDialog::ShowDirsOnly, false);
    if (configuration.message) {
        dialog->setWindowTitle(*configuration.message);
    }
    startInHomeUnless(*dialog, configuration.directoryURL);
    dialog->selectFile(configuration.suggestedName);
    finishOnce(dialog, std::move(reply));
    dialog->show();
}

} // namespace sorvel::features
