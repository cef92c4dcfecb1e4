// The log window: the program's one message sink. Every line is appended in the colour of its
// style; a line with LOG_REPLACE takes the place of the line before it, and so does the first
// normal line after it. Lines from both threads appear in the order they were written. A line a
// window writes on its own while the worker runs something (a refusal) keeps a line of its own:
// the running command's lines never replace or continue it.
#pragma once
#include <wx/colour.h>

#include <string>

class wxTextCtrl;

extern wxTextCtrl* g_log_window;   // made by the picture panel; null before and after it
extern long g_log_mark;            // where the last normally appended line began
extern int g_log_replacing;        // 1 when the last line carried LOG_REPLACE

// The colour of a style: its low four bits pick one of the log colours.
wxColour log_colour(int style);
// Appends the lines written so far (GUI thread; the panel calls it once the window exists).
void drain_log_queue();
// While into is set, the text of every line logged is also added to it (null: no longer), so that
// a line written before the window exists can be shown elsewhere.
void copy_log_lines_to(std::string* into);
// Empties the log window.
void clear_log_window();
// Logs "Morva command not implemented.\n".
void not_implemented();
