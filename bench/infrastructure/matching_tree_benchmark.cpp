#include "store_fixture.h"

#include "sorvel/infrastructure/gesture_matching_tree_builder.h"

#include <benchmark/benchmark.h>

namespace {

// The tree is built afresh at every stroke start, inside the event callback: target under 100 µs for 1,000 stored
// gestures.
void buildMatchingTreeFromStore(benchmark::State &state) {
    const int total = static_cast<int>(state.range(0));
    sorvel::bench::StoreFixture fixture(total / 4, total - total / 4);
    const sorvel::GestureMatchingTreeBuilder builder(fixture.gestures, fixture.apps);
    const std::optional<QString> app = sorvel::bench::StoreFixture::appBundleIdentifier();
    for (auto _ : state) {
        auto tree = builder.buildTree(app);
        benchmark::DoNotOptimize(tree);
    }
    state.counters["gestures"] = static_cast<double>(fixture.gestures->allGestures().size());
}
BENCHMARK(buildMatchingTreeFromStore)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace
