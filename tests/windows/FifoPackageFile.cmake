# A package file that is a FIFO (made on the host in the prefix's drive c:) under Wine: Install
# reads it as a damaged package file, with its usual text, instead of waiting for a writer.
# cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -P FifoPackageFile.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)

tess_script_needs(PROGRAM WINE_RUN)
tess_wine_drive_c(drive_c)
get_filename_component(bin ${PROGRAM} DIRECTORY)
set(packages ${drive_c}/fifo-packages)
file(REMOVE_RECURSE ${packages} ${drive_c}/vad)
file(MAKE_DIRECTORY ${packages})
file(COPY ${bin}/qvdoc_tess_eng.dat ${bin}/qvdoc_tess_spa.dat DESTINATION ${packages})
execute_process(COMMAND mkfifo ${packages}/qvtutor_tess.dat RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cannot make a FIFO in ${packages}")
endif()
execute_process(COMMAND chmod -R a+rwX ${packages})

# English, Install (which checks its package files before it asks for the scanner), the box,
# Quit; the package directory is argument 1 (with a final slash: a final backslash would escape
# CMake's list separator).
tess_session(KEYS "Enter Enter Enter End Enter" CODE 1 ARGS "c:/fifo-packages/"
  LINES "chosen 0" "~message Setup Error \\| Error reading file \\(pos:0 size:[0-9]+\\)" "chosen 8")
file(REMOVE_RECURSE ${packages} ${drive_c}/vad)
