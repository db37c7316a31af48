#include "features/services/open_panel_provider.h"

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

} // namespace

void FileDialogOpenPanelProvider::present(const Configuration &configuration, Reply reply) {
    auto *dialog = new QFileDialog(m_parent);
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
    if (configuration.directoryURL) {
        dialog->setDirectoryUrl(*configuration.directoryURL);
    }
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
    auto *dialog = new QFileDialog(m_parent);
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
    dialog->selectFile(configuration.suggestedName);
    if (configuration.message) {
        dialog->setWindowTitle(*configuration.message);
    }
    if (configuration.directoryURL) {
        dialog->setDirectoryUrl(*configuration.directoryURL);
        dialog->selectFile(configuration.suggestedName);
    }
    finishOnce(dialog, std::move(reply));
    dialog->show();
}

} // namespace sorvel::features
