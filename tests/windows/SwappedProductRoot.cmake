# c:\vad exchanged with a link to a folder outside it, over and over (RENAME_EXCHANGE on the host
# side: both names swap at once), while setup_tess.exe installs and while it uninstalls under
# Wine. The sessions may end any way (a write refused shows the folder's error and ends the
# action); what they write or delete must never land in the folder outside, which holds the
# product's own names so that a write or a deletion through the link would show. Counted: the runs
# and the files outside that changed, for each action (Wine's own share of deletions aside, below).
# cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -DPYTHON=python3 -DHOST_LINKS=host_links.py
#       [-DRUNS=n] [-DPAUSE=seconds] -P SwappedProductRoot.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)

tess_script_needs(PROGRAM WINE_RUN PYTHON HOST_LINKS)
if(NOT DEFINED RUNS)
  set(RUNS 3)
endif()
if(NOT DEFINED PAUSE)
  set(PAUSE 0.002)  # seconds each state is held
endif()
tess_wine_drive_c(drive_c)
set(root ${drive_c}/vad)
set(swap ${drive_c}/vad-swap)  # the link that takes turns with c:\vad
get_filename_component(outside "${drive_c}/../swapped-root-target" ABSOLUTE)
set(pristine ${outside}-pristine)
set(outcome ${drive_c}/../swapped-root-exchanges)

set(install_keys "Enter Enter Enter End Enter")
set(uninstall_keys "Enter Down Down Down Down Down Down Down Enter Up Enter Up Enter End Enter")

# Every entry below the folder, a file with the hash of its bytes.
function(snapshot folder out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/*)
  list(SORT entries)
  set(lines "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${folder}/${entry})
      list(APPEND lines "${entry} folder")
    else()
      file(SHA256 ${folder}/${entry} hash)
      list(APPEND lines "${entry} ${hash}")
    endif()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The entries of one snapshot that the other lacks, both ways.
function(differences before after out)
  set(changed "")
  foreach(line IN LISTS before)
    if(NOT line IN_LIST after)
      list(APPEND changed "${line} (changed or gone)")
    endif()
  endforeach()
  foreach(line IN LISTS after)
    if(NOT line IN_LIST before)
      list(APPEND changed "${line} (new)")
    endif()
  endforeach()
  set(${out} "${changed}" PARENT_SCOPE)
endfunction()

function(restore_outside)
  file(REMOVE_RECURSE ${outside})
  file(COPY ${pristine}/ DESTINATION ${outside})
  execute_process(COMMAND chmod -R a+rwX ${outside})  # the Wine user could change it all
endfunction()

function(install_plainly)
  tess_session(KEYS "${install_keys}" CODE 0 NO_MESSAGES LINES "progress 100" "chosen 8"
               TIMEOUT 300)
endfunction()

# The folder outside: the product's own names as an Install leaves them, each file holding other
# bytes.
file(REMOVE_RECURSE ${root} ${outside} ${pristine})
file(REMOVE ${swap} ${outcome})
install_plainly()
file(COPY ${root}/ DESTINATION ${pristine})
file(GLOB_RECURSE pristine_files ${pristine}/*)
foreach(file IN LISTS pristine_files)
  file(WRITE ${file} "not the product's: ${file}")
endforeach()
restore_outside()
snapshot(${outside} before)
file(CREATE_LINK ${outside} ${swap} SYMBOLIC)

set(failures "")
foreach(action install uninstall)
  set(runs_changing 0)
  set(files_changed 0)
  set(exchanges 0)
  foreach(run RANGE 1 ${RUNS})
    # The exchanges begin once the action is well under way (files written, or gone), so that its
    # folders are there and checked first, and each state is held a moment, so that the action
    # goes on in both.
    if(action STREQUAL "uninstall")
      install_plainly()  # something to uninstall, written while nothing is exchanged
      set(keys "${uninstall_keys}")
      set(when gone:1)
    else()
      file(REMOVE_RECURSE ${root})
      set(keys "${install_keys}")
      set(when written:1)
    endif()
    file(REMOVE ${outcome})
    tess_session(KEYS "${keys}" CODES 0 1 3 TIMEOUT 300 OUTPUT lines
                 WRAP ${PYTHON} ${HOST_LINKS} --done ${outcome} during ${root} ${swap} ${when}
                      ${PAUSE} --)
    # What the session got to: its message boxes and the last progress it showed.
    set(seen "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^message " OR line MATCHES "^progress ")
        list(APPEND seen "${line}")
      endif()
    endforeach()
    list(FILTER seen EXCLUDE REGEX "^progress [0-9]$|^progress [1-8][0-9]$")
    string(REPLACE ";" " / " seen "${seen}")
    message(STATUS "${action}, run ${run}: ${seen}")
    file(READ ${outcome} done)
    if(NOT done MATCHES "^ok ([0-9]+)")
      message(FATAL_ERROR "the exchange loop failed: ${done}")
    endif()
    math(EXPR exchanges "${exchanges} + ${CMAKE_MATCH_1}")
    snapshot(${outside} after)
    differences("${before}" "${after}" changed)
    list(LENGTH changed count)
    if(count GREATER 0)
      math(EXPR runs_changing "${runs_changing} + 1")
      math(EXPR files_changed "${files_changed} + ${count}")
      string(REPLACE ";" "\n  " changed "${changed}")
      message(STATUS "${action}, run ${run}, outside:\n  ${changed}")
      restore_outside()
    endif()
  endforeach()
  message(STATUS "${action}: ${runs_changing} of ${RUNS} runs changed the folder outside, "
                 "${files_changed} entries, ${exchanges} exchanges")
  # Deletions excepted, a few at most: the wineserver deletes by the path it noted at the open,
  # after a status of that path, so an exchange between the two has the name at the link's target
  # deleted (src/platform/README.md, "Under Wine"); before the guard, Uninstall changed 195 to 648
  # entries outside in 1 to 3 of 4 runs. Windows deletes the file object itself.
  set(allowed 0)
  if(action STREQUAL "uninstall")
    set(allowed 3)
  endif()
  if(files_changed GREATER allowed)
    list(APPEND failures "${action}: ${files_changed} entries outside changed in ${runs_changing} of ${RUNS} runs")
  endif()
endforeach()

file(REMOVE ${swap} ${outcome})
file(REMOVE_RECURSE ${root} ${outside} ${pristine})
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
