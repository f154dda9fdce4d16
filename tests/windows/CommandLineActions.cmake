# Every action of the command line with setup_tess.exe under Wine, as a deployment tool runs it:
# /quiet, a log, no key at all (a run that waited for one would end with "end of keys" and code
# 3). The tree, the shell links and the registration are read back from outside the program as
# the scripted sessions do; refused command lines exit 2 and write nothing.
# cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -DCLSID={...} -DSAMPLE_FILES=dir
#       -P CommandLineActions.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)

tess_script_needs(PROGRAM WINE_RUN CLSID SAMPLE_FILES)
find_program(LNKINFO lnkinfo REQUIRED)

tess_wine_drive_c(drive_c)
tess_wine_product_folders(${drive_c})
# The log lies where the Wine user may write: the prefix's drive c:.
set(log_name "c:\\tess-deploy.log")
set(log ${drive_c}/tess-deploy.log)

# run(CODE code ARGS switch ...): the exe with the switches, its exit code checked; the log's lines
# of this run (from its session line on) in the variable run_log, its standard error in run_err.
function(run)
  cmake_parse_arguments(ARG "" "CODE" "ARGS" ${ARGN})
  set(before "")
  if(EXISTS ${log})
    file(READ ${log} before)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TESS_DISPLAY=script TESS_KEYS= ${WINE_RUN} ${PROGRAM}
            ${ARG_ARGS}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
  set(after "")
  if(EXISTS ${log})
    file(READ ${log} after)
  endif()
  string(LENGTH "${before}" skip)
  string(SUBSTRING "${after}" ${skip} -1 added)
  set(report "arguments: ${ARG_ARGS}\nexit code: ${code}\nstandard error:\n${err}\nlog:\n${added}")
  if(NOT "${code}" STREQUAL "${ARG_CODE}")
    message(FATAL_ERROR "expected exit code ${ARG_CODE}\n${report}")
  endif()
  set(run_log "${added}" PARENT_SCOPE)
  set(run_err "${err}" PARENT_SCOPE)
  set(run_report "${report}" PARENT_SCOPE)
endfunction()

function(expect_log pattern)
  if(NOT run_log MATCHES "${pattern}")
    message(FATAL_ERROR "the log lacks ${pattern}\n${run_report}")
  endif()
endfunction()

function(expect_same_bytes file source)
  file(SHA256 ${file} have)
  file(SHA256 ${source} want)
  if(NOT have STREQUAL want)
    message(FATAL_ERROR "${file} is not ${source}")
  endif()
endfunction()

# A prefix reused from an earlier run must not answer for this one.
file(REMOVE_RECURSE ${root})
file(REMOVE ${log} "${desktop}/TESSELORA.lnk" "${desktop}/TESSELORA Solo 3D.lnk")
execute_process(COMMAND ${WINE_RUN} ${drive_c}/windows/system32/reg.exe delete "HKCR\\CLSID\\${CLSID}" /f
                OUTPUT_QUIET ERROR_QUIET)

# Refused command lines: exit 2, the reason on standard error, no log and no c:\vad.
foreach(refused "/instal" "/install|/uninstall" "/verify|/lang" "/quiet" "/install|/lang=en" "/install"
                "/clinic=123456789012345678901234567890")
  string(REPLACE "|" ";" arguments "${refused}")
  run(CODE 2 ARGS ${arguments} /log=${log_name})
  if(NOT run_err MATCHES "nothing was done")
    message(FATAL_ERROR "no reason given\n${run_report}")
  endif()
  if(EXISTS ${log} OR EXISTS ${root})
    message(FATAL_ERROR "a refused command line wrote something\n${run_report}")
  endif()
endforeach()

# The usage on standard output (a pipe here; a message box only without any), nothing done.
execute_process(COMMAND ${WINE_RUN} ${PROGRAM} /? /install RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 120)
if(NOT code EQUAL 0 OR NOT out MATCHES "/reset-anatomy" OR NOT out MATCHES "Exit codes" OR EXISTS ${root})
  message(FATAL_ERROR "/? should print the usage and do nothing: exit code ${code}\n${out}\n${err}")
endif()

# Install in Spanish with the Trainer's preset.
run(CODE 0 ARGS /install /lang=es /scanner=trainer /quiet /log=${log_name})
expect_log("^session [^\n]*\nchoose Instalando Tesselora \\(Build [0-9.]+\\) \\.\\.\\.\n")
expect_log("\nchoose Seleccionar Ecógrafo \\| [^\n]*\nchosen 3\n")
expect_log("\nprogress 100\nresult 0\n$")
foreach(file qvb.exe zylrend.ax dbase dicom media sty d_sty)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "/install left no ${root}/${file}")
  endif()
endforeach()
expect_same_bytes(${root}/stygrab1.cnf ${SAMPLE_FILES}/15/1/sctrain.cnf)
execute_process(COMMAND ${LNKINFO} "${desktop}/TESSELORA.lnk" OUTPUT_VARIABLE info
                RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT info MATCHES "Local path[ \t]*: c:\\\\vad\\\\qvb.exe")
  message(FATAL_ERROR "no readable desktop link to c:\\vad\\qvb.exe:\n${info}")
endif()
tess_registered_server(server ${drive_c} ${CLSID})
if(NOT server STREQUAL "c:\\vad\\zylrend.ax")
  message(FATAL_ERROR "zylrend.ax is not registered as the server of ${CLSID} (\"${server}\")")
endif()

# Verify as detection: 0 on the untouched installation.
run(CODE 0 ARGS /verify /lang=es /quiet /log=${log_name})
if(run_log MATCHES "\nmessage ")
  message(FATAL_ERROR "a box on an untouched installation\n${run_report}")
endif()

# The presets, the scanner and the clinic name, each through its switch.
file(WRITE ${root}/anatreg3.cnf "edited")
run(CODE 0 ARGS /reset-anatomy /lang=es /quiet /log=${log_name})
expect_log("\nchosen 0\nprogress 0\nprogress 100\nresult 0\n$")
expect_same_bytes(${root}/anatreg3.cnf ${SAMPLE_FILES}/15/1/anatreg3.cnf)
file(WRITE ${root}/qvb.cnf "edited")
run(CODE 0 ARGS -RESET-PRESETS -lang:es /quiet /log=${log_name})
expect_same_bytes(${root}/qvb.cnf ${SAMPLE_FILES}/13/1/qvb.cnf)
run(CODE 0 ARGS /scanner=composite /lang=es /quiet /log=${log_name})
expect_same_bytes(${root}/stygrab1.cnf ${SAMPLE_FILES}/15/1/scstdc.cnf)
# "í" from the wide command line, in code page 437 in the file.
run(CODE 0 ARGS "/clinic=Clínica Sur" /quiet /log=${log_name})
expect_log("\nform-end 2 \\| Clínica Sur\nresult 0\n$")
file(READ ${root}/clinic.cnf clinic HEX)
string(HEX "Cl" head)
string(HEX "nica Sur\r\n" tail)
if(NOT clinic STREQUAL "${head}a1${tail}")
  message(FATAL_ERROR "clinic.cnf holds ${clinic}")
endif()

# One byte changed, size and time kept: /verify exits 1 and its log names the file.
set(victim ${root}/qvcore.dll)
file(TIMESTAMP ${victim} stamp "%Y%m%d%H%M.%S" UTC)
execute_process(COMMAND /usr/bin/python3 -c
  "import sys; p=sys.argv[1]; d=bytearray(open(p,'rb').read()); d[10]^=1; open(p,'wb').write(d)"
  ${victim} RESULT_VARIABLE code)
execute_process(COMMAND env TZ=UTC touch -t ${stamp} ${victim})
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cannot change ${victim}")
endif()
run(CODE 1 ARGS /verify /lang=es /quiet /log=${log_name})
expect_log("\nmessage Compare Error \\| File c:\\\\vad\\\\qvcore.dll compare error\n")
expect_log("\nresult 1\n$")

# The demo database, then Uninstall: programs, links and registration go, the data stays.
run(CODE 0 ARGS /demodb /quiet /log=${log_name})
run(CODE 0 ARGS /uninstall /quiet /log=${log_name})
expect_log("\nchoose Uninstalling Tesselora \\.\\.\\.\nresult 0\n$")
foreach(gone qvb.exe zylrend.ax)
  if(EXISTS ${root}/${gone})
    message(FATAL_ERROR "/uninstall left ${root}/${gone}")
  endif()
endforeach()
if(EXISTS "${desktop}/TESSELORA.lnk")
  message(FATAL_ERROR "/uninstall left the desktop link")
endif()
foreach(kept dbase dicom media sty)
  if(NOT IS_DIRECTORY ${root}/${kept})
    message(FATAL_ERROR "/uninstall removed the data folder ${root}/${kept}")
  endif()
endforeach()
tess_registered_server(server ${drive_c} ${CLSID})
if(NOT server STREQUAL "")
  message(FATAL_ERROR "/uninstall left the registration of ${CLSID} (\"${server}\")")
endif()

# Every run appended its own session to the one log.
file(STRINGS ${log} sessions REGEX "^session ")
list(LENGTH sessions count)
if(NOT count EQUAL 9)
  message(FATAL_ERROR "the log holds ${count} sessions, not 9")
endif()
file(REMOVE ${log})
