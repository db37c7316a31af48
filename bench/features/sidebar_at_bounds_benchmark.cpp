#include "features/sidebar/application_sidebar_view.h"

#include "sidebar_test_fixture.h"

#include "sorvel/core/app_configuration.h"

#include <benchmark/benchmark.h>

#include <QListWidget>

namespace {

using namespace sorvel;
using namespace sorvel::features;

QList<AppInfo> manyApps(qsizetype count) {
    QList<AppInfo> apps;
    for (qsizetype index = 0; index < count; ++index) {
        apps.append(testing::makeApp(QStringLiteral("org.example.app%1").arg(index),
                                     QStringLiteral("Application %1").arg(index)));
    }
    return apps;
}

// One edit of one application (its gestures switched off and on) while the sidebar shows every application the
// store may hold: what the GUI thread spends before the next frame. A person notices anything above ~50 ms.
void sidebarFollowsOneEditAtTheBound(benchmark::State &state) {
    testing::SidebarFixture fixture;
    const auto apps = manyApps(state.range(0));
    for (const auto &app : apps) {
        fixture.apps->add(app);
    }
    ApplicationSidebarView view(fixture.services, fixture.selection.binding());
    view.resize(260, 700);
    view.show();
    bool enabled = false;
    for (auto _ : state) {
        fixture.apps->setEnabled(enabled, apps.at(apps.size() / 2));
        enabled = !enabled;
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(view.list()->count());
}
BENCHMARK(sidebarFollowsOneEditAtTheBound)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The sidebar built for a store at the bound, as at start-up.
void sidebarBuiltAtTheBound(benchmark::State &state) {
    testing::SidebarFixture fixture;
    for (const auto &app : manyApps(state.range(0))) {
        fixture.apps->add(app);
    }
    for (auto _ : state) {
        ApplicationSidebarView view(fixture.services, fixture.selection.binding());
        benchmark::DoNotOptimize(view.list()->count());
    }
}
BENCHMARK(sidebarBuiltAtTheBound)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
