#include "features/gesture_detail/action_clipboard.h"

#include "sorvel/core/app_configuration.h"

#include <benchmark/benchmark.h>

namespace {

using namespace sorvel;
using namespace sorvel::features;

// A paste at the bound as the GUI thread handles it: the clipboard text read into actions, every action checked by
// the payload rules, and appended to the gesture's list. It must stay far below a frame's worth of delay that a
// person notices (target under 20 ms).
void pasteActionsAtTheBound(benchmark::State &state) {
    const auto limit = AppConfiguration::Limits::maximumActionsPerGesture;
    QList<GestureAction> copied;
    for (qsizetype index = 0; index < limit; ++index) {
        copied.append(index % 2 == 0 ? GestureAction::core(ordane::Action::keyboardShortcut(QStringLiteral("⌘⇧]")))
                                     : GestureAction::core(ordane::Action::openURL(
                                           QStringLiteral("https://example.org/page/%1").arg(index))));
    }
    InMemoryActionPasteboard pasteboard;
    copyActionsToPasteboard(copied, pasteboard);
    pasteboard.items.clear();
    const auto installed = [](const QString &) { return true; };
    for (auto _ : state) {
        std::variant<QList<GestureAction>, ActionClipboardError> read;
        // The in-memory clipboard answers at once.
        readActionsFromPasteboard(pasteboard, [&](auto result) { read = std::move(result); });
        const auto &actions = std::get<QList<GestureAction>>(read);
        auto refused = refusedPastedActions(actions, installed);
        QList<GestureAction> edited;
        edited.append(actions);
        benchmark::DoNotOptimize(refused);
        benchmark::DoNotOptimize(edited);
    }
    state.counters["actions"] = static_cast<double>(limit);
}
BENCHMARK(pasteActionsAtTheBound)->Unit(benchmark::kMillisecond);

} // namespace
