# Screens: pasting copied actions at the bound (read, checked and appended on the GUI thread).
sorvel_add_benchmark(NAME features_benchmarks
    SOURCES
        features/action_paste_benchmark.cpp
    LIBRARIES SorvelFeatures)
