// The image settings of the main window: the default name of an exported picture, the image
// file index (offset 0 of the options record) and the image directory (g_image_dir).
#pragma once

constexpr int IMAGE_NAME_LEN = 228;        // a picture's name: 227 characters and a NUL
constexpr int IMAGE_NAME_TITLE_CHARS = 4;  // characters of the puzzle title in the default name
constexpr int IMAGE_INDEX_MAX = 9999;      // largest index the index dialog takes

// The default name of the next picture: the first four characters of title (null or short:
// "_" for each missing one), then the index as "%03d". A blank, a control character, '/' or
// '\\' of the title also becomes "_": a title never leads the name out of the image directory.
// out gets at most size - 1 characters (size < 1: nothing written).
void default_image_name(char* out, int size, const char* title, int index);
// The title of puzzle list row row: the entry's title for a row of the current file, else ""
// (the new-case row, or a row outside the file).
const char* image_title_of_row(int row);
// A typed picture name: refuses an empty name and a name with '/' (it would leave the image
// directory) with a style-3 line and returns 0; else copies it into out cut to the room of
// IMAGE_NAME_LEN (and of size) and returns 1.
int take_image_name(const char* typed, char* out, int size);
// The answer of the index dialog: -1 (cancelled) changes nothing and returns 0; a value outside
// 0..IMAGE_INDEX_MAX is refused with a style-3 line and returns 0; else it becomes the image
// file index and 1 is returned.
int take_image_index(long value);
// The next picture's index: the image file index grows by 1 (wrapping at 16 bits).
void advance_image_index();
// A chosen image directory: an empty path, or one that the settings file cannot keep whole
// (OPTIONS_IMAGE_DIR_LEN characters or more), is refused with a style-3 line and returns 0;
// else it becomes g_image_dir and 1 is returned.
int take_image_dir(const char* path);
