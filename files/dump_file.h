// The plain-text dump file.
#pragma once

void dump_append(const char* text);
