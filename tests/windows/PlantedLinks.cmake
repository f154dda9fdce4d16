# Planted links under Wine: folder links made on the host in the prefix's drive c: (Wine shows a
# host symbolic link to a folder as a reparse point), c:\vad itself among them. The program must
# refuse them with the text the folder gives when it cannot be made or found, and leave their
# target exactly as it was. Links to files cannot be tested here: Wine shows a host link to a file
# as a plain file and follows it, whatever the program asks (the Linux build tests those).
# cmake -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -P PlantedLinks.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)

tess_script_needs(PROGRAM WINE_RUN)
tess_wine_drive_c(drive_c)
set(root ${drive_c}/vad)
get_filename_component(outside "${drive_c}/../planted-link-targets" ABSOLUTE)

# Every entry below the folder with its size: what must not change.
function(listing folder out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/*)
  list(SORT entries)
  set(text "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${folder}/${entry})
      string(APPEND text "${entry} folder\n")
    else()
      file(SIZE ${folder}/${entry} size)
      string(APPEND text "${entry} ${size}\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A target the Wine user could write to, so that a write through the link would show.
function(fresh_target folder)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/system.dll "a file the installer must not touch")
  file(WRITE ${folder}/qvb.exe "a file the installer must not delete")
  execute_process(COMMAND chmod -R a+rwX ${outside})
endfunction()

function(expect_untouched folder before what)
  listing(${folder} after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${what} changed the link's target:\nbefore:\n${before}\nafter:\n${after}")
  endif()
endfunction()

set(uninstall_keys "Enter Down Down Down Down Down Down Down Enter Up Enter Up Enter Enter End Enter")

file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${outside})

# c:\vad itself a link: Install refuses it, and so does Uninstall, which deleted the files at the
# target before.
fresh_target(${outside}/vad)
file(CREATE_LINK ${outside}/vad ${root} SYMBOLIC)
listing(${outside}/vad before)
tess_session(KEYS "Enter Enter Enter End Enter" CODE 1
  LINES "chosen 0" "message Setup Error | Error creating directory c:\\vad" "chosen 8")
expect_untouched(${outside}/vad "${before}" "Install")
tess_session(KEYS "${uninstall_keys}" CODE 1
  LINES "chosen 7" "message Setup Error | Error verifying directory c:\\vad" "chosen 8")
expect_untouched(${outside}/vad "${before}" "Uninstall")
file(REMOVE ${root})

# A folder of the layout a link: refused, and nothing made below its target.
file(MAKE_DIRECTORY ${root})
execute_process(COMMAND chmod a+rwx ${root})  # the Wine user makes the other folders
fresh_target(${outside}/dicom)
file(CREATE_LINK ${outside}/dicom ${root}/dicom SYMBOLIC)
listing(${outside}/dicom before)
tess_session(KEYS "Enter Enter Enter End Enter" CODE 1
  LINES "chosen 0" "message Setup Error | Error creating directory c:\\vad\\dicom" "chosen 8")
expect_untouched(${outside}/dicom "${before}" "Install")

file(REMOVE_RECURSE ${root} ${outside})
