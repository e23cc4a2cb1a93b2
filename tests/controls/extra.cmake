# A window for looking at the browse grid (docs/grid.md); not a test.
add_executable(grid_demo ${CMAKE_CURRENT_SOURCE_DIR}/controls/fixtures/grid_demo.cpp)
target_include_directories(grid_demo PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(grid_demo PRIVATE ${QOR_WARNINGS})
target_link_libraries(grid_demo PRIVATE qorframework)
