// The solver window's solution list: one line per recorded step, the paths found for the
// current step under it, the counters, score and state picture; selecting a step or a path from
// the list; and the same text into the dump file for the printed solution.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/edit_buffer.h"
#include "files/settings.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/dump_file.h"
#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/tools/solver_window.h"
#include "platform/engine_lock.h"
#include "render/logic_drawing.h"
#include "solver/classifier.h"
#include "solver/find_in_grid.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"

// Builds the solver's list from a snapshot of the engine's state and turns clicks and arrow keys
// in it back into steps or paths. A rebuild copies the state under the engine lock, then clears
// and rewrites the control on the GUI thread, noting where each step line and path line starts. A
// selection looks the caret position up in those start tables, so they must match the text on
// show. It then stops the search and hands the change over instead of writing the engine's step or
// path itself.
long g_step_line_pos[STEP_LINE_SLOTS];
int g_step_line_last;
long g_path_line_pos[PATH_LINE_SLOTS];
int g_path_line_count;
long g_path_line_end;
// The path of each listed path line (only paths that exist in the edit buffer are listed).
static int g_path_line_path[PATH_LINE_SLOTS];

namespace {

const wxColour BLACK(0, 0, 0), BLUE(0, 0, 204), GREEN(0, 102, 0), RED(221, 0, 0), GREY(80, 80, 80);

// Sends each piece of text to the control in the current style and, for a dump, also gathers it as
// plain text. Gathered text reaches the dump file only through flush(); clearing the line instead
// drops it.
struct ListWriter {
  wxTextCtrl* list;
  wxTextAttr style;
  bool dump;
  std::string line;   // the plain text gathered for the dump file

  void colour(const wxColour& c) {
    style.SetTextColour(c);
    list->SetDefaultStyle(style);
  }
  // Marks the current step in bold and underlined. Switching off resets both, which the path lines
  // also use to end their plain underline.
  void current(bool on) {
    wxFont font = style.GetFont();
    font.SetWeight(on ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetUnderlined(on);
    style.SetFont(font);
    list->SetDefaultStyle(style);
  }
  void put(const char* text) {
    list->AppendText(text);
    if (dump) line += text;
  }
  void flush() {
    if (dump && !line.empty()) append_dump_text(line.c_str(), 0);
    line.clear();
  }
};

// A text of at most size - 1 characters from a field of that size, ended there even when the
// field holds no NUL.
std::string bounded(const char* field, size_t size) { return std::string(field, strnlen(field, size - 1)); }

// Step i's record with its texts ended inside their fields; the empty record outside the history.
StepRecord record_copy(int i) {
  StepRecord copy{};
  if (const StepRecord* rec = step_record(i)) copy = *rec;
  copy.text[STEP_TEXT_LEN - 1] = 0;
  copy.name[STEP_NAME_LEN - 1] = 0;
  copy.elims[STEP_ELIMS_LEN - 1] = 0;
  return copy;
}

// A path listed under the current step.
struct ListedPath {
  int path, state, ntruths;
  std::string name, elims;
};

// What the list shows, copied under the engine exclusion where the list is asked for: the worker
// goes on solving while the list is written on the GUI thread.
struct SolutionListCopy {
  // Scalars and texts are held by value, so the writer needs no engine word for the list's
  // content.
  int solver_open, run_flag, cur_path, npaths, step_cur, nsteps, found_count, solver_options;
  double solve_time;
  std::vector<StepRecord> records;   // steps 0 to nsteps
  std::vector<ListedPath> paths;     // the path choices that name a path of the edit buffer
};

// On the worker, or on the GUI thread through run_with_engine: the exclusion is held already.
std::shared_ptr<const SolutionListCopy> copy_solution_list() {
  EngineLockGuard held;
  auto c = std::make_shared<SolutionListCopy>();
  c->solver_open = g_solver_open;
  c->run_flag = g_run_flag;
  c->cur_path = g_cur_path;
  c->npaths = g_npaths;
  c->step_cur = g_step_cur;
  c->nsteps = g_nsteps;
  c->found_count = g_found_count;
  c->solver_options = g_options.solver_options;
  c->solve_time = g_solve_time;
  // Runs to nsteps inclusive, because the writer also reads the record after the last step; with 3
  // steps there are 4 records.
  for (int i = 0; i <= c->nsteps; i++) c->records.push_back(record_copy(i));
  // The writer indexes its path tables without a check of its own, so this cap is what bounds
  // them: PATH_LINES_SHOWN must not exceed PATH_LINE_SLOTS. Choices skipped below still count
  // towards the cap.
  int shown = g_path_choice_count < PATH_LINES_SHOWN ? g_path_choice_count : PATH_LINES_SHOWN;
  for (int k = 0; k < shown; k++) {
    int p = g_path_choice[k].path;
    if (p < 0 || p >= g_npaths || p >= MAX_PATH || p >= MAX_NAMED_STEPS) continue;
    c->paths.push_back({p, g_path_choice[k].state, g_paths[p].ntruths, bounded(g_path_names[p], CLASS_NAME_LEN),
                        bounded(g_path_elim_texts[p], PATH_ELIM_TEXT_LEN)});
  }
  return c;
}

// Whether the printed solution carries the step: steps of logic, not those of singles (their
// record counts one truth) nor the solution (none).
bool printed_step(const StepRecord& r) { return r.ntruths != 0 && !(r.kind & STEP_KIND_SINGLES); }

// Takes a step's truth count less one and clamps it to the six pictures: 1 truth gives picture 0,
// 9 truths give 8, clamped to 5. Nothing is redrawn when that picture is already up.
void show_smile(D_POP* w, int k) {
  if (k < 0) k = 0;
  if (k > 5) k = 5;
  if (w->m_smile_shown == k) return;
  for (auto* s : w->m_smile) s->Hide();
  w->m_smile[k]->Show();
  w->m_smile_shown = k;
}

}  // namespace

// Rewrites the whole list from the snapshot. Kind 3 leaves the saved scroll and caret, the solve
// label and the offer of Apply Path alone, and rates the whole solution with the picture; kind 7
// starts again from the top; other kinds keep the user's place.
static void write_solution_list(int kind, int dump, const SolutionListCopy& s) {
  D_POP* w = g_solver_window;
  if (!w || !s.solver_open || !w->m_list) return;
  // Leaves before the line tables are reset, so they still fit the text that stays on show.
  if (kind == 3 && s.run_flag) return;
  wxTextCtrl* list = w->m_list;
  g_step_line_last = 0;
  g_path_line_count = 0;
  g_path_line_end = 0;
  w->m_path_counter->SetLabel(wxString::Format("%d of %d", s.cur_path + 1, s.npaths));
  w->m_step_counter->SetLabel(wxString::Format("%d of %d", s.step_cur + 1, s.nsteps));
  if (kind == 7) {
    w->m_saved_scroll = 0;
    w->m_saved_caret = 0;
  } else if (kind != 3) {
    // Must be read before Clear() below, which loses both the scroll position and the caret.
    w->m_saved_scroll = list->GetScrollPos(wxVERTICAL);
    w->m_saved_caret = list->GetInsertionPoint();
  }
  w->m_step_shown = s.step_cur;
  if (kind != 3) solver_set_solve_label(s.step_cur);
  list->Freeze();
  list->Clear();
  int histogram[32] = {};
  // The label changes only with the value. Times are in milliseconds: 850.5 shows as "850.50ms",
  // 2500 as "2.500s".
  if (s.solve_time != w->m_time_shown) {
    w->m_time_shown = s.solve_time;
    w->m_time->SetLabel(s.solve_time < 1000 ? wxString::Format("Time: %.2fms", s.solve_time)
                                            : wxString::Format("Time: %.3fs", s.solve_time / 1000));
  }
  if (s.found_count != w->m_found_shown) {
    w->m_found_shown = s.found_count;
    w->m_found->SetLabel(wxString::Format("Found: %d paths", s.found_count));
  }
  ListWriter out{list, wxTextAttr(BLACK), dump != 0, {}};
  out.style.SetFont(wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  list->SetDefaultStyle(out.style);
  if (s.npaths < 2) w->m_apply->Disable();

  const int N = s.nsteps;
  long long perm_total = 0;
  int truth_total = 0, scored = 0, largest = 0;
  bool listed_paths = false;
  std::string current_name;
  char text[600];
  for (int i = 0; i <= N; i++) {
    const StepRecord* rec = &s.records[i];
    perm_total += rec->nperms;
    int t = rec->ntruths;
    // Singles and the record after the last step stay out of the score. Sizes from 31 up share the
    // last histogram slot and add 31 to the total, while largest keeps the real size.
    if (!(rec->kind & STEP_KIND_SINGLES) && i < N) {
      int b = t < 31 ? t : 31;
      histogram[b]++;
      truth_total += b;
      scored++;
      if (t > largest) largest = t;
    }
    // The start is taken before any text of the line is added. Steps beyond the table are still
    // listed, but g_step_line_last stops at the last slot.
    if (i < STEP_LINE_SLOTS) {
      g_step_line_pos[i] = list->GetLastPosition();
      g_step_line_last = i;
    }
    out.line.clear();
    snprintf(text, sizeof text, "%2d [%d.%d] ", rec->step + 1, rec->nplaced, rec->nnodes);
    out.put(text);
    bool preferred = rec->state == 2;
    bool solved = rec->kind & STEP_KIND_SOLUTION;
    auto name = [&](bool is_current) {
      if (preferred) out.colour(RED);
      if (is_current) {
        out.current(true);
        if (kind != 3) show_smile(w, t - 1);
      }
      snprintf(text, sizeof text, "%s ", rec->name);
      out.put(text);
      if (is_current) out.current(false);
      out.colour(BLACK);
    };
    bool paths_here = false;
    // Steps before the current one, and later ones that do not solve the grid, show just their
    // name and eliminations. A solving step at or after the current one goes to the next branch.
    if (i < N && (i < s.step_cur || (i > s.step_cur && !solved))) {
      name(false);
      out.colour(GREEN);
      snprintf(text, sizeof text, "%s\n", rec->elims);
      out.put(text);
      out.colour(BLACK);
    } else if (i < N && solved) {
      name(i == s.step_cur);
      out.colour(RED);
      out.put("Solved\n");
      out.colour(BLACK);
    } else if (i == s.step_cur && i < N && !strncmp(rec->name, "----", 4)) {
      current_name = rec->name;
      snprintf(text, sizeof text, "%s%s\n", rec->name, " -- Find/Solve?");
      out.put(text);
    } else if (i == s.step_cur && i < N) {
      current_name = rec->name;
      name(true);
      out.colour(GREEN);
      if (!dump) {
        out.put(rec->elims);
        out.colour(BLACK);
        out.put(s.npaths < 2 ? " -- Find/Solve?\n" : " -- Find/Apply/Solve?\n");
      } else {
        snprintf(text, sizeof text, "%s\n", rec->elims);
        out.put(text);
        out.colour(BLACK);
      }
      // Bit 0x20 is the one the notation menu item sets. A kind 3 rewrite shows the notation only
      // when it also writes the dump.
      if ((s.solver_options & 0x20) && (kind != 3 || dump)) {
        out.colour(BLUE);
        out.put(rec->text);
        out.put("\n");
        out.colour(BLACK);
      }
      if (s.npaths > 1) {
        paths_here = listed_paths = true;
        w->m_apply->Enable();
        // The step's own text goes to the dump before its path lines, so the file keeps the order
        // of the list.
        out.flush();
        for (const ListedPath& listed : s.paths) {
          int p = listed.path;
          g_path_line_pos[g_path_line_count] = list->GetLastPosition();
          // Kept beside the position because choices can be skipped or come in another order, so
          // the line's number does not give the path. The text shows the path counted from 1.
          g_path_line_path[g_path_line_count] = p;
          g_path_line_count++;
          out.colour(BLACK);
          out.put("---- ");
          bool cur = p == s.cur_path;
          out.colour(listed.state == 2 ? RED : cur ? BLACK : GREY);
          if (cur) {
            wxFont font = out.style.GetFont();
            font.SetUnderlined(true);
            out.style.SetFont(font);
            list->SetDefaultStyle(out.style);
          }
          snprintf(text, sizeof text, "(%d) path[%d] %s", p + 1, listed.ntruths, listed.name.c_str());
          out.put(text);
          out.current(false);
          out.colour(GREEN);
          snprintf(text, sizeof text, " => %s\n", listed.elims.c_str());
          out.put(text);
          out.colour(BLACK);
          out.flush();
        }
        // The position of the newline that ends the last path line; a selection must lie before it
        // to count as a path.
        g_path_line_end = list->GetLastPosition() - 1;
      }
    } else {
      // Only the record after the last step, i == N, gets here: every earlier one is taken by a
      // branch above.
      if (i == s.step_cur) current_name = rec->name;
      if (kind == 3 && !dump) {
        out.colour(RED);
        out.put(" -- Solving\n");
        out.colour(BLACK);
      } else {
        out.put(" -- Find/Solve?\n");
      }
    }
    // Steps of singles, the solution and the closing prompt are not flushed, so the clear below
    // drops their text from the dump.
    if (dump && !paths_here && i < N && printed_step(*rec)) out.flush();
    out.line.clear();
  }
  if (kind != 3 && kind != 7) {
    // Apply Path is offered while the current step lists paths, and only then; a rebuild that
    // finds it already offered leaves it so.
    bool offer = listed_paths && current_name.compare(0, 4, "----") != 0;
    if (offer && !(g_solver_button_state & 2)) w->SetSearchButtons(1, 1);
    else if (!offer && (g_solver_button_state & 2)) w->SetSearchButtons(1, 0);
  }
  if (kind != 3 && s.step_cur <= N) {
    // Goes to the top, then down a line at a time until the saved position is reached. With a
    // saved position of 120 and 15 units a line, that takes 8 scrolls. When the new list is too
    // short, the position stops changing and the loop ends.
    list->ScrollLines(-5000);
    int last = -1;
    for (int n = 0; n < 4000; n++) {
      int pos = list->GetScrollPos(wxVERTICAL);
      if (pos >= w->m_saved_scroll || pos == last) break;
      last = pos;
      list->ScrollLines(1);
    }
    list->SetInsertionPoint(w->m_saved_caret);
  }
  list->Thaw();
  // Keeps the average below from dividing by zero when no step was scored.
  if (scored == 0) scored = 1;
  double mean = mean_top_sizes(histogram, 3);
  if (kind == 3) show_smile(w, largest - 1);
  w->m_score->ChangeValue(wxString::Format("Total=%d   Most=%d  (%3.2f)", truth_total, largest, mean));
  if (dump) {
    snprintf(text, sizeof text, "\nSCORE: Truths: total=%d, longest=%d, top 3 avg.=%3.2f Perms: total=%lld avg.=%3.2f\n",
             truth_total, largest, mean, perm_total, (double)perm_total / scored);
    append_dump_text(text, 1);
    for (int i = 0; i < N; i++) {
      const StepRecord* rec = &s.records[i];
      if (!printed_step(*rec)) continue;
      snprintf(text, sizeof text, "%2d path[%2d] ", i + 1, rec->ntruths);
      append_dump_text(text, 0);
      // Appended on its own, so the 600-character buffer cannot cut the notation short.
      append_dump_text(rec->text, 0);
      snprintf(text, sizeof text, " => (%s)\n", rec->elims);
      append_dump_text(text, 0);
    }
  }
}

// For callers that want the list rewritten from the GUI side: the copy is taken and written within
// one run_with_engine call.
void write_solution_list(int kind, int dump) {
  run_with_engine([kind, dump] { write_solution_list(kind, dump, *copy_solution_list()); });
}

// The copy is made here, in the caller, before the write is passed to the GUI thread. The list
// therefore shows the state at the time of the call, however far the solver has gone since.
void solver_write_solution_list(int kind, int dump) {
  run_on_gui([kind, dump, copy = copy_solution_list()] { write_solution_list(kind, dump, *copy); });
}

// Finds the last step line starting at or before the position. With starts 0, 40, 95 and 130 the
// last index is 3: position 50 stops at j = 2 and gives step 1, while 100 and anything beyond give
// step 2. An empty history gives step 0.
void solver_select_list_line(long position) {
  int step;
  int j = 0;
  while (j < g_step_line_last && g_step_line_pos[j] <= position) j++;
  if (j >= g_step_line_last) step = g_step_line_last - 1;
  else step = j == 0 ? 0 : j - 1;
  if (step < 0) step = 0;
  // Path lines are tested before the step is used, since they lie inside the current step's
  // stretch of text. With starts 200 and 240, position 250 leaves k at 2 and picks entry 1.
  if (g_path_line_count > 0 && position > g_path_line_pos[0] && position < g_path_line_end) {
    int k = 0;
    while (k < g_path_line_count && g_path_line_pos[k] <= position) k++;
    if (k > 0 && k <= g_path_line_count) {
      request_stop();
      hand_over_write([p = g_path_line_path[k - 1]] {
        // Checked again when the write runs, as the number of paths may have changed since the
        // list was written.
        if (p >= 0 && p < g_npaths) g_cur_path = p;
        g_solver_list_line = 1;
      });
      g_dirty = 1;
      return;
    }
  }
  // Selecting the step already selected does nothing. Opening the window sets g_solver_sel to -1,
  // so step 0 can be chosen first.
  if (step != g_solver_sel) {
    request_stop();
    hand_over_write([step] {
      // The history may have become shorter by the time this runs, hence the clamp to g_nsteps.
      step_goto(step > g_nsteps ? g_nsteps : step);
      step_keep_bitmaps();
      g_solver_sel = step > g_nsteps ? g_nsteps : step;
      g_solver_list_line = 1;
      g_pending_cmd = PENDING_RECOMPUTE;
    });
  }
}

wxBEGIN_EVENT_TABLE(LTextCtrl, wxTextCtrl)
  EVT_LEFT_UP(LTextCtrl::OnLeftUp)
  EVT_KEY_DOWN(LTextCtrl::OnKeyDown)
  EVT_KILL_FOCUS(LTextCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

void LTextCtrl::OnLeftUp(wxMouseEvent& event) {
  // A click with a modifier key, or one made during a search, only moves the caret or selection.
  if (!g_search_busy && !event.ControlDown() && !event.ShiftDown() && !event.AltDown() && GetId() == ID_SOLUTION_LIST)
    solver_select_list_line(GetInsertionPoint());
  event.Skip();
}

// The event is not skipped, so the control's own key handling does not also move the caret.
void LTextCtrl::OnKeyDown(wxKeyEvent& event) {
  if (g_solver_window) g_solver_window->OnKeyDown(event);
}

void LTextCtrl::OnKillFocus(wxFocusEvent& event) { event.Skip(); }

// Left and right change the path; up and down move the caret one line and select what is there, as
// a click would.
void D_POP::OnKeyDown(wxKeyEvent& event) {
  if (g_search_busy) return;
  int code = event.GetKeyCode();
  if (code == WXK_LEFT) solver_step_path(1);
  else if (code == WXK_RIGHT) solver_step_path(0);
  else if (code == WXK_UP || code == WXK_DOWN) {
    // While the flag set by a selection is still 1, an arrow asks for another recompute and leaves
    // the caret where it is.
    if (g_solver_list_line == 1) {
      g_pending_cmd = PENDING_RECOMPUTE;
      return;
    }
    // The text ends in a newline, so the control counts an empty line at the end. With 5 lines
    // counted, lines is 4 and the target can be 0 to 2, which keeps the caret off the closing
    // prompt.
    int lines = m_list->GetNumberOfLines() - 1;
    if (lines <= 1) return;
    long column = 0, line = 0;
    m_list->PositionToXY(m_list->GetInsertionPoint(), &column, &line);
    long target = line + (code == WXK_UP ? -1 : 1);
    if (target < 0 || target >= lines - 1) return;
    long pos = m_list->XYToPosition(column, target);
    // XYToPosition gives -1 when the target line is shorter than the column; the caret then goes
    // to the start of that line.
    if (pos < 0) pos = m_list->XYToPosition(0, target);
    m_list->SetInsertionPoint(pos);
    solver_select_list_line(pos);
  }
}
