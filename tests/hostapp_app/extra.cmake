# Test program modules for the host's tests, built into a folder of their own: one that
# starts a recording form, one whose StartPlug returns null, and a library without the
# StartPlug export that the program menu must pass over.
set(hostapp_fixture_dir ${CMAKE_BINARY_DIR}/tests/hostapp_app/plugins)
set(hostapp_fixture_source ${CMAKE_CURRENT_LIST_DIR}/fixtures/test_plug.cpp)
foreach(fixture qortestplug qortestnull qortestnoentry)
  add_library(${fixture} MODULE ${hostapp_fixture_source})
  target_link_libraries(${fixture} PRIVATE qorplatform Qt6::Widgets)
  target_include_directories(${fixture} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${fixture} PRIVATE ${QOR_WARNINGS})
  set_target_properties(${fixture} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${hostapp_fixture_dir})
  add_dependencies(${name} ${fixture})
endforeach()
target_compile_definitions(qortestnull PRIVATE FIXTURE_RETURNS_NULL)
target_compile_definitions(qortestnoentry PRIVATE FIXTURE_NO_ENTRY)
target_compile_definitions(${name} PRIVATE HOSTAPP_FIXTURE_PLUGINS="${hostapp_fixture_dir}")
