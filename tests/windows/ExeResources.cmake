# setup_tess.exe's manifest, icon and version, read by Debian's pefile and by Windows (Wine)
# itself.
# cmake -DPROGRAM=setup_tess.exe -DPROBE=resource_probe.exe -DWINE_RUN=wine-run -DPYTHON=python3
#       -DVERSION=x.y.z -DMANIFEST=product.json -P ExeResources.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/exe_resources.py ${PROGRAM} ${VERSION}
                        ${MANIFEST}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the resources are not as they must be:\n${out}${err}")
endif()

# Into files rather than pipes: a Wine helper process that the probe's user32 starts (the
# desktop) inherits its output and may keep a pipe open long after the probe has ended, which
# held the test until its time-out on a loaded machine, the probe's lines all printed.
set(probe_out ${CMAKE_CURRENT_BINARY_DIR}/resource_probe.out)
set(probe_err ${CMAKE_CURRENT_BINARY_DIR}/resource_probe.err)
execute_process(COMMAND ${WINE_RUN} ${PROBE} ${PROGRAM} ProductName FileDescription ProductVersion
                        FileVersion
                RESULT_VARIABLE code OUTPUT_FILE ${probe_out} ERROR_FILE ${probe_err} TIMEOUT 60)
file(READ ${probe_out} probe)
file(READ ${probe_err} err)
string(REPLACE "\r" "" probe "${probe}")
set(report "resource_probe exit code ${code}:\n${probe}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "Windows reads no version from the program\n${report}")
endif()
foreach(line "version ${VERSION}.0" "ProductName=Tesselora" "FileDescription=Tesselora Installer"
        "FileVersion=${VERSION}" "icon 16 loaded" "icon 32 loaded" "icon 48 loaded")
  string(FIND "${probe}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Windows does not read \"${line}\"\n${report}")
  endif()
endforeach()
if(NOT probe MATCHES "\nProductVersion=${VERSION}( \\(Build [0-9]+\\.[0-9]+\\.[0-9]+\\))?\n")
  message(FATAL_ERROR "Windows reads another product version\n${report}")
endif()
