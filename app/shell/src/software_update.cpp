/*
 * Fetches a small JSON feed, compares its version with the running one and tells the user through
 * a presenter. A check goes from UpdaterController::check to the feed reader, whose reply is
 * parsed and turned into a message about a new version, no news or a failure. Checks the user
 * asked for report all three outcomes, while the one made at start speaks up only for a newer
 * version. The reader may reply long after the call, so the controller guards its reply with a
 * weak pointer to m_alive.
 */
#include "shell/software_update.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPushButton>

namespace sorvel::shell {

UpdaterController::UpdaterController(QUrl feed, Dependencies dependencies)
    : m_feed(std::move(feed)), m_dependencies(std::move(dependencies)) {}

void UpdaterController::start() {
    if (m_dependencies.automaticallyChecks && m_dependencies.automaticallyChecks()) {
        check(false);
    }
}

void UpdaterController::checkForUpdates() {
    check(true);
}

// Missing or non-text fields come back as empty strings, so they fail the checks below as a null
// version or an unusable address.
std::optional<UpdateAnnouncement> UpdaterController::parseAnnouncement(const QByteArray &data) {
    const auto document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        return std::nullopt;
    }
    const auto object = document.object();
    const auto version = QVersionNumber::fromString(object.value(QStringLiteral("version")).toString());
    const QUrl page(object.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (version.isNull() || !page.isValid() || page.scheme() != u"https" || page.host().isEmpty()) {
        return std::nullopt;
    }
    return UpdateAnnouncement{version, page};
}

void UpdaterController::check(bool userInitiated) {
    if (!m_dependencies.feedReader) {
        return;
    }
    // The reply can arrive after this controller is gone; the weak pointer does not keep it alive
    // but lets the reply notice.
    std::weak_ptr<bool> alive = m_alive;
    m_dependencies.feedReader->read(m_feed, [this, alive, userInitiated](std::optional<QByteArray> data) {
        // Expiry is tested first, since m_dependencies is itself reached through this.
        if (alive.expired() || !m_dependencies.presenter) {
            return;
        }
        const auto announcement = data ? parseAnnouncement(*data) : std::nullopt;
        if (!announcement) {
            if (userInitiated) {
                m_dependencies.presenter->showCheckFailed();
            }
            return;
        }
        // Versions compare number by number, so 1.10 counts as newer than 1.9. An equal or older
        // announcement is treated as up to date.
        if (announcement->version > m_dependencies.currentVersion) {
            const bool gentle = !userInitiated && m_dependencies.userDriverDelegate &&
                                m_dependencies.userDriverDelegate->supportsGentleScheduledUpdateReminders();
            m_dependencies.presenter->showUpdateAvailable(*announcement, gentle);
        } else if (userInitiated) {
            m_dependencies.presenter->showUpToDate();
        }
    });
}

std::unique_ptr<UpdaterController> makeUpdaterController(const QString &feed, UpdaterController::Dependencies deps,
                                                         const LogChannel &logger) {
    // Callers get null when no feed is set, and must be ready for it.
    if (feed.isEmpty()) {
        logger.debug(QStringLiteral("Updates are disabled: no update feed is configured."));
        return nullptr;
    }
    auto controller = std::make_unique<UpdaterController>(QUrl(feed), std::move(deps));
    controller->start();
    return controller;
}

namespace {

// Reads only https feeds, without following redirects to other schemes, and never more than a small document.
class NetworkFeedReader final : public UpdateFeedReading {
public:
    void read(const QUrl &feed, std::function<void(std::optional<QByteArray>)> reply) override {
        if (feed.scheme() != u"https") {
            // This reply is given before read() returns, unlike the network one, which comes from
            // the event loop.
            reply(std::nullopt);
            return;
        }
        QNetworkRequest request(feed);
        // An https feed may be redirected to another https address, but a step down to http ends
        // in an error.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // In milliseconds: a transfer that stalls for 15 seconds is aborted and ends in the error
        // branch below.
        request.setTransferTimeout(15000);
        QNetworkReply *networkReply = m_network.get(request);
        QObject::connect(networkReply, &QNetworkReply::finished, networkReply, [networkReply, reply] {
            networkReply->deleteLater();
            if (networkReply->error() != QNetworkReply::NoError) {
                reply(std::nullopt);
                return;
            }
            // At most 65536 bytes are handed on; a longer document is cut and then normally fails
            // to parse as JSON.
            reply(networkReply->read(64 * 1024));
        });
    }

private:
    QNetworkAccessManager m_network;
};

class MessageBoxUpdatePresenter final : public UpdatePresenting {
public:
    explicit MessageBoxUpdatePresenter(std::shared_ptr<const StringLookup> strings) : m_strings(std::move(strings)) {}

    void showUpdateAvailable(const UpdateAnnouncement &announcement, bool) override {
        auto *box = makeBox(text("shared.updates.available.title"),
                            text("shared.updates.available.message").arg(announcement.version.toString()));
        QPushButton *open = box->addButton(text("shared.updates.open"), QMessageBox::AcceptRole);
        box->addButton(QMessageBox::Cancel);
        // Copied, because the box outlives this call and the announcement is only a reference.
        const QUrl page = announcement.pageURL;
        QObject::connect(box, &QMessageBox::buttonClicked, box, [open, page](QAbstractButton *clicked) {
            if (clicked == open) {
                QDesktopServices::openUrl(page);
            }
        });
        box->open();
    }
    void showUpToDate() override {
        auto *box = makeBox(text("shared.updates.current.title"), text("shared.updates.current.message"));
        box->addButton(QMessageBox::Ok);
        box->open();
    }
    void showCheckFailed() override {
        auto *box = makeBox(text("shared.updates.failed.title"), text("shared.updates.failed.message"));
        box->addButton(QMessageBox::Ok);
        box->open();
    }

private:
    QString text(const char *key) const {
        return m_strings->string(QString::fromLatin1(key), QStringLiteral("Shared"));
    }
    static QMessageBox *makeBox(const QString &title, const QString &message) {
        auto *box = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::NoButton);
        // The boxes have no parent and are opened without waiting, so each must delete itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        return box;
    }

    std::shared_ptr<const StringLookup> m_strings;
};

} // namespace

std::shared_ptr<UpdateFeedReading> makeNetworkFeedReader() {
    return std::make_shared<NetworkFeedReader>();
}

std::shared_ptr<UpdatePresenting> makeMessageBoxUpdatePresenter(std::shared_ptr<const StringLookup> strings) {
    return std::make_shared<MessageBoxUpdatePresenter>(std::move(strings));
}

} // namespace sorvel::shell
