// Feeds arbitrary bytes to the import decoder (as the clipboard import does, with its UTF-16 fallbacks) and builds
// a preview of whatever decodes against stores that hold the default gestures and one registered application.
// A document that decodes must encode and decode again.

#include "foundation/manual_scheduler.h"
#include "sorvel/infrastructure/gestures_import_export_service.h"
#include "sorvel/infrastructure/gestures_store.h"
#include "sorvel/infrastructure/registered_apps_store.h"
#include "sorvel/infrastructure/testing/in_memory_persistence.h"

#include <QJsonArray>

#include <cstdint>
#include <cstdlib>

namespace {

struct Harness {
    foundation::ManualScheduler scheduler;
    sorvel::InMemoryUserDefaults defaults;
    std::shared_ptr<const sorvel::StringLookup> strings = std::make_shared<sorvel::KeyStringLookup>();
    std::shared_ptr<sorvel::GesturesStore> gestures = std::make_shared<sorvel::GesturesStore>(
        std::make_shared<sorvel::testing::InMemoryGesturePersistence>(), scheduler, foundation::Duration::zero(),
        sorvel::LogChannel::disabled(), strings);
    std::shared_ptr<sorvel::RegisteredAppsStore> apps = std::make_shared<sorvel::RegisteredAppsStore>(
        std::make_shared<sorvel::testing::InMemoryRegisteredAppsPersistence>(), gestures, defaults, scheduler,
        foundation::Duration::zero(), sorvel::LogChannel::disabled(), strings);
    sorvel::GesturesImportExportService service{sorvel::GesturesImportExportService::Dependencies{
        gestures, apps, [] { return std::shared_ptr<sorvel::PasteboardProviding>(); }, &defaults, strings,
        std::make_shared<sorvel::InlineBackgroundExecutor>(), nullptr, [](const QString &) { return true; }}};

    Harness() { apps->ensureDefaultApps(); }
};

Harness &harness() {
    static Harness instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    auto &h = harness();
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<sorvel::GestureExport> exports;
    try {
        exports = sorvel::GesturesImportExportService::decodeExportsFlexible(bytes, *h.strings);
    } catch (const std::exception &) {
        return 0;
    }

    const auto preview = h.service.preparePreview(exports, std::nullopt);
    if (preview.entries.size() != exports.size()) {
        std::abort();
    }

    QJsonArray blocks;
    try {
        for (const auto &exported : exports) {
            blocks.append(exported.toJson());
        }
    } catch (const std::exception &) {
        // A value JSON cannot hold (a non-finite number inside an action) is refused when writing.
        return 0;
    }
    const auto again = sorvel::GesturesImportExportService::decodeExports(
        sorvel::GesturesImportExportService::encodeDocument(blocks), *h.strings);
    if (again.size() != exports.size()) {
        std::abort();
    }
    return 0;
}
