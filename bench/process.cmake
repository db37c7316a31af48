# Whole-process benchmark: bench/process/run.sh drives the release program on a private desktop; this helper does
# the few things xdotool cannot (see its header).
add_executable(sorvel_process_probe process/process_probe.cpp)
target_link_libraries(sorvel_process_probe PRIVATE X11::X11)
set_property(GLOBAL APPEND PROPERTY SORVEL_BENCHMARKS sorvel_process_probe)
# Kept out of bench/, where scripts/run-benchmarks.sh runs every executable as a Google Benchmark.
set_target_properties(sorvel_process_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)
