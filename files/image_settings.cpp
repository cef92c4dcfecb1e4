/*
 * Checks what the user enters for exported pictures and stores it only once it has passed, so a
 * refused value leaves the earlier setting in force. An accepted index or directory goes into the
 * shared settings, an accepted name into the caller's buffer. default_image_name builds its
 * proposal from a title, which image_title_of_row can supply, with "" instead of null for a row
 * that has none.
 */
#include "files/image_settings.h"

#include <cstdio>
#include <cstring>

#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "files/puzzle_file.h"
#include "files/settings.h"

static bool name_safe(unsigned char c) {
  return c > ' ' && c != '/' && c != '\\' && c != 0x7f;
}

void default_image_name(char* out, int size, const char* title, int index) {
  if (!out || size < 1) return;
  char head[IMAGE_NAME_TITLE_CHARS + 1];
  // Once set, this stays set, so no byte after the title's NUL is read. Title "A/b" with index 7
  // gives "A_b_007".
  bool ended = title == nullptr;
  for (int i = 0; i < IMAGE_NAME_TITLE_CHARS; i++) {
    unsigned char c = ended ? 0 : (unsigned char)title[i];
    if (c == 0) ended = true;
    head[i] = !ended && name_safe(c) ? (char)c : '_';
  }
  head[IMAGE_NAME_TITLE_CHARS] = 0;
  snprintf(out, (size_t)size, "%s%03d", head, index);
}

const char* image_title_of_row(int row) {
  if (row < 0 || row >= g_puzzle_count || row >= MAX_PUZZLES || !g_puzzle_titles[row]) return "";
  return g_puzzle_titles[row];
}

int take_image_name(const char* typed, char* out, int size) {
  if (!typed || !typed[0]) {
    log_message("Image name is empty: nothing saved\n", 3);
    return 0;
  }
  if (strchr(typed, '/')) {
    log_message("Image name must not contain '/': nothing saved\n", 3);
    return 0;
  }
  if (!out || size < 1) return 0;
  int room = size < IMAGE_NAME_LEN ? size : IMAGE_NAME_LEN;
  snprintf(out, (size_t)room, "%s", typed);
  return 1;
}

int take_image_index(long value) {
  // Tested before the range check, so cancelling the dialog logs no refusal.
  if (value == -1) return 0;
  if (value < 0 || value > IMAGE_INDEX_MAX) {
    log_printf(3, "Image file index %ld is outside 0 to %d: not changed\n", value, IMAGE_INDEX_MAX);
    return 0;
  }
  g_options.image_counter = (u16)value;
  return 1;
}

void advance_image_index() { g_options.image_counter = (u16)(g_options.image_counter + 1); }

int take_image_dir(const char* path) {
  if (!path || !path[0]) {
    log_message("No image directory chosen: not changed\n", 3);
    return 0;
  }
  // The scan is bounded, and the length must leave room for the NUL that the copy below includes.
  size_t length = strnlen(path, OPTIONS_IMAGE_DIR_LEN);
  if (length >= (size_t)OPTIONS_IMAGE_DIR_LEN) {
    log_printf(3, "Image directory path longer than %d characters: not changed\n", OPTIONS_IMAGE_DIR_LEN - 1);
    return 0;
  }
  memcpy(g_image_dir, path, length + 1);
  return 1;
}
