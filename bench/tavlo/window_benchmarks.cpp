/*
 * Measures three costs of window handling: finding the window under a point, matching rules
 * against a focused window, and decoding a rule file. Each benchmark builds its input before the
 * timed loop, from windowList or rules, and takes the number of entries from its argument. Results
 * go through DoNotOptimize, so the compiler cannot drop the work being timed.
 */
#include "tavlo/testing/window_list_doubles.h"
#include "tavlo/window_hit_test.h"
#include "tavlo/window_rule_engine.h"

#include <benchmark/benchmark.h>

using namespace tavlo;

namespace {

// Windows lie in rows of 20, each 90 right of the last and 70 below the row above, so at 400 by
// 300 they overlap heavily. Window 45 sits at 450, 140. Forty process ids are shared out in turn,
// and numbers start at 1.
QList<WindowListEntry> windowList(int count) {
    QList<WindowListEntry> entries;
    for (int i = 0; i < count; ++i) {
        testing::WindowEntrySpec spec;
        spec.bounds = Rect((i % 20) * 90, (i / 20) * 70, 400, 300);
        spec.ownerPID = 1000 + i % 40;
        spec.number = static_cast<quint32>(i + 1);
        spec.title = QStringLiteral("Window %1").arg(i);
        spec.ownerName = QStringLiteral("App");
        entries.append(spec.entry());
    }
    return entries;
}

// What one right-button press costs the pipeline once the list is read: a pass over every entry.
void hitTestOverWindowList(benchmark::State &state) {
    const auto list = std::make_shared<testing::FakeWindowListProvider>(windowList(static_cast<int>(state.range(0))));
    const WindowListHitTestProvider provider(17, {0}, list, [](Point p) { return p; },
                                             &WindowListHitTestProvider::firstWindow,
                                             std::make_shared<NullBundleIdentifierProvider>(), {});
    for (auto _ : state) {
        // With 50 windows the lowest row ends at 440, so none holds this point. With 500, the
        // first in list order that does is window 66, which spans 540 to 940 across and 210 to 510
        // down.
        benchmark::DoNotOptimize(provider.hitTest({900, 500}));
    }
}
BENCHMARK(hitTestOverWindowList)->Arg(50)->Arg(500);

// Title numbers run from 0 to 6 and repeat, while the width bound grows by 10 per rule. Rule 10
// asks for title number 3 and a width of at least 100.
QList<WindowRule> rules(int count) {
    QList<WindowRule> result;
    for (int i = 0; i < count; ++i) {
        const QList<WindowRuleCondition> conditions{
            {QUuid::createUuid(), WindowRuleField::appBundleIdentifierContains, QStringLiteral("mozilla")},
            {QUuid::createUuid(), WindowRuleField::titleBeginsWith, QStringLiteral("Résumé %1").arg(i % 7)},
            {QUuid::createUuid(), WindowRuleField::width, QStringLiteral(">= %1").arg(i * 10)},
        };
        result.append(WindowRule(QUuid::createUuid(), QStringLiteral("rule"), WindowRuleTrigger::custom({}), conditions,
                                 std::nullopt, WindowRuleAction::minimizeFocused(), std::nullopt, true, i % 5));
    }
    return result;
}

void matchRules(benchmark::State &state) {
    const auto all = rules(static_cast<int>(state.range(0)));
    WindowRuleContext context;
    context.frontmostApplication = WindowFrontmostApplicationInfo{1, QStringLiteral("org.mozilla.firefox"), {}};
    // The title lacks the accents that the rules' titles carry. Of 20 rules, 3, 10 and 17 ask for
    // number 3, and their bounds of 30, 100 and 170 all lie below this width of 900.
    context.focusedSnapshot =
        WindowSnapshot{1, 2u, {}, {}, QStringLiteral("Resume 3 - Firefox"), Rect(0, 0, 900, 700), 0};
    const WindowRuleEngine engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.matchingRules(all, context));
    }
}
BENCHMARK(matchRules)->Arg(20)->Arg(200);

void decodeRuleFile(benchmark::State &state) {
    const QByteArray file = json::prettySorted(
        json::array(rules(static_cast<int>(state.range(0))), [](const WindowRule &rule) { return rule.toJson(); }));
    for (auto _ : state) {
        // Parsing the text and turning it into rules are timed together; writing the file is not.
        benchmark::DoNotOptimize(json::readArray<WindowRule>(json::parse(file), {}));
    }
    // The total is the file size times the passes made, so the report can give bytes of rule text
    // per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size());
}
BENCHMARK(decodeRuleFile)->Arg(200);

} // namespace
