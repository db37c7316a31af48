#include "features/gesture-list/gestures_list_pane.h"
#include "features/gesture-list/gestures_list_view.h"
#include "features/gesture-list/testing/gesture_list_doubles.h"
#include "features/services/localizer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using namespace sorvel;
using namespace sorvel::features;
using namespace sorvel::features::testing;
using pellum::GestureDirection;

// A pattern of its own for every index: the store refuses two gestures of one scope with the same pattern.
GesturePattern patternFor(int index) {
    GesturePattern pattern;
    do {
        pattern.append(static_cast<GestureDirection>(index % 8));
        index /= 8;
    } while (index > 0);
    return pattern;
}

// The gesture list pane over stores holding `count` global gestures, shown.
struct GestureListAtTheBound : GestureListDoubles {
    explicit GestureListAtTheBound(int count) {
        QList<GestureInfo> all;
        for (int index = 0; index < count; ++index) {
            all.append(GestureInfo::make(QStringLiteral("Gesture %1").arg(index), patternFor(index), {},
                                         GestureScope::global()));
        }
        gesturesStore->addAll(all);
        pane = std::make_unique<GesturesListPane>(
            paneServices(english), selectionState.binding(),
            GesturesListPane::SelectedGestureBinding{Binding<std::optional<QUuid>>::over(selectedGesture), {}});
        pane->resize(460, 640);
        pane->show();
        QCoreApplication::processEvents();
    }

    LocalizedStringLookup english{std::make_shared<StringTables>(StringTables::load()),
                                  [] { return QStringList{QStringLiteral("en")}; }};
    SidebarSelectionState selectionState{SidebarSelection::global()};
    std::optional<QUuid> selectedGesture;
    std::unique_ptr<GesturesListPane> pane;
};

// One gesture renamed while the list shows every gesture the store may hold: what the GUI thread spends before
// the next frame. A person notices anything above ~50 ms.
void gestureListFollowsOneEditAtTheBound(benchmark::State &state) {
    GestureListAtTheBound screen(static_cast<int>(state.range(0)));
    auto edited = screen.gesturesStore->allGestures().at(static_cast<qsizetype>(state.range(0) / 2));
    int round = 0;
    for (auto _ : state) {
        edited.name = QStringLiteral("Renamed %1").arg(++round);
        screen.gesturesStore->update(edited);
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(screen.pane->listView()->items()->rowCount());
}
BENCHMARK(gestureListFollowsOneEditAtTheBound)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pane built and shown over a store at the bound, as at start-up.
void gestureListBuiltAtTheBound(benchmark::State &state) {
    for (auto _ : state) {
        GestureListAtTheBound screen(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(screen.pane->listView()->items()->rowCount());
    }
}
BENCHMARK(gestureListBuiltAtTheBound)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
