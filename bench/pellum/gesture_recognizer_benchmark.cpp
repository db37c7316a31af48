#include "gesture_patterns.h"

#include "foundation/manual_scheduler.h"

#include "pellum/gesture_recognizer.h"
#include "pellum/testing/scripted_event_source.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pellum;

constexpr int strokeSamples = 1000;

// A press, 1000 drags drawing the six segments of the stroke pattern two points per sample, and the release.
std::vector<GestureInputEvent> strokeEvents() {
    std::vector<GestureInputEvent> events{{GestureInputEvent::Kind::rightMouseDown(), {500, 500}, {}}};
    const auto pattern = pellum::bench::strokePattern();
    GesturePoint point{500, 500};
    const int perSegment = strokeSamples / static_cast<int>(pattern.size());
    for (int sample = 0; sample < strokeSamples; ++sample) {
        const auto step = unitVector(pattern[std::min<int>(sample / perSegment, pattern.size() - 1)]);
        point = {point.x + 2 * step.dx, point.y + 2 * step.dy};
        events.push_back({GestureInputEvent::Kind::rightMouseDragged(), point, {}});
    }
    events.push_back({GestureInputEvent::Kind::rightMouseUp(), point, {}});
    return events;
}

// The cost of the event callback per event while a stroke walks a tree of `range(0)` patterns and ends on a match.
// With `range(1)` set, an observer follows the recogniser and every event is its own turn of the event loop, as
// with the overlay attached on the desktop.
void handleStrokeEvents(benchmark::State &state) {
    foundation::ManualScheduler scheduler;
    auto source = std::make_shared<pellum::testing::ScriptedEventSource>();

    GestureDirectionTree<QUuid> built;
    const auto patterns = pellum::bench::patterns(static_cast<int>(state.range(0)));
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        built.add(patterns[k], QUuid::createUuidV5(QUuid(), QString::number(k)));
    }
    const auto tree = std::make_shared<const GestureDirectionTree<QUuid>>(std::move(built));

    int matches = 0;
    GestureRecognizerConfiguration<QUuid> configuration([] { return true; }, [] { return true; });
    configuration.autoStartEnabled = false;
    configuration.callbacks.onGestureMatched = [&](const QUuid &) { ++matches; };
    GestureRecognizer<QUuid> recognizer(
        scheduler, source, [tree](const BundleIdentifier &) { return tree; }, configuration);
    recognizer.start();

    const bool observed = state.range(1) != 0;
    int deliveries = 0;
    GestureObservationToken token;
    if (observed) {
        token = recognizer.observe([&](const GestureRecognizerState &) { ++deliveries; });
    }

    const auto events = strokeEvents();
    for (auto _ : state) {
        for (const auto &event : events) {
            benchmark::DoNotOptimize(source->send(event));
            if (observed) {
                scheduler.runPending();
            }
        }
    }
    if (matches != static_cast<int>(state.iterations())) {
        state.SkipWithError("the stroke did not end on its pattern");
    }
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(events.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}
BENCHMARK(handleStrokeEvents)
    ->ArgsProduct({{1000}, {0, 1}})
    ->ArgNames({"patterns", "observed"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace
