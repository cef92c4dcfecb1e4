// Text between the program and the clipboard: copying the texts the formatters build, pasting
// into the paste buffer that the worker's paste command parses.
#pragma once
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>

// Kinds 1 and 2 the set solution (short, long), 3 the set matrix, 5 to 7 the logic diagram.
void copy_logic_to_clipboard(int kind);
// Kinds 1 the 81-digit puzzle line, 2 the pencil-mark grid, 3 both. Returns 0.
int copy_grid_to_clipboard(int kind);
// The clipboard text into g_paste_text after a confirmation (modes 0 and 1); the text's length
// + 1 when the paste may go on, else 0. Texts of 2999 characters or more are refused whole. In
// every case the editor is left in the truth/link edit mode.
int paste_from_clipboard(int mode);
// The clipboard text as the program's 8-bit characters: Latin-1 where it can, '?' elsewhere;
// zero-width characters are dropped.
std::string clipboard_text_8bit(const wxString& text);
// The area the "Data" box of a paste must fit: when empty (as it starts), the work area of the
// display that shows the main window. Tests give a smaller screen's area here.
extern wxRect g_data_box_area;
