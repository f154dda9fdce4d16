# Authenticode: a copy of setup_tess.exe signed with a code-signing certificate made here for the
# run (a test CA and a signer it issues; no timestamp, the build has no network), then verified
# with that CA as the only one trusted. A signed copy with one byte changed must fail
# verification, and the signed copy must still run.
# cmake -DPROGRAM=setup_tess.exe -DOPENSSL=openssl -DOSSLSIGNCODE=osslsigncode -DPYTHON=python3
#       -DWINE_RUN=wine-run -DFOLDER=scratch -P SignedExe.cmake
cmake_minimum_required(VERSION 3.25)

foreach(tool OPENSSL OSSLSIGNCODE)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} is missing (scripts/install-deps.sh installs it)")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${code}):\n${out}${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(WRITE ${FOLDER}/signer.ext
     "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
run(${OPENSSL} req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2
    -subj "/CN=setup_tess test CA" -addext "basicConstraints=critical,CA:TRUE"
    -addext "keyUsage=critical,keyCertSign,cRLSign")
run(${OPENSSL} req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr
    -subj "/CN=setup_tess test signer")
run(${OPENSSL} x509 -req -in signer.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2
    -extfile signer.ext -out signer.crt)

run(${OSSLSIGNCODE} sign -certs signer.crt -key signer.key -n "Tesselora Installer" -h sha256
    -in ${PROGRAM} -out setup_tess.exe)
run(${OSSLSIGNCODE} verify -CAfile ca.crt -in setup_tess.exe)

# One byte of the program's code changed after signing: the signature must no longer verify.
# (Lines, not semicolons: those would split the code into CMake list items.)
run(${PYTHON} -c "import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[4096] ^= 0xFF
open(sys.argv[2], 'wb').write(data)" setup_tess.exe tampered.exe)
file(SIZE ${FOLDER}/tampered.exe tampered_size)
file(SIZE ${FOLDER}/setup_tess.exe signed_size)
if(NOT tampered_size EQUAL signed_size)
  message(FATAL_ERROR "the changed copy was not made")
endif()
execute_process(COMMAND ${OSSLSIGNCODE} verify -CAfile ca.crt -in tampered.exe
                WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_QUIET)
if(code EQUAL 0)
  message(FATAL_ERROR "a signed exe changed after signing still verifies:\n${out}")
endif()

# Signed, the program starts as before.
file(CHMOD ${FOLDER} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${FOLDER}/setup_tess.exe PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TESS_DISPLAY=script "TESS_KEYS=Down Down Enter"
          ${WINE_RUN} ${FOLDER}/setup_tess.exe
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the signed copy exited with ${code}:\n${out}${err}")
endif()
