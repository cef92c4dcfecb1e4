/*
 * Copies a puzzle URL without its blanks into out and empties out again when a check on the result
 * fails.
 */
#include "files/browser_url.h"

#include <cstring>

#include "engine/window_ops.h"
#include "files/puzzle_file.h"

int url_for_browser(int browser_set, const char* url, int url_room, char* out, int size) {
  if (out && size > 0) out[0] = 0;
  if (!browser_set) {
    log_message("Please Set Browser\n", 1);
    return 0;
  }
  size_t length = url && url_room > 0 ? strnlen(url, (size_t)url_room) : 0;
  if (length < 3) {
    log_message("No URL\n", 3);
    return 0;
  }
  if (!out || size < 1) return 0;
  int n = 0, dots = 0;
  bool cut = false;
  for (size_t i = 0; i < length; i++) {
    if (url[i] == ' ') continue;
    // Tested before storing, which keeps a place for the NUL: with size 4, a fourth non-blank
    // character sets cut.
    if (n == size - 1) {
      cut = true;
      break;
    }
    if (url[i] == '.') dots++;
    out[n++] = url[i];
  }
  out[n] = 0;
  if (dots == 0 || out[0] == '-' || cut || !is_url(out)) {
    out[0] = 0;
    log_message("Invalid URL\n", 3);
    return 0;
  }
  return 1;
}
