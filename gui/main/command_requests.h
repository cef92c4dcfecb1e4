// The request words that the first command dispatcher writes for a command, as plain data.
// Display-free.
#pragma once

constexpr unsigned short OPT_BROWSER_SET = 0x1000;   // options flag: the browser command line is set
constexpr int BROWSER_MAX = 199;   // longest browser command line kept
constexpr int REQUEST_KEEP = -1;   // a word the command leaves alone

struct CommandRequest {
  int pending = REQUEST_KEEP;   // g_pending_cmd, assigned whole
  int arg = REQUEST_KEEP;       // g_pending_arg, written before the pending word
  int job = REQUEST_KEEP;       // g_job, assigned whole
  int stop = REQUEST_KEEP;      // g_stop
  int paste_job = 0;            // job written only when the clipboard gave text
  int leave_cover = 0;          // pending bits of the way out of the cover-group view
};

// The request of command id while a pass runs (busy) or the worker is idle; false for ids that
// write no request word (direct actions and unknown ids). Busy, Undo and Redo only stop the pass.
// run_flag is the generator loop's flag: the New button only clears it while it is set (the
// caller does that).
bool command_request(int id, bool busy, int run_flag, CommandRequest* out);

// Keeps text as the browser command line and sets the browser flag: the windows' record of it at
// once, the options word under the exclusion, or at the worker's next poll while it holds it; text
// longer than BROWSER_MAX logs "Browser name too long" (style 3) and changes nothing.
void store_browser_text(const char* text);
// Whether a browser command line is set, as the windows know it (GUI thread): the options word is
// the worker's, which a pass may rewrite, and a flag handed over may not be in it yet.
bool browser_set();
// The windows' record taken from the options as loaded, before the worker starts.
void note_loaded_browser_setting();
