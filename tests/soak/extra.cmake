# The clients are the end-to-end plug-in, talking to the real application server.
add_dependencies(${name} test_radical_plug DataProxy)
target_compile_definitions(${name} PRIVATE
  QOR_SOAK_PLUG_PATH="$<TARGET_FILE:test_radical_plug>"
  QOR_SOAK_SERVER_DIR="$<TARGET_FILE_DIR:DataProxy>")
