# Reading the installed applications again: what a catalogue refresh costs off the GUI thread, on this machine's own
# applications folders and on a folder of 1,000 entries (a desktop with many packages).
sorvel_add_benchmark(NAME desktopentries_benchmarks
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktopentries/catalog_benchmark.cpp
    LIBRARIES SorvelDesktopEntries)
