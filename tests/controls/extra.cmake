# The side-button glyphs come from the product image library built next to the tests.
add_dependencies(${name} qorimg_bundle)
