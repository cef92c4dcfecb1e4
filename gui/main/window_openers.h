// The menu commands that open the tool windows and dialogs: the puzzle-file dialogs, the tool
// windows, image settings, colours, help and the puzzle's URL; the refreshes of the tool windows
// that the worker asks for; the main frame's small dialogs.
#pragma once
#include <wx/dirdlg.h>
#include <wx/numdlg.h>

class wxWindow;

// "Store/Retrieve Logic Diagram", load, delete, the saves and the patterns (ids 186-225, 192, 193).
void puzzle_file_command(int id);
// Solver window 68; puzzle file explorer 165 (toolbar 166), library viewer 71 and library
// editor 72 (no item carries it); image
// directory 199, image file index 200, About box 204. Other ids do nothing.
void open_window_command(int id);
// Help items 3-9 and the colour commands 128, 130 ("Set Custom Grid Color") and 131.
void help_or_colour_command(int id);
// The image directory: asks for one when it is missing; true when it exists afterwards.
bool ensure_image_dir(wxWindow* parent);
// Saves the frame's picture under a name the user confirms: kind 2 grid, 3 grid with border,
// 4 last region, 1 the region just selected. With bit 0x1000 (a numbered sequence) the default
// name is saved without asking, and only while g_image_saving is set.
void save_frame_image(wxWindow* parent, int kind);
// Opens the current puzzle's URL in the browser: 1 when the browser was started, else 0 (the
// reason logged; also 0 when a long hold handed the command over to the worker's next poll).
int explorer_goto_url();
// The browser command line dialog ("Edit Browser Setting") on parent; OK stores the text.
void edit_browser_dialog(wxWindow* parent);
// After a load: the solver window (when open) back to step 0, its controls and its list anew.
void refresh_solver_solution();

// The image directory chooser; the chosen path is what the toolkit answers in GetPath.
class ImageDirDialog : public wxDirDialog {
 public:
  using wxDirDialog::wxDirDialog;
  // Puts an answer in place of the user's choice (the GUI tests answer the dialog with it).
  void Answer(const wxString& path) { m_path = path; }
};

// The image file index entry; the number is what the toolkit answers in GetValue.
class ImageIndexDialog : public wxNumberEntryDialog {
 public:
  using wxNumberEntryDialog::wxNumberEntryDialog;
  void Answer(long value) { m_value = value; }
};
