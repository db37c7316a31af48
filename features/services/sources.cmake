# The services every screen uses: boxes over the stores, the localizer over the string tables, file panels, the
# environment values and the import/export alert.
set(services_dir "${CMAKE_CURRENT_LIST_DIR}")
target_sources(SorvelFeatures PRIVATE
    ${services_dir}/include/features/services/gestures_store_box.h
    ${services_dir}/include/features/services/registered_apps_store_box.h
    ${services_dir}/include/features/services/running_apps_store_box.h
    ${services_dir}/include/features/services/system_permissions_store_box.h
    ${services_dir}/include/features/services/modifier_icon_strip.h
    ${services_dir}/include/features/services/open_panel_provider.h
    ${services_dir}/include/features/services/application_list_panel.h
    ${services_dir}/include/features/services/label_elision.h
    ${services_dir}/include/features/services/plain_message_box.h
    ${services_dir}/src/application_list_panel.cpp
    ${services_dir}/src/content_type.cpp
    ${services_dir}/src/label_elision.cpp
    ${services_dir}/src/environment_values.cpp
    ${services_dir}/src/file_dialog_panel_providers.cpp
    ${services_dir}/src/gestures_store_box.cpp
    ${services_dir}/src/localizer.cpp
    ${services_dir}/src/modifier_icon_strip.cpp
    ${services_dir}/src/plain_message_box.cpp
    ${services_dir}/src/registered_apps_store_box.cpp
    ${services_dir}/src/running_apps_store_box.cpp
    ${services_dir}/src/string_tables.cpp
    ${services_dir}/src/system_permissions_store_box.cpp
)
target_include_directories(SorvelFeatures PUBLIC ${services_dir}/include)

sorvel_add_string_tables(SorvelFeatures FILES
    services/strings/Localizable.json
    services/strings/Shared.json
)

# Doubles of the stores and panels, shared by the tests of every screen.
add_library(SorvelFeaturesTesting INTERFACE)
target_include_directories(SorvelFeaturesTesting INTERFACE ${services_dir}/testing/include)
target_link_libraries(SorvelFeaturesTesting INTERFACE SorvelFeatures)

if(SORVEL_BUILD_TESTS)
    sorvel_add_unit_test(NAME features_services_tests
        SOURCES
            ${services_dir}/tests/store_boxes_test.cpp
            ${services_dir}/tests/localizer_test.cpp
            ${services_dir}/tests/panel_providers_test.cpp
            ${services_dir}/tests/environment_values_test.cpp
            ${services_dir}/tests/modifier_icon_strip_test.cpp
            ${services_dir}/tests/plain_message_box_test.cpp
            ${services_dir}/tests/label_elision_test.cpp
            ${services_dir}/tests/shown_key_names_test.cpp
            ${services_dir}/tests/shown_menu_paths_test.cpp
            ${services_dir}/tests/application_list_panel_test.cpp
            ${services_dir}/tests/rich_text_findings_test.cpp
        LIBRARIES SorvelFeatures SorvelFeaturesTesting Qt6::Test
        GUI)
    target_compile_definitions(features_services_tests PRIVATE SORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # The message boxes again on a screen at twice the scale, where the screen has half as many points.
    sorvel_add_unit_test_run(NAME features_services_tests@2x TARGET features_services_tests
        ENVIRONMENT "QT_SCALE_FACTOR=2" "GTEST_FILTER=PlainMessageBoxTest.*")
endif()
