// printf-style front of log_message; a formatted line longer than 1000 characters is cut.
#pragma once

void log_printf(int style, const char* format, ...) __attribute__((format(printf, 2, 3)));
