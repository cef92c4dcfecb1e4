#include "engine/worker_thread.h"

#include <pthread.h>

#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

#include "engine/engine_loop.h"
#include "engine/log_format.h"
#include "engine/requests.h"

std::atomic<int> g_worker_started{0};
std::atomic<int> g_quit{0};

static std::thread g_worker;
constexpr int WORKER_START_WAITS = 500;   // a millisecond each
static std::thread::id g_worker_id;
static std::atomic<long> s_waits_after_quit_ms{0};

void worker_main() {
  // Told from the toolkit's threads by its name, in a debugger or /proc.
  pthread_setname_np(pthread_self(), "morva worker");
  g_worker_id = std::this_thread::get_id();
  g_worker_started = 1;
  engine_main();
}

int thread_control(int op) {
  switch (op) {
    case 1: {
      if (g_worker.joinable()) return 0;
      g_quit = 0;
      s_waits_after_quit_ms = 0;
      try {
        g_worker = std::thread(worker_main);
      } catch (const std::system_error&) {
        return -1;
      }
      // Counted in waits of a millisecond, not read off the clock: a busy machine that keeps this
      // thread from running leaves it its whole patience.
      for (int waits = 0; !g_worker_started && waits < WORKER_START_WAITS; waits++) sleep_ms(1);
      return g_worker_started ? 0 : -1;
    }
    case 2:
      g_quit = 1;
      request_stop();
      if (g_worker.joinable()) g_worker.join();
      g_worker_started = 0;
      return 0;
    default:
      return -1;
  }
}

int is_worker_thread() { return std::this_thread::get_id() == g_worker_id ? 1 : 0; }

void log_thread_value(const char* text, int value) {
  int worker = is_worker_thread();
  int id = (int)(std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0x7fffffff);
  log_printf(worker ? 3 : 0, "%s[%d] = %d\n", text, id, value);
}

void sleep_ms(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  count_wait_after_quit(ms);
}

void count_wait_after_quit(int ms) {
  if (g_quit && is_worker_thread()) s_waits_after_quit_ms += ms;
}

long worker_waits_after_quit_ms() { return s_waits_after_quit_ms; }
