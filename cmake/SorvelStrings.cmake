# String tables: the texts shown to the user, looked up by key and table ("Settings", "Shared", "Gestures",
# "Localizable", "Support", "Onboarding", ...).
#
#   sorvel_add_string_tables(<target> FILES <folder>/strings/<Table>.json [<folder>/strings/<Table>.<lang>.json] ...)
#
# Each file is a flat JSON object of key -> text, named after its table; `<Table>.json` holds the English texts,
# `<Table>.<language>.json` a translation. Any library may ship texts for any table: every file is compiled in as
# a Qt resource at :/strings/<Table>/<target>/<path relative to the calling folder>, so no two files clash, and
# the localizer merges every file it finds below :/strings/<Table>/.
function(sorvel_add_string_tables target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    foreach(file ${ARG_FILES})
        get_filename_component(full_name "${file}" NAME)
        string(REGEX REPLACE "\\..*$" "" table "${full_name}")
        string(MAKE_C_IDENTIFIER "${target}_${file}" resource_name)
        qt_add_resources(${target} "${resource_name}"
            PREFIX "/strings/${table}/${target}"
            BASE "${CMAKE_CURRENT_SOURCE_DIR}"
            FILES "${file}")
    endforeach()
endfunction()
