# Whole-process benchmark: bench/process/run.sh drives the release program on a private desktop; this helper does
# the few things xdotool cannot (see its header).
add_executable(sorvel_process_probe process/process_probe.cpp)
target_link_libraries(sorvel_process_probe PRIVATE X11::X11 X11::Xi)
set_property(GLOBAL APPEND PROPERTY SORVEL_BENCHMARKS sorvel_process_probe)
# Kept out of bench/, where scripts/run-benchmarks.sh runs every executable as a Google Benchmark.
set_target_properties(sorvel_process_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)

# The floor the whole-process benchmark sets the program beside: a minimal grab-read-post client.
add_executable(sorvel_floor_gesture process/floor_gesture.cpp)
target_link_libraries(sorvel_floor_gesture PRIVATE X11::X11 X11::Xtst)
set_property(GLOBAL APPEND PROPERTY SORVEL_BENCHMARKS sorvel_floor_gesture)
set_target_properties(sorvel_floor_gesture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)
