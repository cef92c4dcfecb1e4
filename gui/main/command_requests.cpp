#include "gui/main/command_requests.h"

#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "files/settings.h"
#include "gui/main/engine_access.h"

bool command_request(int id, bool busy, int run_flag, CommandRequest* out) {
  CommandRequest r;
  switch (id) {
    case 23: r.pending = PENDING_RESTORE_ORIGINAL; break;
    case 24: r.pending = PENDING_REMOVE_EXCESS_LINKS; break;
    case 25: r.pending = PENDING_FIND_ALL_ELIMINATIONS; break;
    case 34: r.pending = PENDING_FIND_BASE_COVER; break;
    case 85: r.pending = PENDING_SINGLES; break;
    case 234: r.pending = PENDING_CLEAR_CELL_COLOURS; break;
    case 238: r.pending = PENDING_CLEAR_MARKED; break;
    case 235: r.arg = 12, r.pending = PENDING_MASK_STATES; break;
    case 236: r.arg = 4, r.pending = PENDING_MASK_STATES; break;
    case 237: r.arg = 8, r.pending = PENDING_MASK_STATES; break;
    case 241:
    case 242:
      if (busy)
        r.stop = 1;   // only ends the pass: the undo would land on what the pass leaves
      else
        r.pending = id == 241 ? PENDING_UNDO : PENDING_REDO;
      break;
    case 28: r.leave_cover = PENDING_APPLY_COVER_GROUP; break;
    case 29: r.leave_cover = PENDING_APPLY_COVER_GROUPS; break;
    case 30: r.leave_cover = PENDING_SET_EDIT_MODE; break;
    case 33: r.job = JOB_CONVERT_TRUTHS; break;
    case 52: r.job = JOB_ENTRY_EDIT; break;
    case 53: r.job = JOB_ENTRY_NEW; break;
    case 54: r.job = JOB_ENTRY_SAVE; break;
    case 55: r.job = JOB_ENTRY_ABORT; break;
    case 56: r.job = JOB_ENTRY_ADD_CANDIDATES; break;
    case 148: r.paste_job = JOB_PASTE_GRID; break;
    case 149: r.paste_job = JOB_PASTE_SETS; break;
    case 150: r.paste_job = JOB_PASTE_RIBBON; break;
    case 151: r.paste_job = JOB_PASTE_NRCZT; break;
    case 152: case 153: case 154: case 155: r.paste_job = JOB_PASTE_EUREKA << (id - 152); break;
    case 181: r.job = JOB_ASSUME_PICK; break;
    case 17: r.stop = 1; break;
    case 240:
      if (run_flag) break;   // only ends the generator loop
      if (busy)
        r.stop = 1;
      else
        r.pending = PENDING_GENERATE;
      break;
    default: return false;
  }
  *out = r;
  return true;
}

static bool s_browser_set;   // GUI thread only

bool browser_set() { return s_browser_set; }

void note_loaded_browser_setting() { s_browser_set = (g_options.main_flags & OPT_BROWSER_SET) != 0; }

void store_browser_text(const char* text) {
  if (strlen(text) > (size_t)BROWSER_MAX) {
    log_message("Browser name too long\n", 3);
    return;
  }
  // The text is the GUI thread's alone; the flag shares its word with options the worker reads
  // while it draws and changes during the maker, so the windows go by their own record of it.
  snprintf(g_options.browser, sizeof g_options.browser, "%s", text);
  s_browser_set = true;
  hand_over_write([] { g_options.main_flags |= OPT_BROWSER_SET; });
}
