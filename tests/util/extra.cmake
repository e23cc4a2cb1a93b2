# The image library tests load the bundle built next to the test program.
add_dependencies(${name} qorimg_bundle)
# The glyph tests compare the bundle with its source pictures.
target_compile_definitions(${name} PRIVATE QOR_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
