# The tests load the real server module by program ID, so it must be built first.
add_dependencies(${name} DataProxy)
