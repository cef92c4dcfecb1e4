// The plain-text dump file "mdump.txt" in the home directory (and "solver.txt", which nothing
// writes to): started afresh on the first append of a run, then only appended to. Both threads
// append; each append holds the files' own lock, so the file is created once and lines never
// interleave.
#pragma once

// Appends text (without its NUL) and, when newline is not 0, a "\n". The first call of a run
// deletes and recreates the file; when that fails, "Can't open dumpfile\n" is logged (style 3)
// once and every later append of the run does nothing. A null text appends nothing.
void append_dump_text(const char* text, int newline);
// Appends text and a "\n" to "solver.txt"; a null text closes the file, so that the next call
// starts it afresh.
void append_solver_text(const char* text);
// Ends the run of both files: closes them, and the next append starts afresh.
void close_dump_files();

// Fault seam for tests: when set, called with the file's path between the removal of the old
// file and the creation of the new one, so that a test can put something at the name meanwhile.
extern void (*g_dump_before_create)(const char* path);

// The text as it is, without a line end of its own.
inline void dump_append(const char* text) { append_dump_text(text, 0); }
