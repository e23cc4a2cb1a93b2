# The grid's bitmaps (resources/grid), compiled into the controls layer.
target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/resources/grid/ur_db_grid.qrc)
