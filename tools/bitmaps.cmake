# The pictures and icons of the home directory's "bitmaps" directory, drawn at build time.
add_executable(make_bitmaps ${CMAKE_CURRENT_LIST_DIR}/make_bitmaps.cpp)
target_include_directories(make_bitmaps PRIVATE ${CMAKE_SOURCE_DIR})
set(MORVA_BITMAPS_STAMP ${CMAKE_BINARY_DIR}/bitmaps.stamp)
add_custom_command(OUTPUT ${MORVA_BITMAPS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MORVA_HOME}/bitmaps
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_bitmaps> ${MORVA_HOME}
  COMMAND ${CMAKE_COMMAND} -E touch ${MORVA_BITMAPS_STAMP}
  DEPENDS make_bitmaps
  COMMENT "Drawing the button pictures and icons"
  VERBATIM)
add_custom_target(morva_bitmaps ALL DEPENDS ${MORVA_BITMAPS_STAMP})
