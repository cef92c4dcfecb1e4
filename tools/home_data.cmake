# The settings file and the template puzzle file of the home directory, written at build time
# by the program's own writers. The template is program data and is always refreshed; the
# settings file is the user's, so a rebuild only writes it when the home has none.
add_library(morva_home_writer STATIC ${CMAKE_SOURCE_DIR}/tools/home_data.cpp)
target_link_libraries(morva_home_writer PUBLIC morva_core)

add_executable(make_home_data ${CMAKE_SOURCE_DIR}/tools/make_home_data.cpp
  ${CMAKE_SOURCE_DIR}/bench/support/quiet_window_ops.cpp)
target_link_libraries(make_home_data PRIVATE morva_home_writer)

set(MORVA_HOME_DEFAULTS ${CMAKE_BINARY_DIR}/home_defaults)
add_custom_command(
  OUTPUT ${MORVA_HOME_DEFAULTS}/morva.dfs ${MORVA_HOME_DEFAULTS}/puzzle/__mnew__.su_
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_HOME_DEFAULTS}/puzzle
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_home_data> ${MORVA_HOME_DEFAULTS}
  DEPENDS make_home_data
  COMMENT "Writing the default settings file and the template puzzle file")
add_custom_target(morva_home_data ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_HOME}/puzzle
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MORVA_HOME_DEFAULTS}/puzzle/__mnew__.su_ ${MORVA_HOME}/puzzle/__mnew__.su_
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${MORVA_HOME_DEFAULTS}/morva.dfs -DTARGET=${MORVA_HOME}/morva.dfs
          -P ${CMAKE_SOURCE_DIR}/tools/scripts/copy_if_missing.cmake
  DEPENDS ${MORVA_HOME_DEFAULTS}/morva.dfs ${MORVA_HOME_DEFAULTS}/puzzle/__mnew__.su_)
