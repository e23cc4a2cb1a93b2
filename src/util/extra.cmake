# The product image library "QORIMG": a resource bundle of the glyphs in
# resources/QORIMG, built into bin/ where the programs and plug-ins find it at load time.
if(NOT TARGET qorimg_bundle)
  qt_add_binary_resources(qorimg_bundle ${CMAKE_SOURCE_DIR}/resources/QORIMG/QORIMG.qrc
    DESTINATION ${CMAKE_BINARY_DIR}/bin/QORIMG.rcc)
endif()
add_dependencies(${name} qorimg_bundle)
