# The Windows programs must start on a bare Windows: every DLL they import is the system's, none is
# a MinGW runtime (libgcc_s, libstdc++, libwinpthread) or another library that would have to lie
# beside them. The installer goes further: it imports only KnownDLLs, which Windows maps from the
# system folder whatever lies beside the program; every other system DLL (ddraw, winmm, ...) it
# loads from the system folder by hand, so a planted copy is never picked up.
# cmake -DOBJDUMP=... -DFILES="a.exe;b.dll" -DKNOWN_DLLS_ONLY="a.exe" -P SystemDllsOnly.cmake

cmake_minimum_required(VERSION 3.25)

# KnownDLLs on every Windows from 7 to 11 (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\
# KnownDLLs), those a program like this could use.
set(known_dlls
    advapi32.dll comdlg32.dll gdi32.dll imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll
    normaliz.dll nsi.dll ole32.dll oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll
    shell32.dll shlwapi.dll user32.dll wldap32.dll ws2_32.dll)

foreach(file IN LISTS FILES)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  if(NOT imports)
    message(FATAL_ERROR "${file} imports no DLL at all: not a Windows program?")
  endif()
  set(only_known FALSE)
  if(file IN_LIST KNOWN_DLLS_ONLY)
    set(only_known TRUE)
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    if(dll MATCHES "^lib" OR dll MATCHES "bz2|gtest|pthread|stdc\\+\\+|gcc")
      message(FATAL_ERROR "${file} needs ${dll}, which a Windows machine does not have")
    endif()
    if(only_known AND NOT dll IN_LIST known_dlls)
      message(FATAL_ERROR "${file} imports ${dll}, which is no KnownDLL: Windows would look for "
                          "it beside the program first. Load it with platform::SystemLibrary.")
    endif()
  endforeach()
endforeach()
