# setup_tess.exe is a windowed program: started from a console with no standard handles of its
# own, its standard-error lines must still reach that console, and its exit code the caller.
# cmake -DPROBE=console_parent_probe.exe -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -P ...
cmake_minimum_required(VERSION 3.25)

# Each case: the keys, the exit code, a line the console must show.
set(cases unknown_key transcript)
set(unknown_key_KEYS "Down Sideways")
set(unknown_key_CODE 2)
set(unknown_key_LINE "TESS_KEYS: line 1, column 6: unknown key name \"Sideways\"")
set(transcript_KEYS "Down Down Enter")
set(transcript_CODE 0)
set(transcript_LINE "chosen 2")

# The probe starts the program by its Windows name; z: is the host's root.
string(REPLACE "/" "\\" program "Z:${PROGRAM}")
foreach(case IN LISTS cases)
  # The console needs a display under Wine: the probe runs on a private desktop.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TESS_DISPLAY=script "TESS_KEYS=${${case}_KEYS}"
            TESS_TRANSCRIPT=- ${WINE_RUN} --desktop=640x480 ${PROBE} ${program}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 120)
  string(REPLACE "\r" "" out "${out}")
  set(report "case ${case}: probe exit code ${code}\nprobe output:\n${out}\nstandard error:\n${err}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the probe failed\n${report}")
  endif()
  if(NOT out MATCHES "(^|\n)exit ${${case}_CODE}\n")
    message(FATAL_ERROR "expected exit code ${${case}_CODE}\n${report}")
  endif()
  string(FIND "${out}" "\nconsole: ${${case}_LINE}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the console does not show: ${${case}_LINE}\n${report}")
  endif()
endforeach()
