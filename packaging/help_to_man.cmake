# Writes a short manual page from a program's own --help, so that the page cannot drift from
# the program. Run at build time:
#   cmake -DPROGRAM=path -DNAME=velno -DSUMMARY="..." -DVERSION=2.2.0 -DOUTPUT=velno.1
#         -P help_to_man.cmake
# The help text is kept as it is (a preformatted block); its "Usage:" lines become the synopsis.
foreach(var PROGRAM NAME SUMMARY VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "help_to_man.cmake: ${var} is not set")
  endif()
endforeach()

# In English whatever the build machine's locale.
execute_process(COMMAND "${PROGRAM}" --language en --help
                OUTPUT_VARIABLE help ERROR_VARIABLE help_err RESULT_VARIABLE status
                ENCODING UTF-8)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status}): ${help_err}")
endif()

# roff: a backslash is written \e, and a line that starts with . or ' is protected by \&.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")

string(TOUPPER "${NAME}" title)
set(page ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n${NAME} \\- ${SUMMARY}\n")
string(APPEND page ".SH DESCRIPTION\n.nf\n${help}.fi\n")
string(APPEND page ".SH SEE ALSO\n")
set(others velno velno-rom velno-sim velno-panel)
list(REMOVE_ITEM others ${NAME})
set(refs "")
foreach(other ${others})
  list(APPEND refs "\\fB${other}\\fR(1)")
endforeach()
list(JOIN refs ", " refs)
string(APPEND page "${refs}\n")
file(WRITE "${OUTPUT}.tmp" "${page}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
