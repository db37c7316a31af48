#pragma once

#include "desktopentries/desktop_entry_catalog.h"

#include "foundation/debouncer.h"
#include "foundation/observation.h"
#include "foundation/scheduler.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace desktopentries {

// Tells when something in one of a set of folders changed (an entry added, removed, renamed or written over in
// place). The live one is a QFileSystemWatcher; tests drive their own.
class FolderWatching {
public:
    virtual ~FolderWatching() = default;
    // Replaces the folders watched; `changed` is called on the GUI thread after a change in any of them.
    virtual void watch(const QStringList &folders, std::function<void()> changed) = 0;
};

std::unique_ptr<FolderWatching> makeFileSystemFolderWatching();

// Runs `work` away from the GUI thread, then `done` on it.
using BackgroundRun = std::function<void(std::function<void()> work, std::function<void()> done)>;

// Qt's global thread pool, reporting back through the application object's thread.
BackgroundRun threadPoolBackgroundRun();

// Keeps a catalogue in step with the applications folders while the program runs, so that an application installed
// or removed meanwhile is seen without a restart. The folders are watched; a change is followed once they have been
// quiet for `quietTime`, and at once where a fresh list matters (refreshIfChanged(): the picker opens, an import is
// previewed). The folders' modification times are compared and, only when they changed, every entry is read again
// away from the GUI thread (a desktop holds hundreds); the new catalogue then replaces the old one on the GUI thread,
// in place, so whoever holds the catalogue sees it, and observers are told when its entries differ from those they
// were last told of, whoever read them (a holder may read the catalogue again itself). GUI thread only; the
// catalogue must outlive the refresher.
class DesktopEntryCatalogRefresher {
public:
    static constexpr foundation::Duration defaultQuietTime = std::chrono::milliseconds(500);

    DesktopEntryCatalogRefresher(DesktopEntryCatalog &catalog, foundation::Scheduler &scheduler,
                                 std::unique_ptr<FolderWatching> watching, BackgroundRun background,
                                 foundation::Duration quietTime = defaultQuietTime);
    ~DesktopEntryCatalogRefresher();
    DesktopEntryCatalogRefresher(const DesktopEntryCatalogRefresher &) = delete;
    DesktopEntryCatalogRefresher &operator=(const DesktopEntryCatalogRefresher &) = delete;

    // Reads the folders again, away from the GUI thread, when one changed since the last reading. A call while a
    // reading runs asks for one more after it.
    void refreshIfChanged();
    // Called on the GUI thread each time the catalogue was replaced by one with other entries.
    foundation::ObservationToken observeChanges(std::function<void()> changed);
    bool isReading() const { return m_reading; }

    // What is watched: the applications folders and their sub-folders, and for a folder that does not exist yet the
    // nearest one above it that does, so that its making is seen.
    static QStringList watchedFolders(const XdgDataDirectories &directories);

private:
    void startReading();

    DesktopEntryCatalog &m_catalog;
    // The catalogue as observers were last told of it.
    DesktopEntryCatalog m_told;
    std::unique_ptr<FolderWatching> m_watching;
    BackgroundRun m_background;
    foundation::Debouncer m_quiet;
    foundation::ObserverList<> m_observers;
    bool m_reading = false;
    bool m_readAgain = false;
    // Completions of background readings hold it weakly: once the refresher is gone they are dropped.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace desktopentries
