// Time-stamp clock: the processor's counter, calibrated once against the steady clock; interval
// timers for the searches; strictly increasing ids for new puzzle entries.
#pragma once
#include <cstdint>

extern int g_ticks_per_ms;   // calibrated ticks per millisecond, 200000 to 9000000
extern int g_ticks_per_us;   // g_ticks_per_ms / 1000

constexpr int MIN_TICKS_PER_MS = 200000;
constexpr int MAX_TICKS_PER_MS = 9000000;
constexpr uint64_t TIMER_READ_COST = 13;  // ticks taken off each interval for the reading itself

uint64_t read_tsc();
uint64_t process_clock_ms();
// The steady clock in nanoseconds: a read without a system call.
uint64_t process_clock_ns();

// Reads counter, waits until the clock has moved more than 399 ms, reads counter again, and
// returns the clamped ticks per millisecond. Both sources are parameters so tests can fake them.
int calibrate_tick_rate(uint64_t (*counter)(), uint64_t (*clock_ms)());
// Calibrates with the real sources and sets g_ticks_per_ms and g_ticks_per_us.
int calibrate_clock();

// A new value on every call, even when the counter has not moved.
uint64_t take_timestamp_id();

// Interval timers: elapsed = counter - start - read cost, never below 0.
void timer_a_start();
void timer_b_start();
void timer_c_start();
void timer_d_start();
uint64_t timer_a_elapsed();
uint64_t timer_b_elapsed();
uint64_t timer_c_elapsed();
uint64_t timer_d_elapsed_us();
