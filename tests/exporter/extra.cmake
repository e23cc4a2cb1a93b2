# The exporter's tests call its parts directly and load the built library by path.
target_link_libraries(${name} PRIVATE exporter_objects)
add_dependencies(${name} ExportExcelDataModule)
