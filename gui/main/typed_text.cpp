/*
 * Narrows typed text to one byte per character in a single pass, counting replacements so that one
 * log line covers them all.
 */
#include "gui/main/typed_text.h"

#include <cstdio>

#include "engine/window_ops.h"

std::string latin1_typed(const wxString& text, const char* field) {
  std::string bytes;
  bytes.reserve(text.length());
  int replaced = 0;
  for (wxUniChar c : text) {
    wxUniChar::value_type code = c.GetValue();
    // Latin-1 codes equal the first 256 Unicode code points, so U+00E9 passes as byte 0xE9, while
    // U+20AC exceeds 0xFF and is replaced.
    if (code <= 0xFF) {
      bytes += (char)(unsigned char)code;
    } else {
      bytes += '?';
      replaced++;
    }
  }
  if (replaced > 0) {
    char line[120];
    snprintf(line, sizeof line, "%s: %d character%s outside Latin-1 stored as '?'\n", field, replaced,
             replaced == 1 ? "" : "s");
    log_message(line, 3);
  }
  return bytes;
}
