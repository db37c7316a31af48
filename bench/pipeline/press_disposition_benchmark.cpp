#include "pipeline/gesture_event_tap_manager.h"
#include "pipeline/x11/x11_input_event_source.h"

#include "fake_input_event_source.h"
#include "foundation/manual_scheduler.h"
#include "foundation/qt_scheduler.h"
#include "freeze_ledger.h"
#include "pellum/gesture_recognizer.h"
#include "x11_event_translation.h"

#include <QCoreApplication>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <memory>

namespace {

using pellum::GestureRecognizer;
using Tree = pellum::GestureDirectionTree<QUuid>;

// A recogniser as the program configures it, minus the desktop: every policy answers at once.
std::shared_ptr<GestureRecognizer<QUuid>> makeRecognizer(foundation::Scheduler &scheduler,
                                                         std::shared_ptr<pellum::GestureEventCapturing> capture,
                                                         bool gesturesEnabled) {
    auto tree = std::make_shared<Tree>();
    tree->add({pellum::GestureDirection::left}, QUuid::createUuid());
    pellum::GestureRecognizerConfiguration<QUuid> configuration([] { return true; }, [] { return true; });
    configuration.autoStartEnabled = false;
    configuration.policy.isGestureEnabledForActiveApp = [gesturesEnabled](const pellum::BundleIdentifier &) {
        return gesturesEnabled;
    };
    configuration.environment.frontmostBundleIdentifierProvider = [] {
        return pellum::BundleIdentifier(QStringLiteral("org.example.Editor"));
    };
    return std::make_shared<GestureRecognizer<QUuid>>(
        scheduler, std::move(capture), [tree](const pellum::BundleIdentifier &) { return tree; },
        std::move(configuration));
}

XEvent rightButtonEvent(int type, unsigned long time) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.button = Button3;
    event.xbutton.x_root = 640;
    event.xbutton.y_root = 480;
    event.xbutton.time = time;
    return event;
}

// Everything between reading a press and knowing its answer, without a display: the translation at the X11
// boundary, the ledger shared with the watchdog, the tap manager and the recogniser (a kept press, then its
// release, which asks for the click to be given back).
void pressAndReleaseDecided(benchmark::State &state) {
    foundation::ManualScheduler scheduler;
    auto source = std::make_shared<sorvel::testing::FakeInputEventSource>();
    auto manager = std::make_shared<sorvel::GestureEventTapManager>(source);
    auto recognizer = makeRecognizer(scheduler, manager, true);
    recognizer->start();
    const sorvel::X11EventTranslation translation{9, 53};
    sorvel::FreezeLedger ledger;
    unsigned long time = 1;
    for (auto _ : state) {
        const XEvent press = rightButtonEvent(ButtonPress, ++time);
        ledger.claimForHandler(sorvel::FreezeLedger::Device::pointer, time);
        benchmark::DoNotOptimize(source->send(*translation.translate(press)));
        benchmark::DoNotOptimize(source->send(*translation.translate(rightButtonEvent(ButtonRelease, time))));
    }
    state.SetItemsProcessed(2 * state.iterations());
    recognizer->stop();
}
BENCHMARK(pressAndReleaseDecided)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The live path: a press handed to the X11 source as the socket watcher hands it, answered by the recogniser
// (here: the application's gestures are off, so the press is replayed) and the answer written to the server.
void pressAnsweredOnTheDisplay(benchmark::State &state) {
    foundation::QtScheduler scheduler;
    auto source = std::make_shared<sorvel::X11InputEventSource>(scheduler);
    auto manager = std::make_shared<sorvel::GestureEventTapManager>(source);
    auto recognizer = makeRecognizer(scheduler, manager, false);
    recognizer->start();
    if (!recognizer->isEnabled()) {
        state.SkipWithError("no X display with XTEST, or the right button is taken");
        return;
    }
    // Time stamps from the past: the server ignores the answers, the client does all its work.
    unsigned long time = 1;
    for (auto _ : state) {
        XEvent press = rightButtonEvent(ButtonPress, ++time);
        source->processEvent(press);
    }
    state.SetItemsProcessed(state.iterations());
    recognizer->stop();
}
BENCHMARK(pressAnsweredOnTheDisplay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    // The live source watches its connection with a socket notifier, which needs an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
