# One scripted session of setup_tess.exe under Wine, and checks on its transcript.
#
# tess_session(KEYS keys CODE code [DISPLAY kind] [LINES line ...] [NO_MESSAGES] [OUTPUT var])
#   runs the program with TESS_DISPLAY=script (or the DISPLAY kind given) and the keys, fails unless it exits with the code and
#   the transcript holds the lines in this order (exact lines; a leading "~" makes the rest a regular
#   expression matched against a whole line). NO_MESSAGES: no message box may appear at all.
#   OUTPUT: the transcript lines, as a list, for further checks.
# Needs PROGRAM (setup_tess.exe) and WINE_RUN (scripts/wine-run).

function(tess_session)
  cmake_parse_arguments(ARG "NO_MESSAGES" "KEYS;CODE;DISPLAY;OUTPUT" "LINES" ${ARGN})
  if(NOT ARG_DISPLAY)
    set(ARG_DISPLAY script)
  endif()
  # The transcript goes to standard error ("-"): no file for the Wine user to reach.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TESS_DISPLAY=${ARG_DISPLAY} "TESS_KEYS=${ARG_KEYS}" TESS_TRANSCRIPT=-
            ${WINE_RUN} ${PROGRAM}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 120)
  set(report "keys: ${ARG_KEYS}\nexit code: ${code}\nstandard output:\n${out}\nstandard error:\n${err}")
  if(NOT "${code}" STREQUAL "${ARG_CODE}")
    message(FATAL_ERROR "expected exit code ${ARG_CODE}\n${report}")
  endif()

  # Lines of the transcript, kept whole: semicolons and brackets would otherwise split CMake lists.
  string(REPLACE "\r" "" err "${err}")
  string(REPLACE ";" "<semicolon>" err "${err}")
  string(REPLACE "[" "<open>" err "${err}")
  string(REPLACE "]" "<close>" err "${err}")
  string(REPLACE "\n" ";" lines "${err}")

  set(position 0)
  list(LENGTH lines count)
  foreach(expected IN LISTS ARG_LINES)
    set(found -1)
    set(index ${position})
    while(index LESS count)
      list(GET lines ${index} line)
      if(expected MATCHES "^~(.*)$")
        if(line MATCHES "^${CMAKE_MATCH_1}$")
          set(found ${index})
        endif()
      elseif(line STREQUAL expected)
        set(found ${index})
      endif()
      if(NOT found EQUAL -1)
        break()
      endif()
      math(EXPR index "${index} + 1")
    endwhile()
    if(found EQUAL -1)
      message(FATAL_ERROR "transcript line not found (after line ${position}): ${expected}\n${report}")
    endif()
    math(EXPR position "${found} + 1")
  endforeach()

  if(ARG_NO_MESSAGES)
    foreach(line IN LISTS lines)
      if(line MATCHES "^message ")
        message(FATAL_ERROR "unexpected message box: ${line}\n${report}")
      endif()
    endforeach()
  endif()
  if(ARG_OUTPUT)
    set(${ARG_OUTPUT} "${lines}" PARENT_SCOPE)
  endif()
endfunction()
