#include "gui/main/clipboard_commands.h"

#include <wx/clipbrd.h>
#include <wx/wx.h>

#include <cstring>

#include "engine/edit_buffer.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/grid_texts.h"
#include "files/paste_grid.h"
#include "files/set_solution.h"
#include "files/set_texts.h"
#include "gui/main/engine_access.h"
#include "gui/main/main_frame.h"
#include "render/logic_drawing.h"

// Puts a non-empty g_clip_text on the clipboard as text. false after "Can't open clipboard\n".
static bool put_clip_text_on_clipboard() {
  if (!wxTheClipboard->Open()) {
    log_message("Can't open clipboard\n", 3);
    return false;
  }
  wxTheClipboard->Clear();
  bool added = wxTheClipboard->SetData(new wxTextDataObject(wxString(g_clip_text, wxConvISO8859_1)));
  wxTheClipboard->Close();
  if (!added) log_message("Can't open clipboard\n", 3);
  return added;
}

// The copies read the engine in one state: at once, or at the worker's next poll while it holds
// the exclusion a while; refused while a pass runs.
void copy_logic_to_clipboard(int kind) {
  run_or_refuse("Copy", [kind] {
    g_clip_text[0] = 0;
    if (kind == 1 || kind == 2) {
      if (g_npaths) format_set_solution(g_cur_path, g_legend_text, g_legend_count, kind - 1);
    } else if (kind == 3) {
      format_set_matrix();
    } else if (kind >= 5 && kind <= 7) {
      format_logic_diagram_text(kind - 5);
    }
    if (!g_clip_text[0])
      log_message("Clipboard failed 2\n", 3);
    else if (put_clip_text_on_clipboard() && kind != 2)
      log_message(kind == 1 ? "Copy set solution\n" : kind == 3 ? "Copy set matrix\n" : "Copy logic diagram\n", 1);
  });
  if (g_main_frame) g_main_frame->SetFocus();
}

int copy_grid_to_clipboard(int kind) {
  run_or_refuse("Copy", [kind] {
    // The grid, its marks and the truth list are read in one state.
    g_clip_text[0] = 0;
    copy_grid_text(kind);
    if (!g_clip_text[0]) {
      log_message("Clipboard failed 1\n", 3);
    } else if (put_clip_text_on_clipboard()) {
      log_message(kind == 1 ? "Copy 81 digit puzzle\n" : kind == 2 ? "Copy PM grid\n" : "Copy PM grid & puzzle\n", 0);
    }
  });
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

// The pasted text as the "Data" box shows it: lines of at most BOX_LINE characters (the toolkit
// breaks a line only at a space, and a long one-line text would make the box wider than the
// screen) and at most BOX_LINES of them, so the box and its buttons stay on the screen. The paste
// takes the whole text.
constexpr size_t BOX_LINE = 81;
constexpr int BOX_LINES = 30;

static wxString text_for_box(const std::string& text) {
  std::string shown;
  size_t column = 0;
  int lines = 1;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c != '\n' && c != '\r' && column == BOX_LINE) {
      c = '\n';
      i--;
    }
    if (c == '\n' && ++lines > BOX_LINES) {
      shown += "\n...";
      break;
    }
    shown += c;
    column = c == '\n' || c == '\r' ? 0 : column + 1;
  }
  return wxString(shown.c_str(), wxConvISO8859_1);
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
      // The worker reads the paste buffer when it takes the paste request handed over after it.
      hand_over_write([text] { memcpy(g_paste_text, text.c_str(), text.size() + 1); });
      if (mode >= 2) {
        result = n;
      } else {
        wxMessageDialog box(nullptr, text_for_box(text), "Data", wxOK | wxCANCEL);
        if (box.ShowModal() == wxID_OK)
          result = n;
        else
          log_message("Cancel\n", 1);
      }
    }
  }
  hand_over_write([] { g_logic_mode = (g_logic_mode & ~(LM_COVER_VIEW | LM_CAND_EDIT)) | LM_SET_EDIT; });
  if (g_main_frame) g_main_frame->SetFocus();
  if (opened) wxTheClipboard->Close();
  return result;
}
