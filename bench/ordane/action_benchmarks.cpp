#include "ordane/action.h"
#include "ordane/action_codec.h"
#include "ordane/action_preflight.h"
#include "ordane/shortcut_text_parser.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ordane;

// A keyboard-shortcut step reads its text once per run of a gesture.
void parseShortcut(benchmark::State &state) {
    const QString texts[] = {QStringLiteral("⌃ + ⌥ + ⇧ + ⌘ + F5"), QStringLiteral("cmd+shift+t"), QStringLiteral("⌘T")};
    for (auto _ : state) {
        for (const auto &text : texts) {
            benchmark::DoNotOptimize(parseShortcutText(text));
        }
    }
}
BENCHMARK(parseShortcut);

// Every executed action is planned first.
void planEveryKind(benchmark::State &state) {
    QList<Action> actions;
    for (auto kind : allActionKinds()) {
        actions.append(Action(kind));
    }
    for (auto _ : state) {
        for (const auto &action : actions) {
            benchmark::DoNotOptimize(ActionPreflight::plan(action));
        }
    }
}
BENCHMARK(planEveryKind);

// Copy and paste of actions and gesture files go through the envelope.
void envelopeRoundTrip(benchmark::State &state) {
    const Action action =
        Action::windowPlacement({tavlo::WindowPlacement::grid(3, 2, 1, 0, 2, 1), tavlo::WindowScreenRef::focused(),
                                 tavlo::WindowScreenBounds::visible, 8});
    for (auto _ : state) {
        const auto bytes = ActionCodec::encode(action, ActionSchemaVersion::v1, QJsonDocument::Compact);
        benchmark::DoNotOptimize(ActionCodec::decode(bytes, {}));
    }
}
BENCHMARK(envelopeRoundTrip);

} // namespace
