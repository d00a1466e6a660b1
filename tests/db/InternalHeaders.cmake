# Fails when a file of src/ outside src/db includes a header of db/firebird,
# Firebird's own interface, which is internal to the db layer.
# Usage: cmake -DSOURCE_DIR=<src> -P InternalHeaders.cmake
file(GLOB_RECURSE files "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(offenders "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
  if(relative MATCHES "^db/")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "#include [<\"]db/firebird/")
  if(includes)
    list(APPEND offenders "${relative}: ${includes}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "db/firebird is internal to src/db, yet included by:\n  ${text}")
endif()
