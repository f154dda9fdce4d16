# One installer at a time under Wine: while a process holds the machine's lock (the named mutex,
# taken by the same platform code as setup_tess.exe's), setup_tess.exe shows its box in both
# languages and ends with exit code 1 before it asks anything.
# cmake -DPROGRAM=setup_tess.exe -DHOLDER=instance_lock_holder.exe -DWINE_RUN=wine-run -P ...
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)
tess_script_needs(PROGRAM HOLDER WINE_RUN)

# The holder says "held" once it has the lock; only then does the installer start.
execute_process(
  COMMAND ${WINE_RUN} ${HOLDER} 8
  COMMAND sh -c "read said && echo \"holder: $said\" >&2 && exec env TESS_DISPLAY=script TESS_KEYS=Enter TESS_TRANSCRIPT=- \"$0\" \"$1\" </dev/null" ${WINE_RUN} ${PROGRAM}
  RESULTS_VARIABLE codes
  ERROR_VARIABLE err
  TIMEOUT 120)
string(REPLACE "\r" "" err "${err}")
set(report "exit codes: ${codes}\nstandard error:\n${err}")
list(GET codes 1 installer)
if(NOT err MATCHES "holder: held")
  message(FATAL_ERROR "the holder did not get the lock\n${report}")
endif()
if(NOT installer EQUAL 1)
  message(FATAL_ERROR "the second installer should exit with 1\n${report}")
endif()
if(NOT err MATCHES "\nmessage Setup Error \\| Setup is already running on this computer / El instalador ya se está ejecutando en este equipo\n")
  message(FATAL_ERROR "no box saying an installer is running\n${report}")
endif()
# Its own session line, right before the box, so that a transcript shared with the running
# installer does not read the box as part of that installer's session.
if(NOT err MATCHES "\nsession [^\n]*\nmessage Setup Error \\| Setup is already running")
  message(FATAL_ERROR "the box does not follow a session line of its own\n${report}")
endif()
if(err MATCHES "\nchoose ")
  message(FATAL_ERROR "the second installer asked something\n${report}")
endif()
