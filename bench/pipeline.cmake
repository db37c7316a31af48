# Recognition pipeline: the time from a right-button event read off the X connection to the disposition sent back.
sorvel_add_benchmark(NAME pipeline_benchmarks
    SOURCES
        pipeline/press_disposition_benchmark.cpp
    LIBRARIES SorvelPipeline SorvelPipelineTesting X11::X11 Qt6::Core)
target_include_directories(pipeline_benchmarks PRIVATE ${CMAKE_SOURCE_DIR}/app/pipeline/x11)
