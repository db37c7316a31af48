# Test helpers.
#
#   sorvel_add_unit_test(NAME <target> SOURCES ... LIBRARIES ... [GUI])
#       A GoogleTest executable, run by ctest as one test: all its cases in one process, as starting a process per
#       case would cost more than most cases do. Unit tests need no display: GUI tests run on Qt's offscreen
#       platform. Label: unit.
#
#   sorvel_add_unit_test_run(NAME <test name> TARGET <target> [ENVIRONMENT VAR=value ...])
#       Runs a unit test executable once more as another test, for example with another environment.
#
#   sorvel_add_x11_test(NAME <target> SOURCES ... LIBRARIES ... [SCALED] [FRACTIONAL]
#                       [WINDOW_MANAGERS <wm> ...])
#       A GoogleTest executable that talks to a real X server (DISPLAY must be set). Label: x11.
#       scripts/run-x11-tests.sh starts Xvfb and openbox for these, and sets SORVEL_TEST_WM to the window manager's
#       name. WINDOW_MANAGERS runs the suite once more under each named window manager (i3, xfwm4, fluxbox, mutter), as
#       <target>_under_<wm> with the label wm-<wm>: the script runs that label on a desktop of its own with that
#       window manager. A case that needs one window manager's behaviour asks SORVEL_TEST_WM and skips elsewhere.
#
# Both define SORVEL_TEST_ARTIFACTS_DIR: a folder in the build tree, one per test executable, where tests write what a
# person may want to look at (rendered views, screenshots). Tests never write into the current folder.
include(GoogleTest)

function(sorvel_define_test_artifacts_dir target)
    target_compile_definitions(${target} PRIVATE
        SORVEL_TEST_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/test-artifacts/${target}")
endfunction()

function(sorvel_add_unit_test)
    cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    if(ARG_GUI)
        set(main SorvelTestMainGui)
    else()
        set(main SorvelTestMainCore)
    endif()
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} ${main} GTest::gtest GTest::gmock)
    sorvel_define_test_artifacts_dir(${ARG_NAME})
    sorvel_add_unit_test_run(NAME ${ARG_NAME} TARGET ${ARG_NAME})
endfunction()

function(sorvel_add_unit_test_run)
    cmake_parse_arguments(ARG "" "NAME;TARGET" "ENVIRONMENT" ${ARGN})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_TARGET})
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS unit TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
    if(NOT ARG_ENVIRONMENT)
        set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()

# SCALED suites (those that draw, capture or place) are registered a second time, as <name>_at_200_percent with the
# label hidpi alone: scripts/run-x11-tests.sh runs that label on a desktop set to 200 %, and the test main checks
# that Qt really sees that scale there. FRACTIONAL suites are registered once more, as <name>_at_150_percent with the
# label fractional-scale alone: the script runs that label on the unscaled desktop with Qt told to draw at 150 %, where
# every conversion between device pixels and units has to round. FRACTIONAL_FILTER <gtest filter> registers only
# those cases so, to keep the pass short.
function(sorvel_add_x11_test)
    cmake_parse_arguments(ARG "SCALED;FRACTIONAL" "NAME;FRACTIONAL_FILTER" "SOURCES;LIBRARIES;WINDOW_MANAGERS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} SorvelTestMainX11 GTest::gtest GTest::gmock)
    sorvel_define_test_artifacts_dir(${ARG_NAME})
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS x11 TIMEOUT 300 RUN_SERIAL TRUE)
    if(ARG_SCALED)
        add_test(NAME ${ARG_NAME}_at_200_percent COMMAND ${ARG_NAME})
        set_tests_properties(${ARG_NAME}_at_200_percent PROPERTIES LABELS hidpi TIMEOUT 300 RUN_SERIAL TRUE
            ENVIRONMENT "SORVEL_TEST_EXPECTED_SCALE=2")
    endif()
    if(ARG_FRACTIONAL OR ARG_FRACTIONAL_FILTER)
        set(filter)
        if(ARG_FRACTIONAL_FILTER)
            set(filter --gtest_filter=${ARG_FRACTIONAL_FILTER})
        endif()
        add_test(NAME ${ARG_NAME}_at_150_percent COMMAND ${ARG_NAME} ${filter})
        set_tests_properties(${ARG_NAME}_at_150_percent PROPERTIES LABELS fractional-scale TIMEOUT 300 RUN_SERIAL TRUE
            ENVIRONMENT "QT_SCALE_FACTOR=1.5;SORVEL_TEST_EXPECTED_SCALE=1.5")
    endif()
    foreach(wm IN LISTS ARG_WINDOW_MANAGERS)
        add_test(NAME ${ARG_NAME}_under_${wm} COMMAND ${ARG_NAME})
        set_tests_properties(${ARG_NAME}_under_${wm} PROPERTIES LABELS wm-${wm} TIMEOUT 300 RUN_SERIAL TRUE)
    endforeach()
endfunction()
