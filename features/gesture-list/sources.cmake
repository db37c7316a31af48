# The gesture list of the selected scope with its rows, menus and onboarding card, and the import confirmation
# sheet that every import host presents.
set(gesture_list_dir "${CMAKE_CURRENT_LIST_DIR}")
target_sources(SorvelFeatures PRIVATE
    ${gesture_list_dir}/include/features/gesture-list/binding.h
    ${gesture_list_dir}/include/features/gesture-list/gesture_import_confirmation_model.h
    ${gesture_list_dir}/include/features/gesture-list/gesture_import_confirmation_presenter.h
    ${gesture_list_dir}/include/features/gesture-list/gesture_import_confirmation_sheet.h
    ${gesture_list_dir}/include/features/gesture-list/gesture_import_summary.h
    ${gesture_list_dir}/include/features/gesture-list/gesture_import_change_list.h
    ${gesture_list_dir}/include/features/gesture-list/import_confirmation_state.h
    ${gesture_list_dir}/src/gesture_import_confirmation_model.cpp
    ${gesture_list_dir}/src/gesture_import_confirmation_presenter.cpp
    ${gesture_list_dir}/src/gesture_import_confirmation_sheet.cpp
    ${gesture_list_dir}/src/gesture_import_summary.cpp
    ${gesture_list_dir}/src/import_confirmation_state.cpp
    ${gesture_list_dir}/include/features/gesture-list/gesture_list_context_command.h
    ${gesture_list_dir}/include/features/gesture-list/gestures_list_view_model.h
    ${gesture_list_dir}/src/gesture_list_context_command.cpp
    ${gesture_list_dir}/src/gesture_import_change_list.cpp
    ${gesture_list_dir}/src/gestures_list_view_model.cpp
    ${gesture_list_dir}/include/features/gesture-list/gestures_onboarding_status.h
    ${gesture_list_dir}/include/features/gesture-list/gestures_list_pane_model.h
    ${gesture_list_dir}/src/gestures_list_pane_model.cpp
    ${gesture_list_dir}/include/features/gesture-list/gestures_list_row.h
    ${gesture_list_dir}/include/features/gesture-list/gestures_list_view.h
    ${gesture_list_dir}/include/features/gesture-list/gestures_onboarding_card.h
    ${gesture_list_dir}/include/features/gesture-list/gestures_list_pane.h
    ${gesture_list_dir}/src/gestures_list_row.cpp
    ${gesture_list_dir}/src/gestures_list_view.cpp
    ${gesture_list_dir}/src/gestures_onboarding_card.cpp
    ${gesture_list_dir}/src/gestures_list_pane.cpp
)
target_include_directories(SorvelFeatures PUBLIC ${gesture_list_dir}/include)

sorvel_add_string_tables(SorvelFeatures FILES
    gesture-list/strings/Gestures.json
    gesture-list/strings/Localizable.json
    gesture-list/strings/Onboarding.json
    gesture-list/strings/Shared.json
)

# Test helpers of the gesture list: small previews and a text lookup that shows which keys were asked for.
add_library(SorvelGestureListTesting INTERFACE)
target_include_directories(SorvelGestureListTesting INTERFACE ${gesture_list_dir}/testing/include)
target_link_libraries(SorvelGestureListTesting INTERFACE SorvelFeatures)

if(SORVEL_BUILD_TESTS)
    sorvel_add_unit_test(NAME features_gesture_list_tests
        SOURCES
            ${gesture_list_dir}/tests/gesture_import_summary_test.cpp
            ${gesture_list_dir}/tests/gesture_import_confirmation_test.cpp
            ${gesture_list_dir}/tests/gestures_list_view_model_test.cpp
            ${gesture_list_dir}/tests/gestures_list_pane_model_test.cpp
            ${gesture_list_dir}/tests/gestures_list_pane_test.cpp
            ${gesture_list_dir}/tests/gestures_list_row_test.cpp
            ${gesture_list_dir}/tests/gestures_onboarding_card_test.cpp
        LIBRARIES SorvelFeatures SorvelFeaturesTesting SorvelGestureListTesting PellumUITesting Qt6::Test
        GUI)
endif()
