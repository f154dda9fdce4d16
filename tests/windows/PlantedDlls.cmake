# No DLL planting: a DLL named like a system DLL that is not a KnownDLL (ddraw.dll, winmm.dll) and
# lies beside the installer must never be loaded, though Windows looks beside a program first.
# The planted marker DLL leaves "<name>.loaded" when a process loads it.
#   1. a probe that loads both plainly must pick the planted copies up (else the test proves
#      nothing: the marker or the overrides would not work);
#   2. the same probe after the installer's RestrictLibrarySearch, and through SystemLibrary as
#      the installer loads them (by search flag, and by full path where Windows lacks the flags),
#      must not, and must load the system's copies instead;
#   3. a component that imports winmm.dll, loaded from a folder of its own the way the installer
#      loads the renderer component, must load, with the system's winmm.dll and not the one
#      planted beside the program that loads it;
#   4. setup_tess.exe started as an operator starts it, with its default (window) display, must
#      not. The window waits for the operator, so the run is ended after a while; its transcript
#      shows that it got as far as its first question, its display (and sound) started by then.
# cmake -DPROGRAM=setup_tess.exe -DPROBE=dll_search_probe.exe -DMARKER=planted_marker.dll
#       -DCOMPONENT=winmm_component.dll -DWINE_RUN=wine-run -DFOLDER=scratch -P PlantedDlls.cmake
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

# The marker takes the case of the name it was loaded by ("WINMM.DLL" from an import table), and
# the host's names are case-sensitive.
function(loaded_markers folder out_list)
  file(GLOB markers RELATIVE ${folder} ${folder}/*)
  set(left)
  foreach(marker IN LISTS markers)
    string(TOLOWER "${marker}" marker)
    list(APPEND left "${marker}")
  endforeach()
  set(found)
  foreach(dll IN LISTS planted)
    if("${dll}.loaded" IN_LIST left)
      list(APPEND found ${dll})
    endif()
  endforeach()
  set(${out_list} "${found}" PARENT_SCOPE)
endfunction()

# run_probe(mode out_list out_text [argument]): the probe in a planted folder of its own; the
# argument `component` stands for the test component, copied into a subfolder there.
function(run_probe mode out_list out_text)
  plant_beside(probe_${mode} ${PROBE} folder)
  get_filename_component(probe_name ${PROBE} NAME)
  set(arguments ${mode})
  if(ARGV3 STREQUAL "component")
    get_filename_component(component_name ${COMPONENT} NAME)
    file(MAKE_DIRECTORY ${folder}/component)
    file(COPY_FILE ${COMPONENT} ${folder}/component/${component_name})
    string(REPLACE "/" "\\" windows_name "Z:${folder}/component/${component_name}")
    list(APPEND arguments "${windows_name}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "TESS_WINE_DLLOVERRIDES=${overrides}"
            ${WINE_RUN} ${folder}/${probe_name} ${arguments}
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

run_probe(component found out component)
if(found)
  message(FATAL_ERROR "loading a component picked up the planted ${found} beside the program")
endif()
if(NOT out MATCHES "component loaded")
  message(FATAL_ERROR "the component that imports winmm.dll did not load:\n${out}")
endif()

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
