# Window library: hit testing over a long window list, rule matching and reading a large rule file.
sorvel_add_benchmark(NAME tavlo_benchmarks
    SOURCES tavlo/window_benchmarks.cpp
    LIBRARIES TavloCore TavloCoreTesting)

# Reading the live window list, as a press does after windows changed; needs a display with a window manager.
sorvel_add_benchmark(NAME tavlo_window_list_read_benchmarks
    SOURCES tavlo/window_list_read_benchmark.cpp
    LIBRARIES TavloCore X11::X11)
