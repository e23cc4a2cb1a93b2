# A real plug-in library for the entry tests. It links Qt only: the framework and platform
# symbols it uses come from the test program, as a module's come from the host's process.
add_library(test_host_plug MODULE ${CMAKE_CURRENT_SOURCE_DIR}/host/fixtures/test_plug_form.cpp)
target_include_directories(test_host_plug PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(test_host_plug PRIVATE ${QOR_WARNINGS})
target_link_libraries(test_host_plug PRIVATE Qt6::Widgets)
set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(${name} test_host_plug)
target_compile_definitions(${name} PRIVATE
  QOR_TEST_PLUG_PATH="$<TARGET_FILE:test_host_plug>")
