# TESS_RELEASE: the build a release ships (scripts/release.sh), Windows only. Hardened as a binary
# scanner expects and reproducible: the same commit built in another folder at another time gives
# the same bytes.
option(TESS_RELEASE "Hardened, reproducible build of the shipped setup_tess.exe (MinGW only)" OFF)
if(NOT TESS_RELEASE)
  return()
endif()
if(NOT MINGW)
  message(FATAL_ERROR "TESS_RELEASE is for the MinGW build of setup_tess.exe")
endif()

# Stack cookies in every function with an array or an address taken (GCC's libssp, linked
# statically by the driver when it links with the flag too), and the checked forms of the C
# library's copy functions.
add_compile_options(-fstack-protector-strong)
add_compile_definitions(_FORTIFY_SOURCE=2)

# No path of the build machine in the objects, the debug information or __FILE__: the source
# tree reads as /setup_tess, the build tree as /setup_tess/build, the target's libraries (their
# headers) as /setup_tess/mingw-deps, whatever folders they were in. Absolute, so that a debugger
# shows whole paths, which one substitute-path rule points at a checkout. GCC applies the last
# matching map, and the others may lie inside the source tree, so theirs come after its.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/setup_tess
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=/setup_tess/build
                    -ffile-prefix-map=${TESS_MINGW_DEPS}=/setup_tess/mingw-deps)

# --tsaware: no terminal-server compatibility shims (the installer keeps nothing per user in the
# Windows folder). --no-seh: the image registers no structured exception handler (C++ exceptions
# are DWARF-2 here), so the loader may refuse any handler found in it; the release check
# disassembles the exe to hold this true. --build-id: a CodeView record that ties the shipped
# exe to its symbols file. The PE time stamp is SOURCE_DATE_EPOCH, which ld reads.
add_link_options(-fstack-protector-strong -Wl,--tsaware -Wl,--no-seh -Wl,--build-id)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(WARNING "TESS_RELEASE without SOURCE_DATE_EPOCH: the PE time stamp is the link's time "
                  "(scripts/release.sh sets it from the commit)")
endif()

