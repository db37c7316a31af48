# String tables: the texts shown to the user, looked up by key and table ("Settings", "Shared", "Gestures",
# "Localizable", "Support", "Onboarding", ...).
#
#   sorvel_add_string_tables(<target> FILES <folder>/strings/<Table>.json ...)
#
# Each file is a flat JSON object of key -> English text, named after its table. Any library may ship texts for
# any table; they are compiled in as Qt resources under :/strings/<Table>/<target>-<Table>.json, and the
# localizer merges every file found under :/strings/<Table>/ (translations sit beside them as
# <Table>.<language>.json and land under :/strings/<Table>/<language>/).
function(sorvel_add_string_tables target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    foreach(file ${ARG_FILES})
        get_filename_component(name "${file}" NAME_WE)
        get_filename_component(full_name "${file}" NAME)
        string(REGEX MATCH "^[^.]+\\.([^.]+)\\.json$" has_language "${full_name}")
        if(has_language)
            set(language "${CMAKE_MATCH_1}")
            set(prefix "/strings/${name}/${language}")
        else()
            set(prefix "/strings/${name}")
        endif()
        string(MAKE_C_IDENTIFIER "${target}_${full_name}" resource_name)
        qt_add_resources(${target} "${resource_name}"
            PREFIX "${prefix}"
            BASE "${CMAKE_CURRENT_SOURCE_DIR}"
            FILES "${file}")
    endforeach()
endfunction()
