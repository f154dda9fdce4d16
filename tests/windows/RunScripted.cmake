# Runs one case of cases.cmake: cmake -DCASE=name -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -P
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

foreach(required CASE PROGRAM WINE_RUN)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunScripted.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED ${CASE}_CODE)
  message(FATAL_ERROR "no case ${CASE} in cases.cmake")
endif()

# The transcript goes to standard error ("-"): no file for the Wine user to reach.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TESS_DISPLAY=script "TESS_KEYS=${${CASE}_KEYS}" TESS_TRANSCRIPT=-
          ${WINE_RUN} ${PROGRAM}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 120)

set(report "keys: ${${CASE}_KEYS}\nexit code: ${code}\nstandard output:\n${out}\nstandard error:\n${err}")
if(NOT "${code}" STREQUAL "${${CASE}_CODE}")
  message(FATAL_ERROR "expected exit code ${${CASE}_CODE}\n${report}")
endif()

# Lines of the transcript, kept whole: semicolons and brackets would otherwise split CMake lists.
string(REPLACE "\r" "" err "${err}")
string(REPLACE ";" "<semicolon>" err "${err}")
string(REPLACE "[" "<open>" err "${err}")
string(REPLACE "]" "<close>" err "${err}")
string(REPLACE "\n" ";" lines "${err}")

set(position 0)
foreach(expected IN LISTS ${CASE}_LINES)
  set(found -1)
  list(LENGTH lines count)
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
