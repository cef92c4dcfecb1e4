#include "gui/main/clipboard_commands.h"

#include <wx/clipbrd.h>
#include <wx/wx.h>

#include <cstring>

#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/paste_grid.h"
#include "gui/main/main_frame.h"
#include "platform/engine_lock.h"

// The texts of the copy commands come from formatters that this program does not have yet:
// each copy command says so and changes nothing.
void copy_logic_to_clipboard(int kind) {
  const char* what = kind == 3 ? "set matrix" : kind >= 5 ? "logic diagram" : "set solution";
  char line[80];
  snprintf(line, sizeof line, "Copy %s not available yet\n", what);
  log_message(line, 3);
  if (g_main_frame) g_main_frame->SetFocus();
}

int copy_grid_to_clipboard(int kind) {
  const char* what = kind == 1 ? "81 digit puzzle" : kind == 2 ? "PM grid" : "PM grid & puzzle";
  char line[80];
  snprintf(line, sizeof line, "Copy %s not available yet\n", what);
  log_message(line, 3);
  if (g_main_frame) g_main_frame->SetFocus();
  return 0;
}

std::string clipboard_text_8bit(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    unsigned code = c.GetValue();
    out.push_back(code != 0 && code < 256 ? (char)code : '?');
  }
  return out;
}

int paste_from_clipboard(int mode) {
  int result = 0;
  bool opened = wxTheClipboard->Open();
  if (opened && wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
    wxTextDataObject data;
    wxTheClipboard->GetData(data);
    // The length test is on the program's own 8-bit text, not on the toolkit's encoding.
    std::string text = clipboard_text_8bit(data.GetText());
    int n = (int)text.size() + 1;
    if (mode >= 1 && n <= 80) {
      log_message("Bad puzzle format\n", 3);
    } else if (n > PASTE_MAX) {
      log_message("Clipobard: Too long\n", 3);
    } else {
      memcpy(g_paste_text, text.c_str(), (size_t)n);
      if (mode >= 2) {
        result = n;
      } else {
        wxMessageDialog box(nullptr, wxString(text.c_str(), wxConvISO8859_1), "Data", wxOK | wxCANCEL);
        if (box.ShowModal() == wxID_OK)
          result = n;
        else
          log_message("Cancel\n", 1);
      }
    }
  }
  {
    EngineLockGuard held;
    g_logic_mode = (g_logic_mode & ~(LM_COVER_VIEW | LM_CAND_EDIT)) | LM_SET_EDIT;
  }
  if (g_main_frame) g_main_frame->SetFocus();
  if (opened) wxTheClipboard->Close();
  return result;
}
