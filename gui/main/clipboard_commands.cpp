#include "gui/main/clipboard_commands.h"

#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/wx.h>

#include <algorithm>
#include <cctype>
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

// Characters that take no room: ZWSP, ZWNJ, ZWJ, the word joiner (which the "Data" box puts into
// its text, so a text copied from the box is one of them) and the BOM.
static bool zero_width(unsigned code) { return (code >= 0x200B && code <= 0x200D) || code == 0x2060 || code == 0xFEFF; }

std::string clipboard_text_8bit(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    unsigned code = c.GetValue();
    if (zero_width(code)) continue;
    out.push_back(code != 0 && code < 256 ? (char)code : '?');
  }
  return out;
}

// The pasted text as the "Data" box shows it, so that the box and its buttons stay within the
// work area: a line ends at CR, LF, CR LF and at every other character the toolkit ends a line
// at (VT, FF, NEL); a tab becomes spaces up to the next column of eight; a line is broken after
// BOX_LINE characters or where it would grow wider than the box's room for text (the toolkit
// breaks only at a space, so a long line would widen the box); after the lines that fit comes
// "...". The paste takes the whole text.
constexpr size_t BOX_LINE = 81;
constexpr size_t TAB_COLUMNS = 8;
// What the box takes around its text: its margins and buttons, and the window manager's title
// bar and borders.
constexpr int BOX_ROUND_TEXT_WIDTH = 120;
constexpr int BOX_ROUND_TEXT_HEIGHT = 170;

wxRect g_data_box_area;

static bool ends_line(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\x85'; }

// The box's text as one unbreakable run a line. GTK's message box wraps its text at spaces and
// punctuation to about 60 characters: lines of words would become more lines than were counted
// here and push the buttons off the screen. A word joiner (U+2060, not drawn) between two
// characters of a line where a break could fall keeps each line whole; between two letters or
// digits no break can fall.
static wxString joined_lines(const std::string& shown) {
  auto word_char = [](char c) { return isalnum((unsigned char)c) != 0; };
  wxString joined;
  for (size_t i = 0; i < shown.size(); i++) {
    joined += wxUniChar((int)(unsigned char)shown[i]);   // Latin-1: the code point
    bool next_in_line = i + 1 < shown.size() && shown[i] != '\n' && shown[i + 1] != '\n';
    if (next_in_line && !(word_char(shown[i]) && word_char(shown[i + 1]))) joined += wxUniChar(0x2060);
  }
  return joined;
}

static wxString text_for_box(const std::string& text, const wxRect& area) {
  wxScreenDC dc;
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  int room_width = std::max(area.width - BOX_ROUND_TEXT_WIDTH, dc.GetCharWidth());
  int room_lines = std::max((area.height - BOX_ROUND_TEXT_HEIGHT) / std::max(dc.GetCharHeight(), 1), 2);
  std::string shown, line;
  int lines = 0;
  // Ends the line; false when no room is left for another line after it but the "..." line.
  auto end_line = [&] {
    shown += line;
    line.clear();
    if (++lines == room_lines - 1) return false;
    shown += '\n';
    return true;
  };
  bool whole = true;
  for (size_t i = 0; i < text.size() && whole; i++) {
    char c = text[i];
    if (ends_line(c)) {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
      whole = end_line();
      continue;
    }
    std::string piece = c == '\t' ? std::string(TAB_COLUMNS - line.size() % TAB_COLUMNS, ' ') : std::string(1, c);
    std::string longer = line + piece;
    if (!line.empty() && (longer.size() > BOX_LINE ||
                          dc.GetTextExtent(wxString(longer.c_str(), wxConvISO8859_1)).x > room_width)) {
      if (!(whole = end_line())) break;
      if (c == '\t') piece.assign(TAB_COLUMNS, ' ');
    }
    line += piece;
  }
  if (whole)
    shown += line;
  else
    shown += "\n...";
  return joined_lines(shown);
}

// The work area of the display that shows the main window, or the one a test gave.
static wxRect data_box_area() {
  if (!g_data_box_area.IsEmpty()) return g_data_box_area;
  int shown_on = g_main_frame ? wxDisplay::GetFromWindow(g_main_frame) : wxNOT_FOUND;
  return wxDisplay(shown_on == wxNOT_FOUND ? 0u : (unsigned)shown_on).GetClientArea();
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
        wxMessageDialog box(nullptr, text_for_box(text, data_box_area()), "Data", wxOK | wxCANCEL);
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
