# cmake -DPROBE=exit_code_probe.exe -DWINE_RUN=wine-run -P ExitCodePassesThrough.cmake
cmake_minimum_required(VERSION 3.25)
foreach(expected 0 3 255)
  execute_process(COMMAND ${WINE_RUN} ${PROBE} ${expected} RESULT_VARIABLE code TIMEOUT 60)
  if(NOT "${code}" STREQUAL "${expected}")
    message(FATAL_ERROR "the program exited with ${expected}, the runner said ${code}")
  endif()
endforeach()
