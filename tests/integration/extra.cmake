# The plug-in the end-to-end tests start: a real module library that links the framework
# statically, as a product module does, and shares the platform library with the test.
set(integration_plug_dir ${CMAKE_BINARY_DIR}/tests/integration/plugins)
file(GLOB integration_plug_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.h)
add_library(test_radical_plug MODULE ${integration_plug_sources})
target_include_directories(test_radical_plug PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(test_radical_plug PRIVATE ${QOR_WARNINGS})
target_link_libraries(test_radical_plug PRIVATE qorframework Qt6::Widgets)
set_target_properties(test_radical_plug PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${integration_plug_dir}
  LINK_FLAGS "-Wl,--no-undefined")
add_dependencies(${name} test_radical_plug DataProxy)
target_compile_definitions(${name} PRIVATE
  QOR_INTEGRATION_PLUG_PATH="$<TARGET_FILE:test_radical_plug>"
  QOR_INTEGRATION_SERVER_DIR="$<TARGET_FILE_DIR:DataProxy>")
# The window loads the export library from the System folder the tests point at.
if(TARGET ExportExcelDataModule)
  add_dependencies(${name} ExportExcelDataModule)
  target_compile_definitions(${name} PRIVATE
    QOR_INTEGRATION_EXPORT_DIR="$<TARGET_FILE_DIR:ExportExcelDataModule>")
endif()
