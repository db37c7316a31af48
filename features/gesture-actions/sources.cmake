# Gesture action editing: the action catalogue shown to the user, the add-action menu, the action list and its
# rows, the pending action, the parameter sheet with its validation and the actions empty state.
set(gesture_actions_dir "${CMAKE_CURRENT_LIST_DIR}")
target_sources(SorvelFeatures PRIVATE
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_add_menu.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_catalog.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_configuration.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_executor_value.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_list.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_list_model.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_parameter_sheet.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_parameter_sheet_model.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_row.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_action_selection.h
    ${gesture_actions_dir}/include/features/gesture_actions/gesture_pending_action.h
    ${gesture_actions_dir}/include/features/gesture_actions/gestures_action_empty_state.h
    ${gesture_actions_dir}/src/action_list_empty_action_group.h
    ${gesture_actions_dir}/src/action_list_empty_action_group.cpp
    ${gesture_actions_dir}/src/gesture_action_add_menu.cpp
    ${gesture_actions_dir}/src/gesture_action_catalog.cpp
    ${gesture_actions_dir}/src/gesture_action_configuration.cpp
    ${gesture_actions_dir}/src/gesture_action_list.cpp
    ${gesture_actions_dir}/src/gesture_action_list_model.cpp
    ${gesture_actions_dir}/src/gesture_action_parameter_sheet.cpp
    ${gesture_actions_dir}/src/gesture_action_parameter_sheet_model.cpp
    ${gesture_actions_dir}/src/gesture_action_row.cpp
    ${gesture_actions_dir}/src/gesture_action_row_delegate.h
    ${gesture_actions_dir}/src/gesture_action_row_delegate.cpp
    ${gesture_actions_dir}/src/gesture_action_selection.cpp
    ${gesture_actions_dir}/src/gesture_pending_action.cpp
    ${gesture_actions_dir}/src/gestures_action_empty_state.cpp
)
target_include_directories(SorvelFeatures PUBLIC ${gesture_actions_dir}/include)

sorvel_add_string_tables(SorvelFeatures FILES
    gesture-actions/strings/Gestures.json
    gesture-actions/strings/Shared.json
    gesture-actions/strings/Localizable.json
)

if(SORVEL_BUILD_TESTS)
    sorvel_add_unit_test(NAME features_gesture_actions_tests
        SOURCES
            ${gesture_actions_dir}/tests/gesture_action_catalog_test.cpp
            ${gesture_actions_dir}/tests/gesture_pending_action_test.cpp
            ${gesture_actions_dir}/tests/gesture_action_selection_test.cpp
            ${gesture_actions_dir}/tests/gesture_action_add_menu_test.cpp
            ${gesture_actions_dir}/tests/gesture_action_list_test.cpp
            ${gesture_actions_dir}/tests/gesture_action_parameter_sheet_fixture.h
            ${gesture_actions_dir}/tests/gesture_action_parameter_sheet_model_test.cpp
            ${gesture_actions_dir}/tests/gesture_action_parameter_sheet_test.cpp
            ${gesture_actions_dir}/tests/gestures_action_empty_state_test.cpp
            ${gesture_actions_dir}/tests/string_tables_test.cpp
        LIBRARIES SorvelFeatures SorvelFeaturesTesting SorvelRuntimeTesting SorvelCoreTesting Qt6::Test
        GUI)
    # The tests reach the private layout helper of the list's empty state through src/.
    target_include_directories(features_gesture_actions_tests PRIVATE
        ${gesture_actions_dir}/testing/include ${gesture_actions_dir}/src)
endif()
