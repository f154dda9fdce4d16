# tess_library(NAME folder [SUBFOLDERS a b ...] DEPS ...): one static library per src/ folder.
# Sources are the folder's .cpp files plus those of its platform subfolder (posix/ or win32/), so
# the build, not #ifdefs, picks the platform code. SUBFOLDERS adds further folders below it, each
# taken the same way (its .cpp files and its own posix/ or win32/).
function(tess_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBFOLDERS" ${ARGN})
  set(globs)
  foreach(folder . ${ARG_SUBFOLDERS})
    set(base ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    list(APPEND globs ${base}/*.cpp ${base}/${TESS_PLATFORM}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tess_warnings)
endfunction()
