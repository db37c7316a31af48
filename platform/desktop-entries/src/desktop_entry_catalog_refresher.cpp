#include "desktopentries/desktop_entry_catalog_refresher.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThreadPool>

#include <optional>

namespace desktopentries {

namespace {

class FileSystemFolderWatching final : public FolderWatching {
public:
    void watch(const QStringList &folders, std::function<void()> changed) override {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        // A folder tells of entries added, removed or renamed; an entry written over in place tells only itself.
        QStringList paths = folders;
        for (const QString &folder : folders) {
            const QDir dir(folder);
            for (const QString &entry : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
                paths.append(dir.filePath(entry));
            }
        }
        if (!paths.isEmpty()) {
            m_watcher->addPaths(paths);
        }
        const auto shared = std::make_shared<std::function<void()>>(std::move(changed));
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(),
                         [shared] { (*shared)(); });
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_watcher.get(), [shared] { (*shared)(); });
    }

private:
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

} // namespace

std::unique_ptr<FolderWatching> makeFileSystemFolderWatching() {
    return std::make_unique<FileSystemFolderWatching>();
}

BackgroundRun threadPoolBackgroundRun() {
    return [](std::function<void()> work, std::function<void()> done) {
        QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done)]() mutable {
            work();
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
        });
    };
}

DesktopEntryCatalogRefresher::DesktopEntryCatalogRefresher(DesktopEntryCatalog &catalog,
                                                           foundation::Scheduler &scheduler,
                                                           std::unique_ptr<FolderWatching> watching,
                                                           BackgroundRun background, foundation::Duration quietTime)
    : m_catalog(catalog), m_told(catalog), m_watching(std::move(watching)), m_background(std::move(background)),
      m_quiet(scheduler, quietTime, [this] { refreshIfChanged(); }) {
    // The first pass finds the folders to watch; it reads the entries again only if they changed meanwhile.
    startReading();
}

DesktopEntryCatalogRefresher::~DesktopEntryCatalogRefresher() = default;

void DesktopEntryCatalogRefresher::refreshIfChanged() {
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    startReading();
}

foundation::ObservationToken DesktopEntryCatalogRefresher::observeChanges(std::function<void()> changed) {
    return m_observers.observe(std::move(changed));
}

QStringList DesktopEntryCatalogRefresher::watchedFolders(const XdgDataDirectories &directories) {
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        if (!folders.contains(folder)) {
            folders.append(folder);
        }
    };
    for (const QString &root : directories.applicationDirectories()) {
        if (QFileInfo(root).isDir()) {
            add(root);
            QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                add(it.next());
            }
            continue;
        }
        QString above = QFileInfo(root).absolutePath();
        while (!QFileInfo(above).isDir() && above != QDir::rootPath()) {
            above = QFileInfo(above).absolutePath();
        }
        add(above);
    }
    return folders;
}

void DesktopEntryCatalogRefresher::startReading() {
    m_reading = true;
    m_readAgain = false;
    struct Reading {
        // A copy of the catalogue in use: its tables are shared, not copied, and only read here.
        DesktopEntryCatalog known;
        // What observers were last told of, compared with the fresh reading away from the GUI thread too.
        DesktopEntryCatalog told;
        // Results, written away from the GUI thread and read on it once the work is done.
        QStringList folders;
        std::optional<DesktopEntryCatalog> fresh;
        bool changed = false;
    };
    auto reading = std::make_shared<Reading>(Reading{m_catalog, m_told, {}, {}, false});
    const std::weak_ptr<int> alive = m_lifetime;
    m_background(
        [reading] {
            const DesktopEntryCatalog &known = reading->known;
            reading->folders = watchedFolders(known.directories());
            if (DesktopEntryCatalog::readFolderStamps(known.directories()) != known.folderStamps()) {
                reading->fresh.emplace(known.directories(), known.locale(), known.programSearchPath());
                reading->changed = !reading->fresh->holdsTheSameAs(reading->told);
            }
        },
        [this, alive, reading] {
            if (!alive.lock()) {
                return;
            }
            m_reading = false;
            m_watching->watch(reading->folders, [this] { m_quiet.trigger(); });
            bool changed = reading->changed;
            if (reading->fresh) {
                m_catalog = std::move(*reading->fresh);
            } else {
                // Whoever holds the catalogue may have read it again meanwhile (the workspace does for a window
                // it cannot name); its observers learn of that change here. Cheap while nothing changed: the
                // copies then share their tables.
                changed = !m_catalog.holdsTheSameAs(m_told);
            }
            if (changed) {
                m_told = m_catalog;
                m_observers.notify();
            }
            if (m_readAgain) {
                startReading();
            }
        });
}

} // namespace desktopentries
