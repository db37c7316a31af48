#include <benchmark/benchmark.h>

#include <QApplication>

// For benchmarks of windows and screens: they need an application object, and are drawn off screen.
int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
