#include "program_at_bounds.h"

#include "shell/content_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace sorvel;
using namespace sorvel::bench;

constexpr int importedApps = 1'000;
constexpr int importedGesturesPerApp = 5;

// Turns the event loop until `done` holds; false after a minute.
template <typename Condition> bool turnUntil(Condition done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60'000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// What the program finds in its settings file before the import.
enum class StoredBefore { nothing, asMuchAsTheBoundsAllow };

// A settings file holding the stored data of `before`: nothing, or the imported applications registered (the
// application bound reached) with five other gestures each, so that the import brings the gestures to their bound.
QByteArray settingsFileBefore(StoredBefore before, const QString &folder) {
    QList<AppInfo> apps;
    QList<GestureInfo> gestures;
    if (before == StoredBefore::asMuchAsTheBoundsAllow) {
        for (const auto &block : applicationBlocks(importedApps, importedGesturesPerApp, importedGesturesPerApp)) {
            apps.append(*block.appInfo);
            gestures.append(block.gestures);
        }
    }
    return settingsFileHolding(folder + QStringLiteral("/seed.conf"), apps, gestures);
}

// Notes when an "Import Complete" alert is first drawn.
class AlertDrawnWatch final : public QObject {
public:
    explicit AlertDrawnWatch(const QElapsedTimer &clock) : m_clock(clock) {}
    qint64 elapsedNanoseconds = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (elapsedNanoseconds < 0 && event->type() == QEvent::Paint) {
            if (const auto *alert = qobject_cast<QMessageBox *>(watched);
                alert && alert->text().contains(QStringLiteral("Import Complete"))) {
                elapsedNanoseconds = m_clock.nsecsElapsed();
            }
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

bool importCompleteShown(const shell::MainWindow &window) {
    const QMessageBox *alert = window.content().alertBox();
    return alert && alert->isVisible() && alert->text().contains(QStringLiteral("Import Complete"));
}

// The whole import of a file of 1,000 application blocks × 5 gestures through the main window: the import command
// (its open panel answers with the file), the confirmation sheet, Import pressed, until "Import Complete" is shown.
// The time measured is from pressing Import to the alert's first drawing. Counters: the time from choosing the file to
// the sheet; the resident set with the window shown before the import and after it (saves written, the screens
// settled); its growth over the stored data (the gestures' and applications' JSON) after the import, and over the
// data the import added (with data stored before, the first counts that data's size but not its memory); the growth
// of the heap in use over the data the import added.
void importOfAThousandApplications(benchmark::State &state) {
    const auto before = static_cast<StoredBefore>(state.range(0));
    QTemporaryDir folder;
    const QString documentPath = folder.filePath(QStringLiteral("gestures.sorvel"));
    writeFile(documentPath, exportDocument(applicationBlocks(importedApps, importedGesturesPerApp, 0)));
    const QByteArray settings = settingsFileBefore(before, folder.path());

    int round = 0;
    double toSheetSum = 0;
    double residentBeforeSum = 0;
    double residentAfterSum = 0;
    double growthPerStoredSum = 0;
    double growthPerAddedSum = 0;
    double heapGrowthPerAddedSum = 0;
    StorageUsage gestures;
    StorageUsage apps;
    for (auto _ : state) {
        const QString settingsPath = folder.filePath(QStringLiteral("sorvel-%1.conf").arg(++round));
        writeFile(settingsPath, settings);
        ProgramAtTheBounds program(settingsPath);
        auto &window = program.showMainWindow();
        // A person looks at the window a moment before importing: what the start left for later is done by then.
        QElapsedTimer looking;
        looking.start();
        turnUntil([&] { return looking.elapsed() > 1'000; });
        const qint64 residentBefore = residentBytes();
        const qint64 heapBefore = heapBytesInUse();
        const auto storedUsage = [&program] {
            return static_cast<double>(program.bootstrap().gesturesStoreBase->usage().gestureJsonBytes +
                                       program.bootstrap().registeredAppsStoreBase->usage().applicationJsonBytes);
        };
        const double storedBefore = storedUsage();

        QElapsedTimer clock;
        clock.start();
        program.answerOpenPanelWith(documentPath);
        window.model().importGesturesFromFile();
        if (!turnUntil([&] { return window.content().importSheet() && window.content().importSheet()->isVisible(); })) {
            state.SkipWithError("the import sheet was not shown");
            return;
        }
        QCoreApplication::processEvents();
        const double toSheet = static_cast<double>(clock.nsecsElapsed()) / 1e9;

        auto *importButton =
            window.content().importSheet()->findChild<QPushButton *>(QStringLiteral("import-confirmation-apply"));
        if (!importButton || !importButton->isEnabled()) {
            state.SkipWithError("no Import button to press");
            return;
        }
        // The time is taken when the alert is first drawn, not when the loop next looks: what the screens leave
        // for later turns (rows made a batch per turn) is not in the way of the alert.
        AlertDrawnWatch drawn(clock);
        qApp->installEventFilter(&drawn);
        clock.restart();
        importButton->click();
        const bool shown = turnUntil([&] { return drawn.elapsedNanoseconds >= 0 && importCompleteShown(window); });
        qApp->removeEventFilter(&drawn);
        if (!shown) {
            const QMessageBox *alert = window.content().alertBox();
            const std::string text =
                alert ? (alert->text() + u' ' + alert->informativeText()).toStdString() : std::string("no alert");
            state.SkipWithError(text.c_str());
            return;
        }
        state.SetIterationTime(static_cast<double>(drawn.elapsedNanoseconds) / 1e9);

        // Settled: the saves written and whatever the screens left for later turns done.
        program.flushSaves();
        QElapsedTimer settling;
        settling.start();
        turnUntil([&] { return settling.elapsed() > 1'000; });
        const qint64 residentAfter = residentBytes();
        const qint64 heapAfter = heapBytesInUse();
        gestures = program.bootstrap().gesturesStoreBase->usage();
        apps = program.bootstrap().registeredAppsStoreBase->usage();
        const double stored = static_cast<double>(gestures.gestureJsonBytes + apps.applicationJsonBytes);
        toSheetSum += toSheet * 1e3;
        residentBeforeSum += static_cast<double>(residentBefore) / 1e6;
        residentAfterSum += static_cast<double>(residentAfter) / 1e6;
        growthPerStoredSum += static_cast<double>(residentAfter - residentBefore) / stored;
        growthPerAddedSum += static_cast<double>(residentAfter - residentBefore) / (stored - storedBefore);
        heapGrowthPerAddedSum += static_cast<double>(heapAfter - heapBefore) / (stored - storedBefore);
    }
    state.counters["to_sheet_ms"] = benchmark::Counter(toSheetSum, benchmark::Counter::kAvgIterations);
    state.counters["gestures"] = static_cast<double>(gestures.gestures);
    state.counters["apps"] = static_cast<double>(apps.applications);
    state.counters["stored_MB"] = static_cast<double>(gestures.gestureJsonBytes + apps.applicationJsonBytes) / 1e6;
    state.counters["rss_before_MB"] = benchmark::Counter(residentBeforeSum, benchmark::Counter::kAvgIterations);
    state.counters["rss_after_MB"] = benchmark::Counter(residentAfterSum, benchmark::Counter::kAvgIterations);
    state.counters["heap_growth_per_added"] =
        benchmark::Counter(heapGrowthPerAddedSum, benchmark::Counter::kAvgIterations);
    state.counters["rss_growth_per_stored"] =
        benchmark::Counter(growthPerStoredSum, benchmark::Counter::kAvgIterations);
    state.counters["rss_growth_per_added"] = benchmark::Counter(growthPerAddedSum, benchmark::Counter::kAvgIterations);
}
BENCHMARK(importOfAThousandApplications)
    ->ArgName("stored_before_at_bounds")
    ->Arg(static_cast<int>(StoredBefore::nothing))
    ->Arg(static_cast<int>(StoredBefore::asMuchAsTheBoundsAllow))
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
