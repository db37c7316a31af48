#pragma once

#include "sorvel/core/log_channel.h"
#include "sorvel/core/string_lookup.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel::shell {

// The user-facing side of update checks.
class UpdaterUserDriverDelegate {
public:
    virtual ~UpdaterUserDriverDelegate() = default;
    // Scheduled checks remind the user gently (no window thrown in front of their work).
    virtual bool supportsGentleScheduledUpdateReminders() const { return true; }
};

// Reads the update feed. Live: an HTTPS request; tests: a double. Answers on the GUI thread.
class UpdateFeedReading {
public:
    virtual ~UpdateFeedReading() = default;
    virtual void read(const QUrl &feed, std::function<void(std::optional<QByteArray>)> reply) = 0;
};

// What the feed announces: {"version": "1.2.3", "url": "https://…"}.
struct UpdateAnnouncement {
    QVersionNumber version;
    QUrl pageURL;

    friend bool operator==(const UpdateAnnouncement &, const UpdateAnnouncement &) = default;
};

// Tells the user what a check found; live: message boxes.
class UpdatePresenting {
public:
    virtual ~UpdatePresenting() = default;
    virtual void showUpdateAvailable(const UpdateAnnouncement &announcement, bool gentle) = 0;
    virtual void showUpToDate() = 0;
    virtual void showCheckFailed() = 0;
};

// Checks the configured feed for a newer version. It never downloads or runs anything: a newer version is shown
// with a link to its page, which only an https address may be. Made only when a feed is configured.
class UpdaterController {
public:
    struct Dependencies {
        std::shared_ptr<UpdateFeedReading> feedReader;
        std::shared_ptr<UpdatePresenting> presenter;
        std::shared_ptr<UpdaterUserDriverDelegate> userDriverDelegate;
        QVersionNumber currentVersion;
        // Whether a check runs by itself when the controller starts.
        std::function<bool()> automaticallyChecks;
    };

    UpdaterController(QUrl feed, Dependencies dependencies);

    // Starts the updater: a scheduled (gentle) check when automatic checks are on.
    void start();
    // The "check for updates" command: the user asked, so every outcome is shown.
    void checkForUpdates();

    const QUrl &feed() const { return m_feed; }

    // Null when the data is not an announcement with a version and an https page.
    static std::optional<UpdateAnnouncement> parseAnnouncement(const QByteArray &data);

private:
    void check(bool userInitiated);

    QUrl m_feed;
    Dependencies m_dependencies;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A controller when `feed` has at least one character (not trimmed), started at once; otherwise none and one
// debug line.
std::unique_ptr<UpdaterController> makeUpdaterController(const QString &feed, UpdaterController::Dependencies deps,
                                                         const LogChannel &logger);

// Live pieces.
std::shared_ptr<UpdateFeedReading> makeNetworkFeedReader();
std::shared_ptr<UpdatePresenting> makeMessageBoxUpdatePresenter(std::shared_ptr<const StringLookup> strings);

} // namespace sorvel::shell
