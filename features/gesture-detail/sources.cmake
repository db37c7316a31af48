# The gesture detail pane and view with their action operations and toast (detail/), and the gesture editor sheet
# with its form and pattern recording (editor/).
set(gesture_detail_dir "${CMAKE_CURRENT_LIST_DIR}")
target_sources(SorvelFeatures PRIVATE
    ${gesture_detail_dir}/editor/include/features/gesture_detail/editor_section_card.h
    ${gesture_detail_dir}/editor/include/features/gesture_detail/gesture_editor_services.h
    ${gesture_detail_dir}/editor/include/features/gesture_detail/gesture_pattern_editor_section.h
    ${gesture_detail_dir}/editor/include/features/gesture_detail/gestures_editor_mode.h
    ${gesture_detail_dir}/editor/include/features/gesture_detail/gestures_editor_view.h
    ${gesture_detail_dir}/editor/include/features/gesture_detail/gestures_editor_view_model.h
    ${gesture_detail_dir}/editor/include/features/gesture_detail/gestures_form_view.h
    ${gesture_detail_dir}/editor/src/editor_section_card.cpp
    ${gesture_detail_dir}/editor/src/gesture_pattern_editor_section.cpp
    ${gesture_detail_dir}/editor/src/gestures_editor_mode.cpp
    ${gesture_detail_dir}/editor/src/gestures_editor_view.cpp
    ${gesture_detail_dir}/editor/src/gestures_editor_view_model.cpp
    ${gesture_detail_dir}/editor/src/gestures_form_view.cpp
    ${gesture_detail_dir}/detail/include/features/gesture_detail/action_clipboard.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/action_pasteboard.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/action_toast.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/gesture_detail_services.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/gestures_detail_operations.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/gestures_detail_pane.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/gestures_detail_pane_model.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/gestures_detail_view.h
    ${gesture_detail_dir}/detail/include/features/gesture_detail/gestures_detail_view_model.h
    ${gesture_detail_dir}/detail/src/action_clipboard.cpp
    ${gesture_detail_dir}/detail/src/action_pasteboard.cpp
    ${gesture_detail_dir}/detail/src/action_toast.cpp
    ${gesture_detail_dir}/detail/src/gestures_detail_operations.cpp
    ${gesture_detail_dir}/detail/src/gestures_detail_pane.cpp
    ${gesture_detail_dir}/detail/src/gestures_detail_pane_model.cpp
    ${gesture_detail_dir}/detail/src/gestures_detail_view.cpp
    ${gesture_detail_dir}/detail/src/gestures_detail_view_model.cpp
)
target_include_directories(SorvelFeatures PUBLIC
    ${gesture_detail_dir}/editor/include
    ${gesture_detail_dir}/detail/include
)

sorvel_add_string_tables(SorvelFeatures FILES
    gesture-detail/strings/Gestures.json
    gesture-detail/strings/Localizable.json
    gesture-detail/strings/Shared.json
)

if(SORVEL_BUILD_TESTS)
    # Key presses reach the sheets through QTest, so that shortcuts are tried as on the desktop.
    find_package(Qt6 REQUIRED COMPONENTS Test)
    sorvel_add_unit_test(NAME features_gesture_detail_tests
        SOURCES
            ${gesture_detail_dir}/tests/gestures_editor_test.cpp
            ${gesture_detail_dir}/tests/pattern_recording_test.cpp
            ${gesture_detail_dir}/tests/action_clipboard_test.cpp
            ${gesture_detail_dir}/tests/gestures_detail_view_model_test.cpp
            ${gesture_detail_dir}/tests/gestures_detail_operations_test.cpp
            ${gesture_detail_dir}/tests/gestures_detail_pane_test.cpp
        LIBRARIES SorvelFeatures SorvelFeaturesTesting PellumUITesting PellumTesting SorvelRuntimeTesting Qt6::Test
        GUI)
    target_include_directories(features_gesture_detail_tests PRIVATE
        ${gesture_detail_dir}/testing/include
        ${CMAKE_CURRENT_LIST_DIR}/../sidebar/testing/include)

    sorvel_add_x11_test(NAME features_action_paste_live_tests
        SOURCES ${gesture_detail_dir}/tests/action_pasteboard_live_test.cpp
        LIBRARIES SorvelFeatures SorvelX11TestSupport)
endif()
