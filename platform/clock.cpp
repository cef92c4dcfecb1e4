/*
 * Reads a fast tick counter and turns it into times and unique ids. Calibration measures the
 * counter against the steady clock and stores the rates that the microsecond timer divides by.
 * Until calibrate_clock has run, those rates hold their minimum. The four interval timers share
 * one start/elapsed scheme, and each must be started before its elapsed time means anything.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

int g_ticks_per_ms = MIN_TICKS_PER_MS;
int g_ticks_per_us = MIN_TICKS_PER_MS / 1000;

uint64_t read_tsc() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  // Without the x86 counter a tick is one nanosecond, so calibration measures about 1,000,000
  // ticks per ms before its limits apply.
  return (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

uint64_t process_clock_ms() {
  return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint64_t process_clock_ns() {
  return (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

int calibrate_tick_rate(uint64_t (*counter)(), uint64_t (*clock_ms)()) {
  uint64_t t0 = counter();
  uint64_t c0 = clock_ms();
  // Spins without sleeping until at least 400 ms have passed, which matches the divisor below.
  while (clock_ms() - c0 <= 399) {
  }
  uint64_t t1 = counter();
  uint64_t span = t1 - t0;
  uint64_t ticks = span > TIMER_READ_COST ? (span - TIMER_READ_COST) / 400 : 0;
  if (ticks < (uint64_t)MIN_TICKS_PER_MS) ticks = MIN_TICKS_PER_MS;
  if (ticks > (uint64_t)MAX_TICKS_PER_MS) ticks = MAX_TICKS_PER_MS;
  return (int)ticks;
}

int calibrate_clock() {
  g_ticks_per_ms = calibrate_tick_rate(read_tsc, process_clock_ms);
  g_ticks_per_us = g_ticks_per_ms / 1000;
  return g_ticks_per_ms;
}

static std::atomic<uint64_t> g_last_id{0};

uint64_t take_timestamp_id() {
  uint64_t last = g_last_id.load();
  for (;;) {
    uint64_t now = read_tsc();
    // Ids strictly increase even when the counter stalls or steps back: with last 100 and now 100,
    // the result is 101.
    uint64_t next = now > last ? now : last + 1;
    // A failed exchange reloads last with the current value, so the retry compares against the
    // newest id.
    if (g_last_id.compare_exchange_weak(last, next)) return next;
  }
}

namespace {
struct IntervalTimer {
  uint64_t start = 0, last = 0;
  uint64_t elapsed() {
    last = read_tsc();
    uint64_t span = last - start;
    // Spans no longer than the read cost give 0, as the unsigned subtraction would otherwise wrap.
    return span > TIMER_READ_COST ? span - TIMER_READ_COST : 0;
  }
};
IntervalTimer timer_a, timer_b, timer_c, timer_d;
}  // namespace

void timer_a_start() { timer_a.start = read_tsc(); }
void timer_b_start() { timer_b.start = read_tsc(); }
void timer_c_start() { timer_c.start = read_tsc(); }
void timer_d_start() { timer_d.start = read_tsc(); }
uint64_t timer_a_elapsed() { return timer_a.elapsed(); }
uint64_t timer_b_elapsed() { return timer_b.elapsed(); }
uint64_t timer_c_elapsed() { return timer_c.elapsed(); }
uint64_t timer_d_elapsed_us() {
  // A rate under 1000 ticks per ms truncates to 0 per microsecond; 1 then avoids dividing by zero.
  uint64_t per_us = g_ticks_per_us > 0 ? (uint64_t)g_ticks_per_us : 1;
  return timer_d.elapsed() / per_us;
}
