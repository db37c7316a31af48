# Gesture recognition: the per-event cost of the recogniser and the cost of building a matching tree.
sorvel_add_benchmark(NAME pellum_benchmarks
    SOURCES
        pellum/gesture_patterns.cpp
        pellum/gesture_recognizer_benchmark.cpp
        pellum/gesture_direction_tree_benchmark.cpp
    LIBRARIES Pellum PellumTesting)
