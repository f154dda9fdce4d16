# One whole session of setup_tess.exe under Wine: cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run
# -P WholeSession.cmake. Checks the exit code, transcript lines that must come in this order (CMake
# regular expressions matched against whole lines) and lines that must not appear at all.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)
tess_script_needs(PROGRAM WINE_RUN)

# Uninstall first, so that what an earlier run left in the prefix does not change the questions
# asked; then Install, Verify, Uninstall and Verify again. Message boxes whose appearance depends
# on the prefix's profile (a missing Quick Launch folder) are closed with Esc, which at the main
# menu merely shows it again.
set(menu_uninstall "Down Down Down Down Down Down Down Enter Up Enter Up Enter")
set(menu_verify "Down Down Down Down Down Down Enter")
set(keys "Enter ${menu_uninstall} Enter Enter Esc ${menu_verify} Esc ${menu_uninstall} ${menu_verify} Enter End Enter")
set(expected_code 1)
set(ordered
  "~choose  Tesselora Installation Menu \\(Build 2023\\.11\\.14\\) .*"
  "~choose Uninstalling Tesselora \\.\\.\\."
  "~choose Installing Tesselora \\(Build 2023\\.11\\.14\\) \\.\\.\\."
  "~choose Select Ultrasound Scanner Preset .*"
  "~choose Installing Tesselora \\.\\.\\."
  "~progress 100"
  "~choose  Verifying Tesselora Installation \\.\\.\\."
  "~progress [0-9]+"
  "~choose Uninstalling Tesselora \\.\\.\\."
  "~choose  Verifying Tesselora Installation \\.\\.\\."
  "~message Setup Error \\| Error verifying directory c:\\\\vad\\\\spool"
  "~chosen 8")
# Install must write and register everything, and Verify must find every file as written.
set(forbidden
  "message Setup Error \\| Error writing.*"
  "message Setup Error \\| Error registering component"
  "message Compare Error.*"
  "message  \\| Error creating desktop shortcut\\(s\\)")

tess_session(KEYS "${keys}" CODE ${expected_code} LINES ${ordered} OUTPUT lines TIMEOUT 300)
foreach(line IN LISTS lines)
  foreach(pattern IN LISTS forbidden)
    if(line MATCHES "^${pattern}$")
      string(REPLACE ";" "\n" transcript "${lines}")
      message(FATAL_ERROR "unexpected line: ${line}\ntranscript:\n${transcript}")
    endif()
  endforeach()
endforeach()
