# Fails when a translation file has an entry without a finished translation, or when the sources
# hold a text the file does not have yet.
# Usage: cmake -DLRELEASE=path/to/lrelease -DTS_FILE=file.ts -DSTAMP=file
#              [-DLUPDATE=path/to/lupdate -DLUPDATE_PROJECT=project.json] -P check_translations.cmake
# With LUPDATE, a scratch copy of the file first takes the sources' texts (the file itself is left
# as it is), so that a text added to the code without its translation counts as unfinished.
# lrelease itself counts the entries: every one must be finished, none unfinished or untranslated.
if(NOT LRELEASE OR NOT TS_FILE)
  message(FATAL_ERROR "check_translations: LRELEASE and TS_FILE are required")
endif()
get_filename_component(name "${TS_FILE}" NAME_WE)
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/${name}.check.qm")
if(STAMP)
  get_filename_component(stamp_dir "${STAMP}" DIRECTORY)
  set(scratch "${stamp_dir}/${name}.check.qm")
endif()
set(checked_ts "${TS_FILE}")
if(LUPDATE AND LUPDATE_PROJECT)
  get_filename_component(scratch_dir "${scratch}" DIRECTORY)
  set(checked_ts "${scratch_dir}/${name}.check.ts")
  configure_file("${TS_FILE}" "${checked_ts}" COPYONLY)
  execute_process(
    COMMAND "${LUPDATE}" -silent -project "${LUPDATE_PROJECT}" -locations none -ts "${checked_ts}"
    RESULT_VARIABLE update_result
    OUTPUT_VARIABLE update_output
    ERROR_VARIABLE update_output)
  if(NOT update_result EQUAL 0)
    message(FATAL_ERROR "${TS_FILE}: lupdate failed:\n${update_output}")
  endif()
endif()
execute_process(
  COMMAND "${LRELEASE}" "${checked_ts}" -qm "${scratch}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
file(REMOVE "${scratch}")
if(NOT checked_ts STREQUAL TS_FILE)
  file(REMOVE "${checked_ts}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TS_FILE}: lrelease failed:\n${output}")
endif()
string(REGEX MATCH "Generated ([0-9]+) translation\\(s\\) \\(([0-9]+) finished and ([0-9]+) unfinished\\)"
       counts "${output}")
if(NOT counts)
  message(FATAL_ERROR "${TS_FILE}: lrelease did not report its counts:\n${output}")
endif()
set(unfinished "${CMAKE_MATCH_3}")
set(untranslated 0)
if(output MATCHES "Ignored ([0-9]+) untranslated source text")
  set(untranslated "${CMAKE_MATCH_1}")
endif()
if(unfinished GREATER 0 OR untranslated GREATER 0)
  message(FATAL_ERROR "${TS_FILE}: ${unfinished} unfinished and ${untranslated} untranslated "
                      "entries; every text needs its finished translation (Qt Linguist, or the "
                      ".ts file by hand).\n${output}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "${output}")
endif()
