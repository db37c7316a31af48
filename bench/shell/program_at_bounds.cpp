/*
 * Runs the program inside a benchmark process over a settings file the caller names, makes the
 * data to fill it with, and measures the memory the process takes. The constructor opens the
 * settings and builds the composition root; showMainWindow then takes stores and services from
 * that root's bootstrap and gives the window a factory for each pane. Changes go from the stores
 * to the settings and from there to the file, and flushSaves forces them out in that order.
 * settingsFileHolding joins these steps: it starts a program, empties and refills its stores,
 * flushes, and reads the file once the program is gone.
 */
#include "program_at_bounds.h"

#include "shell/main_window_import_sheet.h"
#include "shell/main_window_pane_bindings.h"

#include "features/gesture-list/gestures_list_pane.h"
#include "features/gesture_detail/gestures_detail_pane.h"
#include "features/services/string_tables.h"
#include "foundation/freed_memory.h"
#include "features/sidebar/application_sidebar_view.h"
#include "sorvel/core/settings_file.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"
#include "tavlo/testing/window_list_doubles.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>

#include <malloc.h>
#include <unistd.h>

namespace sorvel::bench {

using pellum::GestureDirection;

// The quotient picks the first direction and the remainder one of the seven others. Index 16 gives
// first 2 and remainder 2, which moves up to 3, so the pattern is 2, 3. From index 56 on the
// patterns repeat.
GesturePattern twoStrokePattern(int index) {
    const int first = (index / 7) % 8;
    int second = index % 7;
    if (second >= first) {
        ++second;
    }
    return {static_cast<GestureDirection>(first), static_cast<GestureDirection>(second)};
}

// Applications are numbered from 0 in every call, so a second call names the same ones again;
// another firstPattern gives them other patterns.
QList<GestureExport> applicationBlocks(int count, int gesturesPerApp, int firstPattern) {
    QList<GestureExport> blocks;
    blocks.reserve(count);
    const QDateTime exportedAt = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < count; ++index) {
        GestureExport block;
        AppInfo app;
        app.bundleIdentifier = QStringLiteral("org.example.app%1").arg(index);
        app.displayName = QStringLiteral("Application %1").arg(index);
        const GestureScope scope = GestureScope::app(app.bundleIdentifier);
        block.appInfo = app;
        block.exportedAt = exportedAt;
        for (int gesture = 0; gesture < gesturesPerApp; ++gesture) {
            // Patterns within one application stay distinct up to 56 gestures. With firstPattern
            // 50 and ten gestures, an application takes patterns 50 to 55, then 0 to 3 again.
            block.gestures.append(GestureInfo::make(
                QStringLiteral("Gesture %1 of %2").arg(gesture).arg(index), twoStrokePattern(firstPattern + gesture),
                {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘ + R")))}, scope));
        }
        blocks.append(block);
    }
    return blocks;
}

QByteArray exportDocument(const QList<GestureExport> &blocks) {
    QJsonArray document;
    for (const auto &block : blocks) {
        document.append(block.toJson());
    }
    return GesturesImportExportService::encodeDocument(document);
}

qint64 residentBytes() {
    // Freed memory that the allocator still holds counts as resident, so it is handed back before
    // the reading.
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const auto fields = statm.readAll().split(' ');
    // The second field counts resident pages: 2,500 pages of 4,096 bytes make 10,240,000 bytes.
    // Too few fields give -1, as a failed open does.
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

qint64 heapBytesInUse() {
    const auto info = mallinfo2();
    // Blocks mapped on their own are not part of uordblks. Without hblkhd, the large blocks that
    // the constructor keeps out of the heap would be missing from the sum.
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

ProgramAtTheBounds::ProgramAtTheBounds(const QString &settingsPath) {
    // As the program starts: large blocks kept out of the heap, the settings file looked at, then read.
    foundation::keepLargeBlocksOutOfTheHeap();
    prepareSettingsFile(settingsPath, QDateTime::currentDateTimeUtc());
    m_defaults = SettingsUserDefaults::iniFile(settingsPath);
    m_checker = std::make_shared<grantel::doubles::FixedPermissionChecker>();
    // The language list is fixed to English, so the texts do not follow the locale of the machine.
    m_strings = std::make_shared<features::LocalizedStringLookup>(
        std::make_shared<const features::StringTables>(features::StringTables::load()),
        [] { return QStringList{QStringLiteral("en")}; });
    // This environment starts empty rather than as a copy of the process's own, so the root is
    // handed this one variable and nothing set in the calling shell.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISABLE_GESTURE_RECOGNIZER"), QStringLiteral("1"));
    // The executor factory returns a null pointer. The input source is the same object at every
    // call, while each call for a window list provider makes a new one.
    m_root = shell::CompositionRoot::make(
        shell::ShellPlatform{m_scheduler, m_notifications, *m_defaults, m_workspace, m_presentation, m_wallClock,
                             m_checker, m_strings, nullptr,
                             [](ordane::ActionExecutorConfig) { return std::unique_ptr<ordane::ActionExecutor>(); },
                             [this] { return m_inputSource; },
                             [] { return std::make_shared<tavlo::testing::FakeWindowListProvider>(); }},
        environment);
    m_applicationCenter = std::make_shared<runtime::RunningApplicationCenter>(m_workspace, m_scheduler);
    m_runningApps = std::make_shared<features::RunningAppsStoreBox>(
        std::make_shared<RunningAppsStore>(m_applicationCenter, m_scheduler));
    // This has to come after m_root is set, because bootstrap() dereferences it.
    m_importServices = std::make_unique<features::ImportConfirmationServices>(
        features::ImportConfirmationServices{*bootstrap().importExportService, *m_strings, m_scheduler});
}

ProgramAtTheBounds::~ProgramAtTheBounds() {
    // The window is built over objects from the bootstrap, so it goes before the root. Resetting
    // both here also ends them while the scheduler, settings and other members they were given
    // still exist; by declaration order alone, the root would outlive the members declared after
    // it.
    m_window.reset();
    m_root.reset();
}

shell::MainWindow &ProgramAtTheBounds::showMainWindow() {
    const auto &boot = bootstrap();
    // The services are members, not locals, because the pane factories reach them through this
    // after the function has returned.
    m_sidebarServices = std::make_unique<features::SidebarServices>(
        features::SidebarServices{*boot.registeredAppsStore, *m_runningApps, *boot.gesturesStore, *m_defaults,
                                  *m_strings, m_notifications, m_scheduler, *boot.environmentValues, m_openPanel,
                                  m_savePanel, *boot.settingsNavigator, [](const QString &) {}, nullptr, &m_icons});
    m_detailServices = std::make_unique<features::GestureDetailServices>(
        features::GestureDetailServices{*boot.gesturesStore, *boot.registeredAppsStore, *m_runningApps,
                                        *boot.gestureActionExecuting, *boot.environmentValues, m_applicationQuery,
                                        m_openPanel, m_pasteboard, *m_defaults, *m_strings, m_scheduler, &m_icons});
    auto model = std::make_unique<shell::ContentViewModel>(shell::ContentViewModel::Dependencies{
        &m_notifications, boot.registeredAppsStore, boot.importExportService, m_importPanel, m_strings,
        [](const QString &id) { return id; }, [](const QString &) {}, boot.freedMemory});
    shell::MainWindowPanes panes;
    // The factories use the model passed to them, not the local pointer of the same name, which is
    // empty once the window has taken ownership.
    panes.makeSidebar = [this](shell::ContentViewModel &model, QWidget *parent) -> QWidget * {
        return new features::ApplicationSidebarView(*m_sidebarServices, shell::sidebarSelectionBinding(model), parent);
    };
    panes.makeGestureList = [this](shell::ContentViewModel &model, QWidget *parent) -> QWidget * {
        const auto &boot = bootstrap();
        return new features::GesturesListPane(
            features::GesturesListPaneServices{*boot.gesturesStore, *boot.registeredAppsStore, *boot.permissionsStore,
                                               *boot.gestureRecognizer, *boot.environmentValues, *m_defaults,
                                               *m_strings, m_notifications, m_scheduler},
            shell::sidebarSelectionBinding(model), shell::selectedGestureBinding(model), parent);
    };
    panes.makeGestureDetail = [this](shell::ContentViewModel &model, QWidget *parent) -> QWidget * {
        auto *pane = new features::GesturesDetailPane(model.selectedGestureID(), *m_detailServices, parent);
        // The pane gets the current selection when it is made and later ones through this
        // connection. With the pane as context object, the connection ends when the pane is
        // destroyed.
        QObject::connect(&model, &shell::ContentViewModel::selectedGestureChanged, pane,
                         [pane, &model] { pane->setSelectedGestureID(model.selectedGestureID()); });
        return pane;
    };
    panes.makeImportSheet = [this](shell::ContentViewModel &model, QWidget *parent) -> QDialog * {
        return shell::makeMainWindowImportSheet(model, *m_importServices, parent);
    };
    m_window = std::make_unique<shell::MainWindow>(
        std::move(model), m_strings, std::move(panes),
        shell::MainWindow::Commands{&m_notifications, boot.gestureRecognizer, {}, {}, {}});
    m_window->resize(1100, 680);
    m_window->show();
    // Showing a window only queues part of the work, so the pending events are handled before the
    // caller gets the window.
    QApplication::processEvents();
    return *m_window;
}

void ProgramAtTheBounds::answerOpenPanelWith(const QString &path) {
    // This panel belongs to the import command; the sidebar and the detail pane are given
    // m_openPanel instead.
    m_importPanel->answers.append(QUrl::fromLocalFile(path));
}

void ProgramAtTheBounds::flushSaves() {
    // The stores flush first, so that what they still hold back is in the settings when sync
    // writes them to the file.
    bootstrap().gesturesStoreBase->flushPendingSave();
    bootstrap().registeredAppsStoreBase->flushPendingSave();
    m_defaults->sync();
}

QByteArray settingsFileHolding(const QString &path, const QList<AppInfo> &apps, const QList<GestureInfo> &gestures) {
    {
        // The inner scope destroys the program before the file is read, so nothing it writes while
        // closing is missed.
        ProgramAtTheBounds program(path);
        const auto &boot = program.bootstrap();
        for (const auto &app : boot.registeredAppsStoreBase->apps()) {
            boot.registeredAppsStoreBase->remove(app);
        }
        // The gestures are listed after the applications are gone, so the loop covers what is left
        // at that point.
        for (const auto &gesture : boot.gesturesStoreBase->allGestures()) {
            boot.gesturesStoreBase->remove(gesture);
        }
        boot.registeredAppsStoreBase->addAll(apps);
        boot.gesturesStoreBase->addAll(gestures);
        program.flushSaves();
    }
    QFile file(path);
    // A file that cannot be opened gives an empty array, with no other sign of the failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace sorvel::bench
