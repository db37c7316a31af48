sorvel_add_benchmark(NAME ordane_benchmarks
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ordane/action_benchmarks.cpp
    LIBRARIES OrdaneCore)
