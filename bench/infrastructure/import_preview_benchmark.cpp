#include "store_fixture.h"

#include "sorvel/infrastructure/gestures_import_export_service.h"

#include <QJsonArray>

#include <benchmark/benchmark.h>

namespace {

using sorvel::GesturesImportExportService;

// An export-all document just under the import limit: a global block and application blocks, a few hundred
// gestures each, half of them colliding with stored gestures so the preview computes diffs.
QByteArray fourMebibyteDocument() {
    const auto action = sorvel::GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘⇧]")));
    const auto custom = sorvel::GestureAction::custom(QStringLiteral("openMainWindow"));
    QJsonArray blocks;
    QByteArray document;
    for (int block = 0;; ++block) {
        sorvel::GestureExport exported;
        if (block > 0) {
            exported.appInfo = sorvel::AppInfo{block == 1 ? sorvel::bench::StoreFixture::appBundleIdentifier()
                                                          : QStringLiteral("app.number.%1").arg(block),
                                               QStringLiteral("Application %1").arg(block),
                                               true,
                                               {}};
        }
        exported.exportedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        for (int index = 0; index < 400; ++index) {
            exported.gestures.append(sorvel::GestureInfo::make(QStringLiteral("Imported gesture %1").arg(index),
                                                               sorvel::bench::patternFor(index), {action, custom},
                                                               sorvel::GestureScope::global()));
        }
        blocks.append(exported.toJson());
        auto candidate = GesturesImportExportService::encodeDocument(blocks);
        if (candidate.size() > GesturesImportExportService::maximumImportSizeBytes) {
            break;
        }
        document = std::move(candidate);
    }
    return document;
}

// Decoding a 4 MiB export and comparing it with the stores: target under 100 ms.
void preparePreviewOfFourMebibyteExport(benchmark::State &state) {
    sorvel::bench::StoreFixture fixture(200, 200);
    GesturesImportExportService service(GesturesImportExportService::Dependencies{
        fixture.gestures, fixture.apps, [] { return std::shared_ptr<sorvel::PasteboardProviding>(); },
        &fixture.defaults, fixture.strings, std::make_shared<sorvel::InlineBackgroundExecutor>(), nullptr});
    const auto document = fourMebibyteDocument();
    qsizetype gestures = 0;
    for (auto _ : state) {
        const auto exports = GesturesImportExportService::decodeExports(document, *fixture.strings);
        auto preview = service.preparePreview(exports, std::nullopt);
        gestures = preview.totalGestures();
        benchmark::DoNotOptimize(preview);
    }
    state.counters["bytes"] = static_cast<double>(document.size());
    state.counters["gestures"] = static_cast<double>(gestures);
}
BENCHMARK(preparePreviewOfFourMebibyteExport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
