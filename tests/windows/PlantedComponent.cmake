# A component put in c:\vad\zylrend.ax by someone else, after an installation and before Uninstall,
# under Wine: Uninstall must name it in a "Setup Error" box and never load it. The planted file is
# the recording test component, which writes "loaded" to the file TESS_TEST_COMPONENT_LOG names
# as soon as a process loads it; Uninstall then deletes it with the root's other files. Then a
# folder link in its place, which Wine shows as a junction.
# cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -DRECORDING=recording_component.dll
#       -DCLSID={...} -P PlantedComponent.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)

tess_script_needs(PROGRAM WINE_RUN RECORDING CLSID)
tess_wine_drive_c(drive_c)
set(root ${drive_c}/vad)
set(log ${drive_c}/planted_component.log)

function(forget_registration)
  execute_process(COMMAND ${WINE_RUN} ${drive_c}/windows/system32/reg.exe delete
                          "HKCR\\CLSID\\${CLSID}" /f OUTPUT_QUIET ERROR_QUIET)
endfunction()

file(REMOVE_RECURSE ${root})
file(REMOVE ${log})
forget_registration()

# First, that the log shows a load at all (else this test proves nothing): regsvr32 loads a copy.
file(COPY_FILE ${RECORDING} ${drive_c}/recording_check.dll)
execute_process(COMMAND ${CMAKE_COMMAND} -E env "TESS_TEST_COMPONENT_LOG=c:\\planted_component.log"
                        ${WINE_RUN} ${drive_c}/windows/system32/regsvr32.exe /s
                        "c:\\recording_check.dll"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE ${drive_c}/recording_check.dll)
if(NOT EXISTS ${log})
  message(FATAL_ERROR "the recording component left no log when regsvr32 loaded it (${code}):\n"
                      "${out}${err}")
endif()
file(REMOVE ${log})

tess_session(KEYS "Enter Enter Enter End Enter" CODE 0 NO_MESSAGES LINES "chosen 0" "chosen 8")
if(NOT EXISTS ${root}/zylrend.ax)
  message(FATAL_ERROR "Install left no ${root}/zylrend.ax")
endif()

file(COPY_FILE ${RECORDING} ${root}/zylrend.ax)
execute_process(COMMAND chmod a+rw ${root}/zylrend.ax)
tess_session(KEYS "Enter Down Down Down Down Down Down Down Enter Up Enter Up Enter Enter End Enter"
  CODE 1 ENV "TESS_TEST_COMPONENT_LOG=c:\\planted_component.log"
  LINES "chosen 7" "choose Uninstalling Tesselora ..."
        "message Setup Error | File c:\\vad\\zylrend.ax doesn't match size of original"
        "chosen 8")
if(EXISTS ${log})
  file(READ ${log} calls)
  message(FATAL_ERROR "Uninstall loaded the planted component: ${calls}")
endif()
if(EXISTS ${root}/zylrend.ax)
  message(FATAL_ERROR "Uninstall left the planted ${root}/zylrend.ax")
endif()


# A folder link in its place, which Wine shows as a junction: refused as no plain file. Uninstall
# keeps it, as it keeps every folder of the root.
tess_session(KEYS "Enter Enter Enter End Enter" CODE 0 NO_MESSAGES LINES "chosen 0" "chosen 8")
get_filename_component(outside "${drive_c}/../planted-component-target" ABSOLUTE)
file(REMOVE_RECURSE ${outside})
file(MAKE_DIRECTORY ${outside})
file(REMOVE ${root}/zylrend.ax)
file(CREATE_LINK ${outside} ${root}/zylrend.ax SYMBOLIC)
tess_session(KEYS "Enter Down Down Down Down Down Down Down Enter Up Enter Up Enter Enter End Enter"
  CODE 1 LINES "chosen 7" "message Setup Error | File c:\\vad\\zylrend.ax compare error" "chosen 8")
file(REMOVE ${root}/zylrend.ax)
file(REMOVE_RECURSE ${outside})

forget_registration()
file(REMOVE_RECURSE ${root})
