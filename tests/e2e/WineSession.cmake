# One whole session of setup_tess.exe under Wine: cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run
# -P WineSession.cmake. Checks the exit code, transcript lines that must come in this order (CMake
# regular expressions matched against whole lines) and lines that must not appear at all.
cmake_minimum_required(VERSION 3.25)
foreach(required PROGRAM WINE_RUN)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "WineSession.cmake needs -D${required}=...")
  endif()
endforeach()

# Uninstall first, so that what an earlier run left in the prefix does not change the questions
# asked; then Install, Verify, Uninstall and Verify again. Message boxes whose appearance depends
# on the prefix's profile (a missing Quick Launch folder) are closed with Esc, which at the main
# menu merely shows it again.
set(menu_uninstall "Down Down Down Down Down Down Down Enter Up Enter Up Enter")
set(menu_verify "Down Down Down Down Down Down Enter")
set(keys "Enter ${menu_uninstall} Enter Enter Esc ${menu_verify} Esc ${menu_uninstall} ${menu_verify} Enter End Enter")
set(expected_code 1)
set(ordered
  "choose  Tesselora Installation Menu \\(Build 2023\\.11\\.14\\) .*"
  "choose Uninstalling Tesselora \\.\\.\\."
  "choose Installing Tesselora \\(Build 2023\\.11\\.14\\) \\.\\.\\."
  "choose Select Ultrasound Scanner Preset .*"
  "choose Installing Tesselora \\.\\.\\."
  "progress 100"
  "choose  Verifying Tesselora Installation \\.\\.\\."
  "progress [0-9]+"
  "choose Uninstalling Tesselora \\.\\.\\."
  "choose  Verifying Tesselora Installation \\.\\.\\."
  "message Setup Error \\| Error verifying directory c:\\\\vad\\\\spool"
  "chosen 8")
# Install must write and register everything, and Verify must find every file as written.
set(forbidden
  "message Setup Error \\| Error writing.*"
  "message Setup Error \\| Error registering component"
  "message Compare Error.*"
  "message  \\| Error creating desktop shortcut\\(s\\)")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TESS_DISPLAY=script "TESS_KEYS=${keys}" TESS_TRANSCRIPT=-
          ${WINE_RUN} ${PROGRAM}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 300)

# Whole lines, with the characters that CMake lists would split on kept out of the way.
string(REPLACE "\r" "" err "${err}")
string(REPLACE ";" "<semicolon>" err "${err}")
string(REPLACE "[" "<open>" err "${err}")
string(REPLACE "]" "<close>" err "${err}")
string(REPLACE "\n" ";" lines "${err}")
set(report "exit code: ${code}\nstandard output:\n${out}\ntranscript and errors:\n${err}")

if(NOT "${code}" STREQUAL "${expected_code}")
  message(FATAL_ERROR "expected exit code ${expected_code}\n${report}")
endif()

set(position 0)
list(LENGTH lines count)
foreach(expected IN LISTS ordered)
  set(found -1)
  set(index ${position})
  while(index LESS count)
    list(GET lines ${index} line)
    if(line MATCHES "^${expected}$")
      set(found ${index})
      break()
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
  if(found EQUAL -1)
    message(FATAL_ERROR "no line matching \"${expected}\" after line ${position}\n${report}")
  endif()
  math(EXPR position "${found} + 1")
endforeach()

foreach(line IN LISTS lines)
  foreach(pattern IN LISTS forbidden)
    if(line MATCHES "^${pattern}$")
      message(FATAL_ERROR "unexpected line: ${line}\n${report}")
    endif()
  endforeach()
endforeach()
