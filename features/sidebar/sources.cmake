# The main window's sidebar: the global scope and the registered applications, their rows and menus, choosing and
# registering applications, deleting them, resetting the global scope, and import and export from the sidebar.
set(sidebar_dir "${CMAKE_CURRENT_LIST_DIR}")
target_sources(SorvelFeatures PRIVATE
    ${sidebar_dir}/include/features/sidebar/sidebar_selection.h
    ${sidebar_dir}/include/features/sidebar/application_sidebar_view_model.h
    ${sidebar_dir}/src/sidebar_selection.cpp
    ${sidebar_dir}/src/application_bundle.cpp
    ${sidebar_dir}/src/application_display_name_resolver.cpp
    ${sidebar_dir}/src/application_selection.cpp
    ${sidebar_dir}/src/application_registration_coordinator.cpp
    ${sidebar_dir}/src/application_sidebar_view_model.cpp
    ${sidebar_dir}/src/application_sidebar_menus.cpp
    ${sidebar_dir}/src/application_sidebar_import_export.cpp
    ${sidebar_dir}/include/features/sidebar/sidebar_rows.h
    ${sidebar_dir}/include/features/sidebar/sidebar_footer_view.h
    ${sidebar_dir}/include/features/sidebar/application_sidebar_view.h
    ${sidebar_dir}/src/sidebar_rows.cpp
    ${sidebar_dir}/src/sidebar_footer_view.cpp
    ${sidebar_dir}/src/sidebar_menu_builder.cpp
    ${sidebar_dir}/src/application_sidebar_view.cpp
    ${sidebar_dir}/src/application_sidebar_presentation.cpp
)
target_include_directories(SorvelFeatures PUBLIC ${sidebar_dir}/include)

sorvel_add_string_tables(SorvelFeatures FILES
    sidebar/strings/Shared.json
    sidebar/strings/Localizable.json
)

if(SORVEL_BUILD_TESTS)
    sorvel_add_unit_test(NAME features_sidebar_tests
        SOURCES
            ${sidebar_dir}/tests/sidebar_selection_test.cpp
            ${sidebar_dir}/tests/application_display_name_resolver_test.cpp
            ${sidebar_dir}/tests/application_sidebar_view_model_test.cpp
            ${sidebar_dir}/tests/application_sidebar_import_export_test.cpp
            ${sidebar_dir}/tests/application_sidebar_view_test.cpp
        LIBRARIES SorvelFeatures SorvelFeaturesTesting
        GUI)
    target_include_directories(features_sidebar_tests PRIVATE ${sidebar_dir}/testing/include)
endif()
