# The module library under test and the application server it talks to.
add_dependencies(${name} rvtpx42 DataProxy)
target_compile_definitions(${name} PRIVATE
  QOR_MODULE_PLUG_PATH="$<TARGET_FILE:rvtpx42>"
  QOR_MODULE_SERVER_DIR="$<TARGET_FILE_DIR:DataProxy>")
