/*
 * Two benchmarks time the import of gesture documents into stores filled by the fixture. One
 * decodes a document and prepares its preview again and again against a single fixture. The other
 * also applies the preview, which adds gestures to the stores, so it makes a new fixture and
 * service for each iteration. The documents are built before the timed loops, from blocks of
 * gestures whose encoded size is held against the import limit. In both, the service keeps a
 * pointer into the fixture, so the fixture must outlive it.
 */
#include "store_fixture.h"

#include "sorvel/core/app_configuration.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"

#include <QJsonArray>

#include <benchmark/benchmark.h>

namespace {

using sorvel::GesturesImportExportService;

// An export-all document up to the gesture bound: a global block and application blocks of 400 gestures each, half
// of them colliding with stored gestures so the preview computes diffs.
QByteArray largeExportDocument() {
    const auto action = sorvel::GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘⇧]")));
    const auto custom = sorvel::GestureAction::custom(QStringLiteral("openMainWindow"));
    QJsonArray blocks;
    QByteArray document;
    // The condition counts the block about to be added, so the total cannot pass the bound: a
    // bound of 10,000 admits blocks 0 to 24, unless the size check below ends the loop sooner.
    for (int block = 0; (block + 1) * 400 <= sorvel::AppConfiguration::Limits::maximumGesturesPerDocument; ++block) {
        sorvel::GestureExport exported;
        // Block 0 leaves appInfo unset, which makes it the global block. Block 1 names the
        // fixture's own application, so its gestures meet stored ones; later blocks name
        // applications the fixture does not register.
        if (block > 0) {
            exported.appInfo = sorvel::AppInfo{block == 1 ? sorvel::bench::StoreFixture::appBundleIdentifier()
                                                          : QStringLiteral("app.number.%1").arg(block),
                                               QStringLiteral("Application %1").arg(block),
                                               true,
                                               {}};
        }
        exported.exportedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        for (int index = 0; index < 400; ++index) {
            // Against a fixture of 200 and 200, patterns 0 to 199 repeat the stored application
            // gestures and 7 to 206 the stored global ones, so blocks 0 and 1 each share 200 of
            // their 400 patterns with the stores.
            exported.gestures.append(sorvel::GestureInfo::make(QStringLiteral("Imported gesture %1").arg(index),
                                                               sorvel::bench::patternFor(index), {action, custom},
                                                               sorvel::GestureScope::global()));
        }
        blocks.append(exported.toJson());
        // The limit applies to the encoded whole, so the array is encoded again after each block
        // and the last result that fitted is kept. If the first block alone were too large, the
        // document would stay empty.
        auto candidate = GesturesImportExportService::encodeDocument(blocks);
        if (candidate.size() > GesturesImportExportService::maximumImportSizeBytes) {
            break;
        }
        document = std::move(candidate);
    }
    return document;
}

// Decoding a large export and comparing it with the stores: target under 100 ms.
void preparePreviewOfLargeExport(benchmark::State &state) {
    sorvel::bench::StoreFixture fixture(200, 200);
    GesturesImportExportService service(GesturesImportExportService::Dependencies{
        fixture.gestures, fixture.apps, [] { return std::shared_ptr<sorvel::PasteboardProviding>(); },
        &fixture.defaults, fixture.strings, std::make_shared<sorvel::InlineBackgroundExecutor>(), nullptr,
        [](const QString &) { return true; }});
    const auto document = largeExportDocument();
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
BENCHMARK(preparePreviewOfLargeExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A document at every bound at once and as close to 4 MiB as they allow: 1,000 new applications and the global
// block, 10,000 gestures spread over them, each with a few actions.
QByteArray documentAtTheBounds(qsizetype actionCount) {
    using namespace sorvel::AppConfiguration::Limits;
    const QList<sorvel::GestureAction> allActions{
        sorvel::GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘⇧]"))),
        sorvel::GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org/some/page"))),
        sorvel::GestureAction::core(ordane::Action::copy()),
        sorvel::GestureAction::custom(QStringLiteral("openMainWindow"))};
    const auto actions = allActions.mid(0, actionCount);
    const int blocks = static_cast<int>(maximumAppBlocksPerDocument) + 1;
    // The division rounds down and the last block takes what is left: with 1,001 blocks and 10,000
    // gestures, each of the first 1,000 blocks gets 9 and the last one gets 1,000.
    const int perBlock = static_cast<int>(maximumGesturesPerDocument) / blocks;
    QJsonArray document;
    int remaining = static_cast<int>(maximumGesturesPerDocument);
    for (int block = 0; block < blocks; ++block) {
        sorvel::GestureExport exported;
        if (block > 0) {
            exported.appInfo = sorvel::AppInfo{QStringLiteral("org.example.Application%1").arg(block),
                                               QStringLiteral("Application %1").arg(block),
                                               block % 2 == 0,
                                               {}};
        }
        exported.exportedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        const int count = block == blocks - 1 ? remaining : perBlock;
        remaining -= count;
        for (int index = 0; index < count; ++index) {
            // Starting at 64, which is 1000 in base 4, gives each pattern at least four directions
            // and so a longer document. The index restarts with each block: patterns are distinct
            // within a block but repeat across blocks.
            exported.gestures.append(sorvel::GestureInfo::make(QStringLiteral("Imported gesture %1").arg(index),
                                                               sorvel::bench::patternFor(index + 64), actions,
                                                               sorvel::GestureScope::global()));
        }
        document.append(exported.toJson());
    }
    return GesturesImportExportService::encodeDocument(document);
}

// The fullest document at the bounds that still fits the size limit.
QByteArray documentAtTheBounds() {
    // Each action left out shortens every gesture, so counting down from all four stops at the
    // largest document that fits.
    for (qsizetype actions = 4; actions > 0; --actions) {
        auto document = documentAtTheBounds(actions);
        if (document.size() <= GesturesImportExportService::maximumImportSizeBytes) {
            return document;
        }
    }
    // With no actions left to drop, this document is returned whatever its size, which is why the
    // benchmark checks the size again before using it.
    return documentAtTheBounds(0);
}

// Decoding, previewing and applying a document at the bounds into stores that already hold gestures: this runs on
// the GUI thread when Import is pressed, so the target is well under a second.
void previewAndApplyDocumentAtTheBounds(benchmark::State &state) {
    const auto document = documentAtTheBounds();
    if (document.size() > GesturesImportExportService::maximumImportSizeBytes) {
        state.SkipWithError("the document is over the size limit");
        return;
    }
    int added = 0;
    for (auto _ : state) {
        // Building the stores is kept out of the measurement. They cannot be reused, because a
        // second import would meet the gestures added by the first.
        state.PauseTiming();
        auto fixture = std::make_unique<sorvel::bench::StoreFixture>(200, 200);
        auto service = std::make_unique<GesturesImportExportService>(GesturesImportExportService::Dependencies{
            fixture->gestures, fixture->apps, [] { return std::shared_ptr<sorvel::PasteboardProviding>(); },
            &fixture->defaults, fixture->strings, std::make_shared<sorvel::InlineBackgroundExecutor>(), nullptr,
            [](const QString &) { return true; }});
        state.ResumeTiming();
        const auto exports = GesturesImportExportService::decodeExports(document, *fixture->strings);
        const auto report = service->applyPreview(service->preparePreview(exports, std::nullopt));
        added = report.gesturesAdded;
        state.PauseTiming();
        // The service goes first, since it points at the fixture's defaults. Both are released
        // while the timer is paused.
        service.reset();
        fixture.reset();
        // The timer has to run again before the iteration ends, because the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(document.size());
    state.counters["gestures added"] = static_cast<double>(added);
}
// The fixed count bounds the run: paused time does not count towards the library's minimum
// measuring time, so the untimed setup could otherwise be repeated many times.
BENCHMARK(previewAndApplyDocumentAtTheBounds)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
