#include "program_at_bounds.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace sorvel;
using namespace sorvel::bench;
using pellum::GestureDirection;

// The `index`th of 19,208 patterns of five strokes, no direction twice in a row.
GesturePattern fiveStrokePattern(int index) {
    GesturePattern pattern{static_cast<GestureDirection>(index % 8)};
    index /= 8;
    for (int stroke = 1; stroke < 5; ++stroke) {
        const int previous = static_cast<int>(pattern.last());
        pattern.append(static_cast<GestureDirection>((previous + 1 + index % 7) % 8));
        index /= 7;
    }
    return pattern;
}

// What the settings file holds when the program starts.
enum class Stored {
    // Nothing: the first start, which seeds the default applications and gestures.
    fresh,
    // 10,000 global gestures.
    tenThousandGlobalGestures,
    // 1,000 applications with 10 gestures each.
    thousandApplicationsOfTenGestures,
};

QByteArray settingsFile(Stored stored, const QString &folder) {
    if (stored == Stored::fresh) {
        return {};
    }
    QList<AppInfo> apps;
    QList<GestureInfo> gestures;
    if (stored == Stored::tenThousandGlobalGestures) {
        for (int index = 0; index < 10'000; ++index) {
            gestures.append(
                GestureInfo::make(QStringLiteral("Gesture %1").arg(index), fiveStrokePattern(index),
                                  {GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘ + R")))},
                                  GestureScope::global()));
        }
    } else {
        for (const auto &block : applicationBlocks(1'000, 10, 0)) {
            apps.append(*block.appInfo);
            gestures.append(block.gestures);
        }
    }
    return settingsFileHolding(folder + QStringLiteral("/seed.conf"), apps, gestures);
}

// Start-up to the main window shown and drawn: the settings file looked at and read, the stores loaded, every
// service and the recognition pipeline made, the main window built over them and shown. What the program does
// before (the application object, fonts) is the same whatever is stored, and is left out.
void startUpToTheMainWindow(benchmark::State &state) {
    const auto stored = static_cast<Stored>(state.range(0));
    QTemporaryDir folder;
    const QByteArray settings = settingsFile(stored, folder.path());
    qsizetype gestures = 0;
    int round = 0;
    for (auto _ : state) {
        const QString path = folder.filePath(QStringLiteral("sorvel-%1.conf").arg(++round));
        if (stored != Stored::fresh) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(settings);
            }
        }
        QElapsedTimer clock;
        clock.start();
        ProgramAtTheBounds program(path);
        program.showMainWindow();
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // Counted from the set: the stored size is counted off the GUI thread, and asking for it would count it here.
        gestures = program.bootstrap().gesturesStoreBase->allGestures().size();
    }
    state.counters["gestures"] = static_cast<double>(gestures);
}
BENCHMARK(startUpToTheMainWindow)
    ->ArgName("stored")
    ->Arg(static_cast<int>(Stored::fresh))
    ->Arg(static_cast<int>(Stored::tenThousandGlobalGestures))
    ->Arg(static_cast<int>(Stored::thousandApplicationsOfTenGestures))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
