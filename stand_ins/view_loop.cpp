// Stand-in until the renderer's view loop is built: the polling protocol of the wait step
// without any drawing.
#include "render/view_loop.h"

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "platform/engine_lock.h"
#include "platform/worker_thread.h"
#include "solver/undo_history.h"

int g_view3d;
std::atomic<int> g_steering{0};
std::atomic<int> g_view_options{0};
int g_grip_x, g_grip_y;
std::atomic<int> g_blink_restart{0};
std::atomic<int> g_list_pos{0};

// The exits that carry a code pass through here, so a pending g_clear_frame_request is cleared
// before the caller sees the code; leaving on g_quit returns 0 without it.
static int finish(int code) {
  if (g_clear_frame_request) g_clear_frame_request = 0;
  return code;
}

int run_view_loop(int mode) {
  if (mode != 0) return 0;
  // Requests left from before the wait would otherwise end it on the first pass.
  g_job = 0;
  g_pending_cmd = 0;
  while (!g_quit) {
    {
      // This guard's block ends before sleep_ms, so the loop does not keep it through the sleep.
      EngineLockGuard held;
      // Reading and clearing in one step means a key posted in between is not lost.
      int key = g_posted_key.exchange(0);
      if (key && handle_view_key(key) == CMD_ESCAPE) return finish(CMD_ESCAPE);
      if (g_assume_pick == 2) return finish(CMD_ASSUME_AT_CURSOR);
      if (g_reload) return finish(CMD_RELOAD);
      if (g_job) {
        int code = map_request_word();
        if (code) return finish(code);
      }
      if (g_pending_cmd) {
        int code = run_pending_command();
        if (code) return finish(code);
      }
      if (g_assume_pick == 5) return finish(CMD_ASSUME_AT_CURSOR);
      if (g_morph_state && poll_morph_drag() == CMD_ESCAPE) return finish(CMD_ESCAPE);
    }
    bool drew = g_dirty.exchange(0) != 0;
    sleep_ms(drew ? 10 : 50);
  }
  return 0;
}

void reset_after_load() { history_reset(1); }
