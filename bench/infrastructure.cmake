# Stores and import/export: previewing a large export, previewing and applying a document at the import bounds,
# pasting actions at the bound, and building the matching tree from a store of
# 1,000 gestures (it runs inside the event callback at every stroke start).
sorvel_add_benchmark(NAME infrastructure_benchmarks
    SOURCES
        infrastructure/import_preview_benchmark.cpp
        infrastructure/matching_tree_benchmark.cpp
        infrastructure/store_fixture.cpp
    LIBRARIES SorvelInfrastructure SorvelInfrastructureTesting)
