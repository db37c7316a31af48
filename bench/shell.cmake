# The whole program in one process at the store's bounds: a file import of a thousand applications through the main
# window, and start-up to the main window with everything the bounds allow stored.
add_executable(shell_benchmarks
    offscreen_benchmark_main.cpp
    shell/program_at_bounds.cpp
    shell/import_at_bounds_benchmark.cpp
    shell/startup_at_bounds_benchmark.cpp)
target_link_libraries(shell_benchmarks PRIVATE
    SorvelShell SorvelShellTesting SorvelFeaturesTesting SorvelUITesting benchmark::benchmark)
set_property(GLOBAL APPEND PROPERTY SORVEL_BENCHMARKS shell_benchmarks)
