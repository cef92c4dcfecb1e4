#include "gui/main/gui_channel.h"

#include <wx/app.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "gui/main/log_window.h"
#include "gui/main/picture_panel.h"
#include "platform/engine_lock.h"

// Created in this order when the program is loaded, before any event table is used.
wxDEFINE_EVENT(EVT_WORKER_MESSAGE, wxCommandEvent);
wxDEFINE_EVENT(EVT_WORKER_STATUS, wxCommandEvent);
wxDEFINE_EVENT(EVT_WORKER_PICTURE, wxCommandEvent);

int g_message_reply;

constexpr auto WAIT_POLL = std::chrono::milliseconds(5);   // how often a waiting worker looks at g_quit

static std::atomic<int> s_waiting{0};

int gui_waits_pending() { return s_waiting; }

static int s_serving = 0;   // GUI thread only

ServingWorker::ServingWorker() { s_serving++; }
ServingWorker::~ServingWorker() { s_serving--; }
bool gui_serves_worker() { return s_serving > 0; }

int queue_on_gui(std::function<void()> fn) {
  if (!wxTheApp) return 0;
  wxTheApp->CallAfter(std::move(fn));
  return 1;
}

void run_on_gui(std::function<void()> fn) {
  if (wxIsMainThread()) {
    fn();
    return;
  }
  queue_on_gui(std::move(fn));
}

void wait_for_gui(const std::shared_future<void>& done) {
  EngineUnlockScope waiting;
  s_waiting++;
  while (done.wait_for(WAIT_POLL) != std::future_status::ready)
    if (g_quit) {
      count_wait_after_quit((int)WAIT_POLL.count());
      break;
    }
  s_waiting--;
}

int run_on_gui_and_wait(std::function<void()> fn) {
  if (wxIsMainThread()) {
    fn();
    return 1;
  }
  if (g_quit) return 0;
  auto ran = std::make_shared<std::promise<void>>();
  std::shared_future<void> done = ran->get_future().share();
  if (!queue_on_gui([fn = std::move(fn), ran] {
        ServingWorker serving;
        if (!g_quit) fn();
        ran->set_value();
      }))
    return 0;
  wait_for_gui(done);
  return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !g_quit ? 1 : 0;
}

void post_worker_event(int channel, int value, const char* text) {
  wxEventType type;
  switch (channel) {
    case CHANNEL_PICTURE: type = EVT_WORKER_PICTURE; break;
    case CHANNEL_STATUS: type = EVT_WORKER_STATUS; break;
    case CHANNEL_MESSAGE: type = EVT_WORKER_MESSAGE; break;
    default: return;
  }
  QelPanel* panel = g_main_panel;
  if (!panel) return;
  // The label rows travel as a copy: the worker goes on rewriting its own.
  std::string rows = channel == CHANNEL_STATUS ? stats_rows_text() : std::string(text ? text : "");
  auto event = std::make_shared<wxCommandEvent>(type, 0);
  event->SetInt(value);
  event->SetString(wxString(rows.c_str(), wxConvISO8859_1));
  // Through the queue of every other call of the worker, in turn with the frames it hands over:
  // an event queued on the panel is handled out of that turn, and an older copy of the figures
  // could overwrite the figures of the frame on screen.
  queue_on_gui([event] {
    if (g_main_panel) g_main_panel->GetEventHandler()->ProcessEvent(*event);
  });
}

int gui_callback(int channel, int value, const char* text) {
  switch (channel) {
    case CHANNEL_PICTURE:
    case CHANNEL_STATUS:
      post_worker_event(channel, value, text);
      break;
    case CHANNEL_COLOURS:   // the window colours are applied where they are chosen
    case CHANNEL_PANEL_TEXT:
      break;
    case CHANNEL_CLEAR_LOG:
      clear_log_window();
      break;
    default: {
      char line[64];
      snprintf(line, sizeof line, "No callback=%d,%d!\n", channel, value);
      log_message(line, 3);
    }
  }
  return 0;
}

void gui_notify(int channel, int value) { gui_callback(channel, value, ""); }

int gui_callback_plain(int channel) { return gui_callback(channel, 0, ""); }
