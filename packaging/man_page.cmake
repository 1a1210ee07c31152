# Writes a program's manual page from its template, filling in what the program itself declares
# (its commands, options and exit statuses, as its --help lists them), so that the page and the
# program cannot drift apart. Run at build time:
#   cmake -DPROGRAM=path -DTEMPLATE=velno.1.in -DVERSION=2.2.0 -DOUTPUT=velno.1
#         [-DCOMMANDS=send;run] -P man_page.cmake
# In the template:
#   @VERSION@               the version
#   @ROWS:Heading@          the rows under "Heading:" in PROGRAM --help, as tagged paragraphs
#   @ROWS:Heading ...@      the same under a heading that begins "Heading" (one wrapped or
#                           holding a semicolon)
#   @COMMAND_ROWS:command@  the rows under "Options of command:" in PROGRAM command --help
cmake_minimum_required(VERSION 3.20) # "@NAME@" in a string is text, not a variable
foreach(var PROGRAM TEMPLATE VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man_page.cmake: ${var} is not set")
  endif()
endforeach()

# The help of `args` in English whatever the build machine's locale, its lines as a list (the
# characters that CMake's lists take specially stand in for themselves as markers).
function(help_lines out_var)
  execute_process(COMMAND "${PROGRAM}" --language en ${ARGN} --help
                  OUTPUT_VARIABLE help ERROR_VARIABLE help_err RESULT_VARIABLE status
                  ENCODING UTF-8)
  if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${status}): ${help_err}")
  endif()
  string(REPLACE ";" "@SEMICOLON@" help "${help}")
  string(REPLACE "[" "@OPEN@" help "${help}")
  string(REPLACE "]" "@CLOSE@" help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# roff for text from the help: a backslash is written \e, a dash \-.
function(roff_text out_var text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The rows under the line "`heading`:" of `lines` (or a heading that begins with `heading` and
# may run on over a further line), up to the first line that is neither a row
# ("  TERM  DESCRIPTION", "  TERM") nor the continuation of one (more deeply indented), as
# tagged paragraphs: the term in bold, its description below it.
function(rows_under out_var heading lines)
  set(inside FALSE)
  set(page "")
  set(term "")
  set(text "")
  foreach(line IN LISTS lines)
    if(NOT inside)
      string(FIND "${line}" "${heading}" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
      continue()
    endif()
    # The rest of a heading wrapped over two lines.
    if(term STREQUAL "" AND page STREQUAL "" AND line MATCHES "^[^ ]")
      continue()
    endif()
    if(line MATCHES "^    +([^ ].*)$")
      string(APPEND text " ${CMAKE_MATCH_1}")
      continue()
    endif()
    if(NOT term STREQUAL "")
      roff_text(t "${term}")
      roff_text(d "${text}")
      string(STRIP "${d}" d)
      string(APPEND page ".TP\n.B ${t}\n${d}\n")
      set(term "")
      set(text "")
    endif()
    if(line MATCHES "^  ([^ ]([^ ]| [^ ])*)  +([^ ].*)$")
      set(term "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_3}")
    elseif(line MATCHES "^  ([^ ].*)$")
      set(term "${CMAKE_MATCH_1}")
      set(text "")
    else()
      break()
    endif()
  endforeach()
  if(NOT term STREQUAL "")
    roff_text(t "${term}")
    roff_text(d "${text}")
    string(STRIP "${d}" d)
    string(APPEND page ".TP\n.B ${t}\n${d}\n")
  endif()
  if(page STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help has no rows under '${heading}:'")
  endif()
  set(${out_var} "${page}" PARENT_SCOPE)
endfunction()

file(READ "${TEMPLATE}" page)
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
help_lines(general)
string(REGEX MATCHALL "@ROWS:[^@]+@" marks "${page}")
list(REMOVE_DUPLICATES marks)
foreach(mark IN LISTS marks)
  string(REGEX REPLACE "^@ROWS:(.*)@$" "\\1" heading "${mark}")
  if(NOT heading MATCHES ":$")
    string(APPEND heading ":")
  endif()
  if(heading MATCHES "^(.*) \\.\\.\\.:$")
    set(heading "${CMAKE_MATCH_1}") # a beginning only
  endif()
  rows_under(rows "${heading}" "${general}")
  string(REPLACE "${mark}" "${rows}" page "${page}")
endforeach()
string(REGEX MATCHALL "@COMMAND_ROWS:[^@]+@" marks "${page}")
list(REMOVE_DUPLICATES marks)
foreach(mark IN LISTS marks)
  string(REGEX REPLACE "^@COMMAND_ROWS:(.*)@$" "\\1" command "${mark}")
  help_lines(lines ${command})
  rows_under(rows "Options of ${command}:" "${lines}")
  string(REPLACE "${mark}" "${rows}" page "${page}")
endforeach()
string(REPLACE "@SEMICOLON@" ";" page "${page}")
string(REPLACE "@OPEN@" "[" page "${page}")
string(REPLACE "@CLOSE@" "]" page "${page}")
file(WRITE "${OUTPUT}.tmp" "${page}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
