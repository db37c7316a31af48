#include "desktopentries/desktop_entry_catalog.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Every entry of this machine's applications folders, read as a refresh reads them.
void BM_ReadTheInstalledApplications(benchmark::State &state) {
    const auto directories =
        desktopentries::XdgDataDirectories::fromEnvironment(QProcessEnvironment::systemEnvironment());
    qsizetype entries = 0;
    for (auto _ : state) {
        const desktopentries::DesktopEntryCatalog catalog(directories);
        entries = catalog.entries().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadTheInstalledApplications)->Unit(benchmark::kMillisecond);

// A folder of as many entries as a large desktop has, each with a TryExec to look for on the search path.
void BM_ReadManyApplications(benchmark::State &state) {
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("data/applications")));
    for (int number = 0; number < state.range(0); ++number) {
        QFile file(root.filePath(QStringLiteral("data/applications/org.example.App%1.desktop").arg(number)));
        file.open(QIODevice::WriteOnly);
        file.write("[Desktop Entry]\nType=Application\nName=Application " + QByteArray::number(number) +
                   "\nName[de]=Anwendung\nComment=Does things\nExec=app" + QByteArray::number(number) +
                   " %U\nTryExec=sh\nIcon=app\nMimeType=text/plain;inode/directory;\nCategories=Utility;\n");
    }
    const desktopentries::XdgDataDirectories directories{root.filePath(QStringLiteral("data")), {}};
    for (auto _ : state) {
        const desktopentries::DesktopEntryCatalog catalog(directories, QStringLiteral("de_DE.UTF-8"),
                                                          desktopentries::programSearchPathFromEnvironment());
        benchmark::DoNotOptimize(catalog.entries().size());
    }
}
BENCHMARK(BM_ReadManyApplications)->Arg(1000)->Unit(benchmark::kMillisecond);

// What the watch costs when nothing changed: the folders' modification times.
void BM_CompareTheFolderStamps(benchmark::State &state) {
    const auto directories =
        desktopentries::XdgDataDirectories::fromEnvironment(QProcessEnvironment::systemEnvironment());
    for (auto _ : state) {
        benchmark::DoNotOptimize(desktopentries::DesktopEntryCatalog::readFolderStamps(directories));
    }
}
BENCHMARK(BM_CompareTheFolderStamps)->Unit(benchmark::kMicrosecond);

} // namespace
