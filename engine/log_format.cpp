/*
 * Formats the arguments into a fixed stack buffer and passes the text to log_message.
 */
#include "engine/log_format.h"

#include <cstdarg>
#include <cstdio>

#include "engine/window_ops.h"

void log_printf(int style, const char* format, ...) {
  char text[1001];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log_message(text, style);
}
