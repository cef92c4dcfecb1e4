# The settings file, the template puzzle file and the library of the home directory, written at
# build time by the program's own writers. The template is program data and is always refreshed;
# the settings file and the library files are the user's to change (the library editor writes
# them), so a rebuild only writes them when the home has none.
add_library(morva_home_writer STATIC ${CMAKE_SOURCE_DIR}/tools/home_data.cpp)
target_link_libraries(morva_home_writer PUBLIC morva_core)

add_executable(make_home_data ${CMAKE_SOURCE_DIR}/tools/make_home_data.cpp
  ${CMAKE_SOURCE_DIR}/bench/support/quiet_window_ops.cpp)
target_link_libraries(make_home_data PRIVATE morva_home_writer)

set(MORVA_HOME_DEFAULTS ${CMAKE_BINARY_DIR}/home_defaults)
set(MORVA_LIBRARY_FILES 01_Seventeen_Clues.sud 02_Top_1465.sud 03_Hardest_List.sud)
set(MORVA_LIBRARY_TEXTS ${CMAKE_SOURCE_DIR}/tools/data/seventeen_clues.txt ${CMAKE_SOURCE_DIR}/tools/data/top1465.txt
  ${CMAKE_SOURCE_DIR}/tools/data/hardest_list.txt)
set(MORVA_LIBRARY_OUTPUTS "")
set(MORVA_LIBRARY_COPIES "")
foreach(library_file ${MORVA_LIBRARY_FILES})
  list(APPEND MORVA_LIBRARY_OUTPUTS ${MORVA_HOME_DEFAULTS}/library/${library_file})
  list(APPEND MORVA_LIBRARY_COPIES COMMAND ${CMAKE_COMMAND} -DSOURCE=${MORVA_HOME_DEFAULTS}/library/${library_file}
       -DTARGET=${MORVA_HOME}/library/${library_file} -P ${CMAKE_SOURCE_DIR}/tools/scripts/copy_if_missing.cmake)
endforeach()
add_custom_command(
  OUTPUT ${MORVA_HOME_DEFAULTS}/morva.dfs ${MORVA_HOME_DEFAULTS}/puzzle/__mnew__.su_ ${MORVA_LIBRARY_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_HOME_DEFAULTS}/puzzle ${MORVA_HOME_DEFAULTS}/library
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_home_data> ${MORVA_HOME_DEFAULTS}
          ${CMAKE_SOURCE_DIR}/tools/data
  DEPENDS make_home_data ${MORVA_LIBRARY_TEXTS}
  COMMENT "Writing the default settings file, the template puzzle file and the library")
add_custom_target(morva_home_data ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_HOME}/puzzle
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MORVA_HOME_DEFAULTS}/puzzle/__mnew__.su_ ${MORVA_HOME}/puzzle/__mnew__.su_
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${MORVA_HOME_DEFAULTS}/morva.dfs -DTARGET=${MORVA_HOME}/morva.dfs
          -P ${CMAKE_SOURCE_DIR}/tools/scripts/copy_if_missing.cmake
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_HOME}/library
  ${MORVA_LIBRARY_COPIES}
  DEPENDS ${MORVA_HOME_DEFAULTS}/morva.dfs ${MORVA_HOME_DEFAULTS}/puzzle/__mnew__.su_ ${MORVA_LIBRARY_OUTPUTS})
