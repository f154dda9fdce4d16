# Install, Verify, a corrupted file, and Uninstall of the sample product with setup_tess.exe under
# Wine: the real Win32 file, shell-link and COM registration calls, read back from outside the
# program (lnkinfo, Wine's reg.exe, the prefix's drive c: on the host).
# cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -DCLSID={...} -DSAMPLE_FILES=dir
#       -P ProductLifecycle.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)

tess_script_needs(PROGRAM WINE_RUN CLSID SAMPLE_FILES)
find_program(LNKINFO lnkinfo REQUIRED)

tess_wine_drive_c(drive_c)
tess_wine_product_folders(${drive_c})
set(quick_launch "${drive_c}/users/${login}/AppData/Roaming/Microsoft/Internet Explorer/Quick Launch")

# field: a lnkinfo label, value: what it must say.
function(expect_link file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "missing shell link ${file}")
  endif()
  execute_process(COMMAND ${LNKINFO} "${file}" OUTPUT_VARIABLE info RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "lnkinfo cannot read ${file}:\n${info}")
  endif()
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 field)
    list(GET pair 1 value)
    if(NOT info MATCHES "\n[ \t]*${field}[ \t]*: ([^\n]*)\n" OR NOT CMAKE_MATCH_1 STREQUAL value)
      message(FATAL_ERROR "${file}: ${field} should be \"${value}\"\n${info}")
    endif()
  endforeach()
endfunction()

set(links "${desktop}/TESSELORA.lnk" "${desktop}/TESSELORA Solo 3D.lnk"
          "${quick_launch}/Shortcut to MEDIA.lnk" "${quick_launch}/Shortcut to D_STY.lnk")

# A prefix reused from an earlier run must not answer for this one.
file(REMOVE_RECURSE ${root})
file(REMOVE ${links})
execute_process(COMMAND ${WINE_RUN} ${drive_c}/windows/system32/reg.exe delete "HKCR\\CLSID\\${CLSID}" /f
                OUTPUT_QUIET ERROR_QUIET)

set(menu_down_to_verify "Down Down Down Down Down Down")
set(menu_down_to_uninstall "Down Down Down Down Down Down Down")

# Install: English, Install, the first scanner, then Quit.
tess_session(KEYS "Enter Enter Enter End Enter" CODE 0 NO_MESSAGES
  LINES "chosen 0" "chosen 0" "~choose Installing Tesselora \\(Build [0-9.]+\\) \\.\\.\\."
        "~choose Select Ultrasound Scanner Preset \\| Standard Composite \\|.*" "chosen 0"
        "progress 100" "chosen 8")
foreach(file qvb.exe zylrend.ax stygrab1.cnf dbase dicom media sty d_sty)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "Install left no ${root}/${file}")
  endif()
endforeach()
expect_link("${desktop}/TESSELORA.lnk" "Local path=c:\\vad\\qvb.exe" "Working directory=c:\\vad"
            "Description=Tesselora 3D Ultrasound Software")
expect_link("${desktop}/TESSELORA Solo 3D.lnk" "Local path=c:\\vad\\qvb.exe"
            "Command line arguments=-light" "Description=Tesselora Solo 3D Ultrasound Software")
expect_link("${quick_launch}/Shortcut to MEDIA.lnk" "Local path=c:\\vad\\media"
            "Description=Open Tesselora Media folder")
expect_link("${quick_launch}/Shortcut to D_STY.lnk" "Local path=c:\\vad\\d_sty"
            "Description=Open Tesselora Study folder")
tess_registered_server(server ${drive_c} ${CLSID})
if(NOT server STREQUAL "c:\\vad\\zylrend.ax")
  message(FATAL_ERROR "zylrend.ax is not registered as the server of ${CLSID} (\"${server}\")")
endif()

# The clinic name saved twice, the second time over the first, and another scanner chosen: each
# file is replaced by a temporary one moved over it (MoveFileExA), the name in text mode, and
# nothing is left beside them.
set(menu_down_to_clinic_name "Down Down Down Down Down")
tess_session(KEYS "Enter ${menu_down_to_clinic_name} Enter \"Clinica Uno\" Tab Enter ${menu_down_to_clinic_name} Enter Backspace Backspace Backspace \"Dos\" Tab Enter Down Down Down Enter Down Down Down Enter End Enter"
  CODE 0 NO_MESSAGES
  LINES "chosen 5" "form-end 2 | Clinica Uno" "chosen 5" "form Edit Clinic Name | Clinica Uno"
        "form-end 2 | Clinica Dos" "chosen 3" "chosen 3" "chosen 8")
file(READ ${root}/clinic.cnf clinic HEX)
string(HEX "Clinica Dos\r\n" expected)
if(NOT clinic STREQUAL expected)
  message(FATAL_ERROR "clinic.cnf holds ${clinic}, not ${expected}")
endif()
file(SHA256 ${root}/stygrab1.cnf preset)
file(SHA256 ${SAMPLE_FILES}/14/1/sctrain.cnf trainer)
if(NOT preset STREQUAL trainer)
  message(FATAL_ERROR "stygrab1.cnf is not the Trainer preset")
endif()
file(GLOB leftovers ${root}/~tess*)
if(leftovers)
  message(FATAL_ERROR "temporary files left in c:\\vad: ${leftovers}")
endif()

# Verify of the untouched installation: nothing to report.
tess_session(KEYS "Enter ${menu_down_to_verify} Enter End Enter" CODE 0 NO_MESSAGES
  LINES "chosen 6" "choose  Verifying Tesselora Installation ..." "chosen 8")

# One byte changed, size and time kept: only the content comparison can see it.
set(victim ${root}/qvcore.dll)
file(TIMESTAMP ${victim} stamp "%Y%m%d%H%M.%S" UTC)
file(READ ${victim} bytes HEX)
string(SUBSTRING "${bytes}" 20 2 byte)
if(byte STREQUAL "58")
  set(other 59)
else()
  set(other 58)
endif()
execute_process(COMMAND /usr/bin/python3 -c
  "import sys; p=sys.argv[1]; d=bytearray(open(p,'rb').read()); d[10]=int(sys.argv[2],16); open(p,'wb').write(d)"
  ${victim} ${other} RESULT_VARIABLE code)
execute_process(COMMAND env TZ=UTC touch -t ${stamp} ${victim})
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cannot change ${victim}")
endif()
tess_session(KEYS "Enter ${menu_down_to_verify} Enter Enter End Enter" CODE 1
  LINES "chosen 6" "message Compare Error | File c:\\vad\\qvcore.dll compare error" "chosen 8"
  OUTPUT lines)
list(FILTER lines INCLUDE REGEX "^message ")
list(LENGTH lines boxes)
if(NOT boxes EQUAL 1)
  message(FATAL_ERROR "one changed file, ${boxes} message boxes: ${lines}")
endif()

# Uninstall, confirmed twice: programs, links and registration go, the clinic's data stays.
tess_session(KEYS "Enter ${menu_down_to_uninstall} Enter Up Enter Up Enter End Enter" CODE 0
  NO_MESSAGES LINES "chosen 7" "chosen 0" "chosen 0" "choose Uninstalling Tesselora ..." "chosen 8")
foreach(link IN LISTS links)
  if(EXISTS "${link}")
    message(FATAL_ERROR "Uninstall left ${link}")
  endif()
endforeach()
foreach(file qvb.exe zylrend.ax)
  if(EXISTS ${root}/${file})
    message(FATAL_ERROR "Uninstall left ${root}/${file}")
  endif()
endforeach()
foreach(kept dbase d_dbase dicom media sty d_sty)
  if(NOT IS_DIRECTORY ${root}/${kept})
    message(FATAL_ERROR "Uninstall removed the data folder ${root}/${kept}")
  endif()
endforeach()
tess_registered_server(server ${drive_c} ${CLSID})
if(NOT server STREQUAL "")
  message(FATAL_ERROR "Uninstall left the registration of ${CLSID} (\"${server}\")")
endif()
