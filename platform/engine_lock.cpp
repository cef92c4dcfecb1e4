#include "platform/engine_lock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

static std::recursive_mutex g_engine_mutex;
static thread_local int t_depth = 0;

static thread_local long t_longest_wait_us = 0;
static thread_local long t_last_wait_us = 0;

static void note_wait_us(long us) {
  t_last_wait_us = us;
  if (us > t_longest_wait_us) t_longest_wait_us = us;
}

static void note_wait(std::chrono::steady_clock::time_point since) {
  auto waited = std::chrono::steady_clock::now() - since;
  note_wait_us((long)std::chrono::duration_cast<std::chrono::microseconds>(waited).count());
}

void engine_lock() {
  if (!g_engine_mutex.try_lock()) {
    auto since = std::chrono::steady_clock::now();
    g_engine_mutex.lock();
    note_wait(since);
  }
  t_depth++;
}

void engine_unlock() {
  if (t_depth <= 0) return;
  t_depth--;
  g_engine_mutex.unlock();
}

int engine_unlock_all() {
  int depth = t_depth;
  while (t_depth > 0) engine_unlock();
  return depth;
}

void engine_relock(int depth) {
  for (int i = 0; i < depth; i++) engine_lock();
}

int engine_lock_depth() { return t_depth; }

bool engine_try_lock() {
  if (!g_engine_mutex.try_lock()) return false;
  t_depth++;
  return true;
}

constexpr int ENGINE_PATIENCE_MS = 30;

// The sanitizers run the program several times slower, so a picture takes several times as long
// there, and longer again on a machine busy with other work.
#if defined(__SANITIZE_THREAD__)
constexpr int SHORT_HOLD_MS = 2000;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int SHORT_HOLD_MS = 1000;
#else
constexpr int SHORT_HOLD_MS = 80;
#endif

int engine_patience_ms() { return ENGINE_PATIENCE_MS; }
int engine_short_hold_ms() { return SHORT_HOLD_MS; }

static std::atomic<int> g_engine_work{WORK_IDLE};

static std::atomic<int> g_stop_request{0};

void note_stop_request() { g_stop_request = 1; }
bool stop_request_pending() { return g_stop_request != 0; }
void forget_stop_request() { g_stop_request = 0; }

static bool is_run(int work) { return work == WORK_PASS || work == WORK_ANALYSIS || work == WORK_LISTING; }

// A stop asked before the mark of a new run is published belongs to what ran before it.
static int mark_work(int work) {
  if (is_run(work) && !is_run(g_engine_work)) forget_stop_request();
  return g_engine_work.exchange(work);
}

EngineBusyMark::EngineBusyMark(EngineWork work) : before(mark_work(work)) {}
EngineBusyMark::~EngineBusyMark() { mark_work(before); }
EngineWork engine_work() { return (EngineWork)g_engine_work.load(); }
bool engine_busy() { return engine_work() > WORK_STEP; }

const char* engine_work_refusal(EngineWork work) {
  switch (work) {
    case WORK_ANALYSIS: return "an analysis is running (Stop ends it)";
    case WORK_LOAD: return "a puzzle is loading";
    case WORK_LISTING: return "a set listing is running (Stop ends it)";
    case WORK_IDLE:
    case WORK_STEP: return "a picture is being drawn";
    case WORK_PASS: break;
  }
  return "a search is running (Stop ends it)";
}

// The wait is counted in the naps the thread took: a thread the machine does not run for a
// while has not waited any longer by its own patience.
constexpr int NAP_US = 1000;

EngineTake engine_lock_unless(bool (*busy)(), long patience_us) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::microseconds(patience_us);
  EngineTake took;
  long naps = 0;
  for (;;) {
    if (engine_try_lock()) {
      took = ENGINE_TAKEN;
      break;
    }
    if (busy()) {
      took = ENGINE_BUSY;
      break;
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      took = ENGINE_LATE;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(NAP_US));
    naps++;
  }
  note_wait_us(naps * NAP_US);
  return took;
}

long engine_longest_wait_us() { return t_longest_wait_us; }
long engine_last_wait_us() { return t_last_wait_us; }
void engine_reset_longest_wait() { t_longest_wait_us = 0; }

// The queue has a small lock of its own, held only to add or take entries.
static std::mutex g_posted_mutex;
static std::vector<std::function<void()>> g_posted;
static std::atomic<int> g_taking{0};   // taken and not yet done

void engine_queue_write(std::function<void()> write) {
  std::lock_guard<std::mutex> queue(g_posted_mutex);
  g_posted.push_back(std::move(write));
}

void engine_take_posted() {
  std::vector<std::function<void()>> writes;
  {
    std::lock_guard<std::mutex> queue(g_posted_mutex);
    writes.swap(g_posted);
    g_taking += (int)writes.size();
  }
  for (auto& write : writes) {
    write();
    g_taking--;
  }
}

bool engine_take_posted_if_idle() {
  if (engine_work() <= WORK_STEP && g_taking == 0) engine_take_posted();
  return engine_posted_count() == 0;
}

bool engine_hand_over(bool held, std::function<void()> write) {
  // A worker that waits inside its work (for the GUI thread, during a load or a pass that is
  // ending) takes the write at its next poll: done at once it would land in the middle of that
  // work, and a request there would be dropped when the wait step begins.
  if (held && engine_work() <= WORK_STEP && engine_posted_count() == 0) {
    write();
    return true;
  }
  engine_queue_write(std::move(write));
  return false;
}

int engine_posted_count() {
  std::lock_guard<std::mutex> queue(g_posted_mutex);
  return (int)g_posted.size() + g_taking;
}
