# The side-button glyphs come from the product image library built next to the tests.
add_dependencies(${name} qorimg_bundle)
# A picture of the controls as a form shows them (not a test; run it under Xvfb).
add_executable(controls_gallery ${CMAKE_CURRENT_SOURCE_DIR}/controls/fixtures/controls_gallery.cpp)
target_compile_options(controls_gallery PRIVATE ${QOR_WARNINGS})
target_link_libraries(controls_gallery PRIVATE qorframework Qt6::Test)
add_dependencies(controls_gallery qorimg_bundle)
# A window for looking at the browse grid (docs/grid.md); not a test.
add_executable(grid_demo ${CMAKE_CURRENT_SOURCE_DIR}/controls/fixtures/grid_demo.cpp)
target_include_directories(grid_demo PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(grid_demo PRIVATE ${QOR_WARNINGS})
target_link_libraries(grid_demo PRIVATE qorframework)
