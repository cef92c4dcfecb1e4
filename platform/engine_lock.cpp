#include "platform/engine_lock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

static std::recursive_mutex g_engine_mutex;
static thread_local int t_depth = 0;

void engine_lock() {
  g_engine_mutex.lock();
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

// Longer than a picture of the worker's view loop or a pass after an edit takes, even under the
// thread checker.
constexpr int ENGINE_PATIENCE_MS = 1000;

static std::atomic<int> g_engine_busy{0};

EngineBusyMark::EngineBusyMark(int busy) : before(g_engine_busy.exchange(busy)) {}
EngineBusyMark::~EngineBusyMark() { g_engine_busy = before; }
bool engine_busy() { return g_engine_busy != 0; }

bool engine_lock_unless(bool (*busy)()) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ENGINE_PATIENCE_MS);
  for (;;) {
    if (engine_try_lock()) return true;
    if (busy() || std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The queue has a small lock of its own, held only to add or take entries.
static std::mutex g_posted_mutex;
static std::vector<std::function<void()>> g_posted;

void engine_queue_write(std::function<void()> write) {
  std::lock_guard<std::mutex> queue(g_posted_mutex);
  g_posted.push_back(std::move(write));
}

void engine_take_posted() {
  std::vector<std::function<void()>> writes;
  {
    std::lock_guard<std::mutex> queue(g_posted_mutex);
    writes.swap(g_posted);
  }
  for (auto& write : writes) write();
}

int engine_posted_count() {
  std::lock_guard<std::mutex> queue(g_posted_mutex);
  return (int)g_posted.size();
}
