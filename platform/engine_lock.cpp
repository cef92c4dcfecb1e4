#include "platform/engine_lock.h"

#include <mutex>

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
