# Whole-process benchmark: bench/process/run.sh drives the release program on a private desktop. Its helper programs
# are kept out of bench/, where scripts/run-benchmarks.sh runs every executable as a Google Benchmark.
# The right-button grab and the key posting the helpers share.
add_library(sorvel_floor_grab STATIC process/floor_grab.cpp)
target_link_libraries(sorvel_floor_grab PUBLIC X11::X11 X11::Xtst)

# The probe does the few things xdotool cannot (see its header).
add_executable(sorvel_process_probe process/process_probe.cpp process/reply_counter.cpp)
target_link_libraries(sorvel_process_probe PRIVATE sorvel_floor_grab X11::Xi)

# The floors the program is set beside: a minimal grab-read-post client, in plain Xlib and inside the toolkit's
# event loop, there also drawing the stroke's trail.
add_executable(sorvel_floor_gesture process/floor_gesture.cpp)
target_link_libraries(sorvel_floor_gesture PRIVATE sorvel_floor_grab)
# The toolkit floor draws the stroke's trail on request, as the program's overlay does.
add_executable(sorvel_toolkit_floor_gesture process/toolkit_floor_gesture.cpp process/floor_trail.cpp)
target_link_libraries(sorvel_toolkit_floor_gesture PRIVATE sorvel_floor_grab Qt6::Gui X11::Xext)

foreach(tool sorvel_process_probe sorvel_floor_gesture sorvel_toolkit_floor_gesture)
    set_property(GLOBAL APPEND PROPERTY SORVEL_BENCHMARKS ${tool})
    set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-tools)
endforeach()
