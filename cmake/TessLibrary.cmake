# tess_library(NAME folder DEPS ...): one static library per src/ folder. Sources are the folder's
# .cpp files plus those of its platform subfolder (posix/ or win32/), so the build, not #ifdefs,
# picks the platform code.
function(tess_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${TESS_PLATFORM}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tess_warnings)
endfunction()
