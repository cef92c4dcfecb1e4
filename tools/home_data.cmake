# The settings file and the template puzzle file of the home directory, written at build time
# by the program's own writers.
add_library(morva_home_writer STATIC ${CMAKE_SOURCE_DIR}/tools/home_data.cpp)
target_link_libraries(morva_home_writer PUBLIC morva_core)

add_executable(make_home_data ${CMAKE_SOURCE_DIR}/tools/make_home_data.cpp
  ${CMAKE_SOURCE_DIR}/bench/support/quiet_window_ops.cpp)
target_link_libraries(make_home_data PRIVATE morva_home_writer)

add_custom_command(
  OUTPUT ${MORVA_HOME}/morva.dfs ${MORVA_HOME}/puzzle/__mnew__.su_
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_HOME}/puzzle
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_home_data> ${MORVA_HOME}
  DEPENDS make_home_data
  COMMENT "Writing the settings file and the template puzzle file into ${MORVA_HOME}")
add_custom_target(morva_home_data ALL
  DEPENDS ${MORVA_HOME}/morva.dfs ${MORVA_HOME}/puzzle/__mnew__.su_)
