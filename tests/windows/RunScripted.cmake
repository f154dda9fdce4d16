# Runs one case of cases.cmake: cmake -DCASE=name -DPROGRAM=setup_tess.exe -DWINE_RUN=wine-run -P
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Session.cmake)

tess_script_needs(CASE PROGRAM WINE_RUN)
if(NOT DEFINED ${CASE}_CODE)
  message(FATAL_ERROR "no case ${CASE} in cases.cmake")
endif()

tess_session(KEYS "${${CASE}_KEYS}" CODE "${${CASE}_CODE}" ENV ${${CASE}_ENV} LINES ${${CASE}_LINES})
