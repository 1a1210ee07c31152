# The manifest check names what is wrong: a copy of the library whose manifests miss a field,
# disagree on the version, name an example that is not there, beside a second copy of a source.
#   cmake -DLIBRARY=firmware -DCHECK=check_manifests.cmake -DSCRATCH=dir -P manifests_refused.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/examples/HelloVelno ${SCRATCH}/tools ${SCRATCH}/examples/lm3s6965)
file(COPY ${LIBRARY}/src DESTINATION ${SCRATCH})
file(COPY ${LIBRARY}/examples/HelloVelno/HelloVelno.ino DESTINATION ${SCRATCH}/examples/HelloVelno)
file(COPY ${LIBRARY}/src/velno.c DESTINATION ${SCRATCH}/tools)
file(TOUCH ${SCRATCH}/CMakeLists.txt ${SCRATCH}/examples/arm-none-eabi.cmake)

file(STRINGS ${LIBRARY}/library.properties lines)
set(properties "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^url=")
    string(APPEND properties "${line}\n")
  endif()
endforeach()
file(WRITE ${SCRATCH}/library.properties "${properties}")
file(READ ${LIBRARY}/library.json json)
string(JSON json SET "${json}" version "\"2.1.9\"")
string(JSON json SET "${json}" examples 0 base "\"examples/Hello\"")
file(WRITE ${SCRATCH}/library.json "${json}")

execute_process(COMMAND ${CMAKE_COMMAND} -DLIBRARY=${SCRATCH} -DVERSION=2.2.0 -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a broken library:\n${out}")
endif()
foreach(expected "library.properties: no url" "library.json: version 2.1.9, the panel is 2.2.0"
                 "library.json: example examples/Hello/HelloVelno.ino does not exist"
                 "a second velno.c: ${SCRATCH}/tools/velno.c")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not say \"${expected}\":\n${out}")
  endif()
endforeach()
# Nothing else: the rest of the copy is sound.
string(REGEX MATCHALL "\n *- [^\n]+" named "${out}")
list(LENGTH named count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "the check named ${count} problems, 4 expected:\n${out}")
endif()
message(STATUS "the check named the four problems")
