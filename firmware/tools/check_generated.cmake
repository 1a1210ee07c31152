# Regenerates the command functions into a scratch folder and compares them with the files kept
# in firmware/: a change of the command index that was not regenerated fails here.
#   cmake -DCODEGEN=velno_codegen -DSOURCE_DIR=firmware -DSCRATCH=dir -P check_generated.cmake
# RUNNER, when given, starts the generator (Wine for a generator built for Windows). MODE and
# NAMES choose another of its outputs: -DMODE=--sigrok -DNAMES=commands.py for the sigrok
# decoder's table.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
if(NOT NAMES)
  set(NAMES velno_commands.h velno_commands.inc)
endif()
execute_process(COMMAND ${RUNNER} ${CODEGEN} ${MODE} ${SCRATCH} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "velno_codegen failed: ${rc}")
endif()
foreach(name IN LISTS NAMES)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/${name} ${SCRATCH}/${name}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    file(SIZE ${SOURCE_DIR}/${name} kept_size)
    file(SIZE ${SCRATCH}/${name} fresh_size)
    find_program(DIFF diff)
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u ${SOURCE_DIR}/${name} ${SCRATCH}/${name}
                      OUTPUT_VARIABLE difference)
      string(SUBSTRING "${difference}" 0 4000 difference)
    endif()
    message("kept ${kept_size} bytes, generated ${fresh_size} bytes\n${difference}")
    message(FATAL_ERROR "${SOURCE_DIR}/${name} differs from the command index; run "
                        "`cmake --build build --target velno_firmware_generate` and commit it")
  endif()
endforeach()
message(STATUS "${NAMES} in ${SOURCE_DIR} match the command index")
