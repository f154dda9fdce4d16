# One scripted session of setup_tess.exe under Wine, and checks on its transcript.
#
# tess_session(KEYS keys CODE code [ENV VAR=value ...] [ARGS argument ...] [LINES line ...]
#              [NO_MESSAGES] [OUTPUT var] [TIMEOUT seconds] [WRAP command ...] [CODES code ...])
#   runs the program with TESS_DISPLAY=script, the keys and any further variables, fails unless
#   it exits with the code and
#   the transcript holds the lines in this order (exact lines; a leading "~" makes the rest a regular
#   expression matched against a whole line). NO_MESSAGES: no message box may appear at all.
#   OUTPUT: the transcript lines, as a list, for further checks. ARGS: the program's arguments.
#   TIMEOUT: how long the session may take (120 seconds unless given). WRAP: a command that runs
#   the session's command given after it (what else happens meanwhile). CODES: the exit codes
#   accepted, instead of CODE.
# Needs PROGRAM (setup_tess.exe) and WINE_RUN (scripts/wine-run).
#
# tess_script_needs(VAR ...): stops the script unless each VAR was given (-DVAR=...).

function(tess_script_needs)
  get_filename_component(script "${CMAKE_SCRIPT_MODE_FILE}" NAME)
  foreach(required IN LISTS ARGN)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "${script} needs -D${required}=...")
    endif()
  endforeach()
endfunction()

function(tess_session)
  cmake_parse_arguments(ARG "NO_MESSAGES" "KEYS;CODE;OUTPUT;TIMEOUT" "LINES;ENV;ARGS;WRAP;CODES"
                        ${ARGN})
  if(NOT ARG_CODES)
    set(ARG_CODES "${ARG_CODE}")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The transcript goes to standard error ("-"): no file for the Wine user to reach.
  execute_process(
    COMMAND ${ARG_WRAP} ${CMAKE_COMMAND} -E env TESS_DISPLAY=script "TESS_KEYS=${ARG_KEYS}"
            TESS_TRANSCRIPT=- ${ARG_ENV} ${WINE_RUN} ${PROGRAM} ${ARG_ARGS}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT ${ARG_TIMEOUT})
  set(report "keys: ${ARG_KEYS}\nexit code: ${code}\nstandard output:\n${out}\nstandard error:\n${err}")
  if(NOT "${code}" IN_LIST ARG_CODES)
    message(FATAL_ERROR "expected exit code ${ARG_CODES}\n${report}")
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

# tess_wine_drive_c(VAR): the host folder that is the prefix's drive c:, where a test plants or
# checks files; fails the test when there is no prefix.
function(tess_wine_drive_c var)
  execute_process(COMMAND ${WINE_RUN} --drive-c OUTPUT_VARIABLE drive_c
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE code)
  if(NOT code EQUAL 0 OR NOT IS_DIRECTORY "${drive_c}")
    message(FATAL_ERROR "no Wine prefix: ${drive_c}")
  endif()
  set(${var} "${drive_c}" PARENT_SCOPE)
endfunction()

# The Windows user the Wine tests run as (tess-wine when started as root), and the folders of the
# product and of that user's desktop in the prefix's drive c: at `drive_c`: root, login, desktop.
macro(tess_wine_product_folders drive_c)
  execute_process(COMMAND id -un OUTPUT_VARIABLE login OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(login STREQUAL "root")
    set(login tess-wine)
  endif()
  set(root ${drive_c}/vad)
  set(desktop ${drive_c}/users/${login}/Desktop)
endmacro()

# The server path registered for the component `clsid` in the prefix, as Wine's reg.exe reads it
# (empty when there is none): what the program's registration left, seen from outside it.
function(tess_registered_server out drive_c clsid)
  execute_process(
    COMMAND ${WINE_RUN} ${drive_c}/windows/system32/reg.exe query
            "HKCR\\CLSID\\${clsid}\\InprocServer32" /ve
    OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE code)
  if(code EQUAL 0 AND text MATCHES "REG_SZ +([^\r\n]*)")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
