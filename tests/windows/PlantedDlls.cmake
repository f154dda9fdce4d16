# No DLL planting: a DLL named like a system DLL that is not a KnownDLL (ddraw.dll, winmm.dll) and
# lies beside the installer must never be loaded, though Windows looks beside a program first.
# The planted marker DLL leaves "<name>.loaded" when a process loads it.
#   1. a probe that loads both plainly must pick the planted copies up (else the test proves
#      nothing: the marker or the overrides would not work);
#   2. the same probe after the installer's RestrictLibrarySearch, and through SystemLibrary as
#      the installer loads them (by search flag, and by full path where Windows lacks the flags),
#      must not, and must load the system's copies instead;
#   3. setup_tess.exe started as an operator starts it, with its default (window) display, must
#      not. The window waits for the operator, so the run is ended after a while; its transcript
#      shows that it got as far as its first question, its display (and sound) started by then.
# cmake -DPROGRAM=setup_tess.exe -DPROBE=dll_search_probe.exe -DMARKER=planted_marker.dll
#       -DWINE_RUN=wine-run -DFOLDER=scratch -P PlantedDlls.cmake
cmake_minimum_required(VERSION 3.25)

set(planted ddraw.dll winmm.dll)
# Wine prefers its own copies of the DLLs it implements; an operator's Windows has no such rule.
set(overrides "ddraw,winmm=n,b;winemenubuilder.exe=d")
set(window_seconds 20)

# A fresh folder with `program` and the marker DLL under every planted name, writable by the
# Wine user so that the marker can be left.
function(plant_beside name program out_folder)
  set(folder ${FOLDER}/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  get_filename_component(program_name ${program} NAME)
  file(COPY_FILE ${program} ${folder}/${program_name})
  foreach(dll IN LISTS planted)
    file(COPY_FILE ${MARKER} ${folder}/${dll})
  endforeach()
  file(CHMOD ${FOLDER} ${folder} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
  set(${out_folder} ${folder} PARENT_SCOPE)
endfunction()

function(loaded_markers folder out_list)
  set(found)
  foreach(dll IN LISTS planted)
    if(EXISTS ${folder}/${dll}.loaded)
      list(APPEND found ${dll})
    endif()
  endforeach()
  set(${out_list} "${found}" PARENT_SCOPE)
endfunction()

function(run_probe mode out_list out_text)
  plant_beside(probe_${mode} ${PROBE} folder)
  get_filename_component(probe_name ${PROBE} NAME)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "TESS_WINE_DLLOVERRIDES=${overrides}"
            ${WINE_RUN} ${folder}/${probe_name} ${mode}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "dll_search_probe ${mode} exited with ${code}:\n${out}${err}")
  endif()
  loaded_markers(${folder} found)
  set(${out_list} "${found}" PARENT_SCOPE)
  set(${out_text} "${out}" PARENT_SCOPE)
endfunction()

run_probe(plain found out)
if(NOT found STREQUAL "${planted}")
  message(FATAL_ERROR "a plain LoadLibraryA loaded only the planted [${found}] of [${planted}]: "
                      "the marker DLL or the DLL overrides do not work, so this test proves nothing")
endif()
foreach(mode restricted system systempath)
  run_probe(${mode} found out)
  if(found)
    message(FATAL_ERROR "loading by name (${mode}) picked up the planted ${found}")
  endif()
  foreach(dll IN LISTS planted)
    if(NOT out MATCHES "${dll} loaded")
      message(FATAL_ERROR "loading by name (${mode}) found no ${dll} in the system folder:\n${out}")
    endif()
  endforeach()
endforeach()

plant_beside(setup_tess ${PROGRAM} folder)
get_filename_component(program_name ${PROGRAM} NAME)
# timeout ends the whole run (the Wine program and the private X server) when the window waits.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=TESS_DISPLAY --unset=TESS_KEYS TESS_TRANSCRIPT=-
          "TESS_WINE_DLLOVERRIDES=${overrides}"
          timeout -k 10 ${window_seconds} ${WINE_RUN} --desktop=1024x768 ${folder}/${program_name}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 125)
  message(FATAL_ERROR "wine-run failed:\n${out}${err}")
endif()
loaded_markers(${folder} found)
if(found)
  message(FATAL_ERROR "setup_tess.exe loaded the planted ${found} (exit code ${code}):\n${out}${err}")
endif()
if(NOT err MATCHES "choose  Select Language/Elegir Idioma")
  message(FATAL_ERROR "setup_tess.exe never showed its first question (exit code ${code}), so "
                      "it may have stopped before loading anything:\n${out}${err}")
endif()
message(STATUS "setup_tess.exe ran with exit code ${code} and loaded no planted DLL")
