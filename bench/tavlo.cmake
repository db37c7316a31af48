# Window library: hit testing over a long window list, rule matching and reading a large rule file.
sorvel_add_benchmark(NAME tavlo_benchmarks
    SOURCES tavlo/window_benchmarks.cpp
    LIBRARIES TavloCore TavloCoreTesting)
