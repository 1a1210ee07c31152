# The plain C++ core includes no Qt header: protocol/, images/, demos/, monitor/, script/ and
# designer/ (the screen designer's model).
#   cmake -DSOURCE_DIR=<repo> -P core_rooms_qt_free.cmake
set(core protocol images demos monitor script designer)
set(faults "")
foreach(room IN LISTS core)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${room}/*.h" "${SOURCE_DIR}/${room}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    foreach(line IN LISTS includes)
      list(APPEND faults "${file}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Qt in the plain C++ core:\n${text}")
endif()
message(STATUS "core rooms Qt-free")
