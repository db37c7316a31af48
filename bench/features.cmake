# Screens: pasting copied actions at the bound (read, checked and appended on the GUI thread).
sorvel_add_benchmark(NAME features_benchmarks
    SOURCES
        features/action_paste_benchmark.cpp
    LIBRARIES SorvelFeatures)

# Screens at the store's bounds: what one edit and a start-up cost the GUI thread with every application shown.
add_executable(features_screen_benchmarks
    offscreen_benchmark_main.cpp
    features/sidebar_at_bounds_benchmark.cpp
    features/gesture_list_at_bounds_benchmark.cpp)
target_link_libraries(features_screen_benchmarks PRIVATE
    SorvelFeatures SorvelFeaturesTesting SorvelGestureListTesting PellumUITesting benchmark::benchmark)
target_include_directories(features_screen_benchmarks PRIVATE
    ${PROJECT_SOURCE_DIR}/features/sidebar/tests ${PROJECT_SOURCE_DIR}/features/sidebar/testing/include)
set_property(GLOBAL APPEND PROPERTY SORVEL_BENCHMARKS features_screen_benchmarks)
