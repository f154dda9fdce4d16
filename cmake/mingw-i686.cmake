# Cross build of the 32-bit Windows program with MinGW-w64 (posix threads).
# The renderer component the installer registers is a 32-bit library, so the installer is 32-bit too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TESS_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TESS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESS_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${TESS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${TESS_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TESS_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TESS_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# libbz2 and GoogleTest for this target come from scripts/build-mingw-deps.sh. Its prefix defaults
# to build/mingw-deps in the source tree; TESS_MINGW_DEPS (cache or environment) moves it.
get_filename_component(_tess_source_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(NOT TESS_MINGW_DEPS)
  if(DEFINED ENV{TESS_MINGW_DEPS})
    set(TESS_MINGW_DEPS $ENV{TESS_MINGW_DEPS})
  else()
    set(TESS_MINGW_DEPS ${_tess_source_root}/build/mingw-deps)
  endif()
endif()
set(TESS_MINGW_DEPS ${TESS_MINGW_DEPS} CACHE PATH "Prefix of the libraries built for MinGW")

set(CMAKE_FIND_ROOT_PATH /usr/${TESS_MINGW_TRIPLE} ${TESS_MINGW_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_PREFIX_PATH ${TESS_MINGW_DEPS})

# FindBZip2 would otherwise pick the host's headers through a system path; name the built ones.
set(BZIP2_INCLUDE_DIR ${TESS_MINGW_DEPS}/include CACHE PATH "")
set(BZIP2_LIBRARIES ${TESS_MINGW_DEPS}/lib/libbz2.a CACHE FILEPATH "")
set(BZIP2_LIBRARY_RELEASE ${TESS_MINGW_DEPS}/lib/libbz2.a CACHE FILEPATH "")

# add_test() on an exe target runs it through Wine, as an unprivileged user (see the script).
set(CMAKE_CROSSCOMPILING_EMULATOR ${_tess_source_root}/scripts/wine-run)
