# setup_tess.exe's resources: the manifest and the resource script from here, the icon made from
# the logo at build time, the version from the project and the build stamp from the packed product.
set(_resources ${CMAKE_CURRENT_SOURCE_DIR}/resources)
set(_generated ${CMAKE_CURRENT_BINARY_DIR}/resources)
configure_file(${_resources}/version.h.in ${_generated}/tess_version.h @ONLY)

# The logo's ring of discs, the square 5,0 to 105,100 of the sample's 400 by 100 logo.
add_custom_command(
  OUTPUT ${_generated}/setup_tess.ico
  COMMAND ${TESS_PYTHON3} ${_resources}/make_icon.py ${TESS_RUNTIME_SOURCE_DIR}/logotess.icn
          ${_generated}/setup_tess.ico --square 5 0 100
  DEPENDS ${_resources}/make_icon.py ${TESS_RUNTIME_SOURCE_DIR}/logotess.icn
  COMMENT "Making the installer's icon from the logo"
  VERBATIM)
add_custom_target(tess_exe_icon DEPENDS ${_generated}/setup_tess.ico)
add_dependencies(tess_exe_icon tess_product_files)

target_sources(setup_tess PRIVATE ${_resources}/setup_tess.rc)
# windres finds the files the script names through the include path.
target_include_directories(setup_tess PRIVATE ${_generated} ${_resources} ${TESS_PACKED_DIR})
set_source_files_properties(
  ${_resources}/setup_tess.rc PROPERTIES
  OBJECT_DEPENDS
  "${_resources}/setup_tess.manifest;${_generated}/setup_tess.ico;${_generated}/tess_version.h;${TESS_PACKED_DIR}/build_stamp.h")
add_dependencies(setup_tess tess_exe_icon)
