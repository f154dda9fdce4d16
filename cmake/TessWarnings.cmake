# Warnings and sanitizers for the project's own targets only; third-party code keeps its flags.
add_library(tess_warnings INTERFACE)
target_compile_options(tess_warnings INTERFACE -Wall -Wextra)
if(TESS_WERROR)
  target_compile_options(tess_warnings INTERFACE -Werror)
endif()

if(TESS_SANITIZE AND (WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang|GNU"))
  message(FATAL_ERROR "TESS_SANITIZE is for the native Linux build (clang or gcc)")
endif()
if(TESS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer cannot be combined with ASan: a build of its own, of the tests that run the
# decoding workers.
if(TESS_SANITIZE_THREAD AND (WIN32 OR TESS_SANITIZE))
  message(FATAL_ERROR "TESS_SANITIZE_THREAD is for a native Linux build without TESS_SANITIZE")
endif()
if(TESS_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(MINGW)
  # The exe must run without any MinGW runtime DLL beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN)
endif()
