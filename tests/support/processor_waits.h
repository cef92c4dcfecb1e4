// Waits for a processor, as a thread meets them on a busy machine, made on purpose: while a
// ProcessorWaits lives, the thread that made it, once it has run `after_us` of processor time,
// sleeps every `slice_us` of steady time `factor` times as long as it ran since its last sleep,
// until its sleeps add up to `total_us`. Its steady clock then runs about factor + 1 times as fast
// as its processor clock, without another process on the machine. The slices are kept by a
// steady-clock timer, which fires on time whatever the kernel's tick.
#pragma once

#include <signal.h>
#include <time.h>

class ProcessorWaits {
 public:
  // factor: sleep length over processor time run (1-100).
  ProcessorWaits(long after_us, long slice_us, int factor, long total_us);
  ~ProcessorWaits();
  ProcessorWaits(const ProcessorWaits&) = delete;
  ProcessorWaits& operator=(const ProcessorWaits&) = delete;

  // Whether the timer runs.
  bool running() const { return running_; }
  // Steady time slept, in microseconds, since this ProcessorWaits was made.
  static long slept_us();

 private:
  bool running_ = false;
  timer_t timer_{};
  struct sigaction previous_ {};
};
