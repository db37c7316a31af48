#pragma once

#include "features/services/content_type.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace sorvel::features {

// Asks the user for one file or folder to read. The reply comes later, exactly once, on the GUI thread: the chosen
// URL, or none when the user cancels. The panel is not modal to the application; other work goes on meanwhile.
class OpenPanelProvider {
public:
    struct Configuration {
        QList<ContentType> allowedContentTypes;
        std::optional<QString> message;
        std::optional<QUrl> directoryURL;
        std::optional<QString> prompt;
        std::optional<QString> title;
        bool canChooseDirectories = false;
        bool canChooseFiles = true;

        friend bool operator==(const Configuration &, const Configuration &) = default;
    };
    using Reply = std::function<void(const std::optional<QUrl> &)>;

    virtual ~OpenPanelProvider() = default;
    virtual void present(const Configuration &configuration, Reply reply) = 0;

    void present(QList<ContentType> allowedContentTypes, std::optional<QString> message,
                 std::optional<QUrl> directoryURL, std::optional<QString> prompt, std::optional<QString> title,
                 bool canChooseDirectories, bool canChooseFiles, Reply reply) {
        present(Configuration{std::move(allowedContentTypes), std::move(message), std::move(directoryURL),
                              std::move(prompt), std::move(title), canChooseDirectories, canChooseFiles},
                std::move(reply));
    }
};

// Asks the user where to write a file; the reply is the URL confirmed (with the chosen name) or none.
class SavePanelProvider {
public:
    struct Configuration {
        QString suggestedName;
        std::optional<QString> message;
        QList<ContentType> contentTypes;
        std::optional<QUrl> directoryURL;

        friend bool operator==(const Configuration &, const Configuration &) = default;
    };
    using Reply = std::function<void(const std::optional<QUrl> &)>;

    virtual ~SavePanelProvider() = default;
    virtual void present(const Configuration &configuration, Reply reply) = 0;

    void present(QString suggestedName, std::optional<QString> message, QList<ContentType> contentTypes,
                 std::optional<QUrl> directoryURL, Reply reply) {
        present(Configuration{std::move(suggestedName), std::move(message), std::move(contentTypes),
                              std::move(directoryURL)},
                std::move(reply));
    }
};

// The panels as file dialogs of the desktop, free-standing (parented for placement only, not window-modal).
class FileDialogOpenPanelProvider final : public OpenPanelProvider {
public:
    explicit FileDialogOpenPanelProvider(QWidget *parent = nullptr) : m_parent(parent) {}
    void present(const Configuration &configuration, Reply reply) override;
    using OpenPanelProvider::present;

private:
    QWidget *m_parent;
};

class FileDialogSavePanelProvider final : public SavePanelProvider {
public:
    explicit FileDialogSavePanelProvider(QWidget *parent = nullptr) : m_parent(parent) {}
    void present(const Configuration &configuration, Reply reply) override;
    using SavePanelProvider::present;

private:
    QWidget *m_parent;
};

} // namespace sorvel::features
