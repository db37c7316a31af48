# The settings window: its categories and navigator, the root with its sidebar, and the general, gestures,
# appearance and support pages.
set(settings_dir "${CMAKE_CURRENT_LIST_DIR}")
target_sources(SorvelFeatures PRIVATE
    ${settings_dir}/include/features/settings/appearance_settings_model.h
    ${settings_dir}/include/features/settings/general_settings_model.h
    ${settings_dir}/include/features/settings/gesture_settings_model.h
    ${settings_dir}/include/features/settings/settings_form.h
    ${settings_dir}/include/features/settings/settings_navigator.h
    ${settings_dir}/include/features/settings/settings_pages.h
    ${settings_dir}/include/features/settings/settings_root_view.h
    ${settings_dir}/include/features/settings/settings_root_view_model.h
    ${settings_dir}/include/features/settings/support_settings_model.h
    ${settings_dir}/src/appearance_settings_model.cpp
    ${settings_dir}/src/appearance_settings_section.cpp
    ${settings_dir}/src/general_settings_model.cpp
    ${settings_dir}/src/general_settings_page.cpp
    ${settings_dir}/src/gesture_settings_model.cpp
    ${settings_dir}/src/gesture_settings_page.cpp
    ${settings_dir}/src/login_item_service.cpp
    ${settings_dir}/src/settings_category.cpp
    ${settings_dir}/src/settings_form.cpp
    ${settings_dir}/src/settings_root_view_model.cpp
    ${settings_dir}/src/settings_root_view.cpp
    ${settings_dir}/src/support_settings_model.cpp
    ${settings_dir}/src/support_settings_view.cpp
)
target_include_directories(SorvelFeatures PUBLIC ${settings_dir}/include)

sorvel_add_string_tables(SorvelFeatures FILES
    settings/strings/Settings.json
    settings/strings/Support.json
    settings/strings/Gestures.json
)

if(SORVEL_BUILD_TESTS)
    sorvel_add_unit_test(NAME features_settings_tests
        SOURCES
            ${settings_dir}/tests/settings_navigator_test.cpp
            ${settings_dir}/tests/settings_models_test.cpp
            ${settings_dir}/tests/login_item_service_test.cpp
            ${settings_dir}/tests/settings_root_view_test.cpp
        LIBRARIES SorvelFeatures SorvelFeaturesTesting SorvelRuntimeTesting PellumUITesting SorvelCoreTesting
        GUI)
    target_include_directories(features_settings_tests PRIVATE ${settings_dir}/testing/include)
endif()
