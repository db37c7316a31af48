#include "gesture_patterns.h"

#include "pellum/gesture_direction_tree.h"

#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// A session's tree is built fresh from the stores at every stroke start, inside the event callback.
void buildTreeOfPatterns(benchmark::State &state) {
    const auto patterns = pellum::bench::patterns(static_cast<int>(state.range(0)));
    std::vector<QUuid> ids;
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        ids.push_back(QUuid::createUuidV5(QUuid(), QString::number(k)));
    }
    for (auto _ : state) {
        pellum::GestureDirectionTree<QUuid> tree;
        for (std::size_t k = 0; k < patterns.size(); ++k) {
            tree.add(patterns[k], ids[k]);
        }
        benchmark::DoNotOptimize(tree);
    }
    state.counters["patterns"] = static_cast<double>(patterns.size());
}
BENCHMARK(buildTreeOfPatterns)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace
