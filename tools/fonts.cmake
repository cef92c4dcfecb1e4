# The seven bitmap fonts of the home directory, rendered from DejaVu through FreeType at build time.
find_package(Freetype)
set(MORVA_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Directory of the DejaVu fonts")

if(FREETYPE_FOUND AND EXISTS ${MORVA_DEJAVU_DIR}/DejaVuSans.ttf)
  add_executable(make_fonts ${CMAKE_CURRENT_LIST_DIR}/make_fonts.cpp)
  target_link_libraries(make_fonts PRIVATE Freetype::Freetype)
  set(MORVA_FONT_FILES)
  foreach(font pc6x8 pc8x16 helv15 xm8x16b helv29b helv22b cour20b)
    list(APPEND MORVA_FONT_FILES ${MORVA_HOME}/gfonts/${font}.sfo)
  endforeach()
  add_custom_command(OUTPUT ${MORVA_FONT_FILES}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:make_fonts> ${MORVA_HOME}/gfonts ${MORVA_DEJAVU_DIR}
    DEPENDS make_fonts
    COMMENT "Rendering the bitmap fonts"
    VERBATIM)
  add_custom_target(morva_fonts ALL DEPENDS ${MORVA_FONT_FILES})
else()
  message(WARNING "FreeType or the DejaVu fonts are missing: the bitmap fonts are not generated")
endif()
