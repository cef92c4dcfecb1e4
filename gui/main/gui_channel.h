// The channel from the worker to the GUI thread: the program's own event types posted to the
// picture panel, and window operations carried out on the GUI thread. The worker never touches
// a window: it queues the operation (wxTheApp->CallAfter) and, where it needs the operation done
// or answered, waits for it with the engine exclusion released. A wait ends early when the
// program quits; a question then counts as answered with Cancel.
#pragma once
#include <wx/event.h>
#include <wx/thread.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "engine/worker_thread.h"

wxDECLARE_EVENT(EVT_WORKER_MESSAGE, wxCommandEvent);   // channel 106: a message box
wxDECLARE_EVENT(EVT_WORKER_STATUS, wxCommandEvent);    // channel 104: refresh the label rows
wxDECLARE_EVENT(EVT_WORKER_PICTURE, wxCommandEvent);   // channel 102: a square grid picture

constexpr int CHANNEL_PICTURE = 102;
constexpr int CHANNEL_STATUS = 104;
constexpr int CHANNEL_MESSAGE = 106;
constexpr int CHANNEL_COLOURS = 14;
constexpr int CHANNEL_CLEAR_LOG = 16;
constexpr int CHANNEL_PANEL_TEXT = 17;

extern int g_message_reply;   // 1 when the worker's message box was answered OK or Yes, else 2

// Marks GUI-thread work the worker waits for with the exclusion released: it may take the
// exclusion in the middle of a pass.
struct ServingWorker {
  ServingWorker();
  ~ServingWorker();
  ServingWorker(const ServingWorker&) = delete;
  ServingWorker& operator=(const ServingWorker&) = delete;
};
bool gui_serves_worker();

// Runs fn on the GUI thread: at once when called there, else queued in call order.
void run_on_gui(std::function<void()> fn);
// The same, and the caller waits until fn has run. Returns 0 when the program quit first (fn
// then may not have run), 1 when it ran.
int run_on_gui_and_wait(std::function<void()> fn);
// Worker callers currently waiting for the GUI thread.
int gui_waits_pending();

// 0 in every case. 102 and 104 post their event; 14, 16 and 17 act at once (GUI thread only);
// any other channel logs "No callback=%d,%d!" in red.
int gui_callback(int channel, int value, const char* text);
// gui_callback (channel, 0, "").
int gui_callback_plain(int channel);
// Queues the channel's event on the panel (102, 104, 106; others and a missing panel: nothing).
void post_worker_event(int channel, int value, const char* text);

// Queues fn for the GUI thread; 0 when there is no application to run it.
int queue_on_gui(std::function<void()> fn);
// Waits, with the engine exclusion released, until done is ready or the program quits.
void wait_for_gui(const std::shared_future<void>& done);

// Asks a question on the GUI thread and waits for the answer; cancel when the program quits
// before it is answered.
template <class T>
T ask_on_gui(std::function<T()> ask, T cancel) {
  if (wxIsMainThread()) return ask();
  // The answer travels through shared state, so a question that runs after the worker stopped
  // waiting still has somewhere to put it.
  auto answer = std::make_shared<std::promise<T>>();
  std::shared_future<T> reply = answer->get_future().share();
  auto asked = std::make_shared<std::promise<void>>();
  std::shared_future<void> done = asked->get_future().share();
  int queued = queue_on_gui([ask = std::move(ask), answer, asked, cancel] {
    ServingWorker serving;
    answer->set_value(g_quit ? cancel : ask());
    asked->set_value();
  });
  if (!queued) return cancel;
  wait_for_gui(done);
  if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return cancel;
  return reply.get();
}
