// Waits for a processor, as a thread meets them on a busy machine, made on purpose: while a
// ProcessorWaits lives, the thread that made it, once it has run `after_us` of processor time,
// sleeps after every slice of its processor time, `factor` times as long as the slice took. Its
// steady clock then runs about factor + 1 times as fast as its processor clock, without another
// process on the machine.
#pragma once

#include <signal.h>
#include <time.h>

class ProcessorWaits {
 public:
  // slice_us: processor time between two sleeps (the kernel's tick may stretch it); factor:
  // sleep length over slice length (1-100).
  ProcessorWaits(long after_us, long slice_us, int factor);
  ~ProcessorWaits();
  ProcessorWaits(const ProcessorWaits&) = delete;
  ProcessorWaits& operator=(const ProcessorWaits&) = delete;

  // Whether the timer runs (creating it can fail where the kernel lacks thread CPU-time timers).
  bool running() const { return running_; }
  // Sleeps taken so far.
  static int sleeps();

 private:
  bool running_ = false;
  timer_t timer_{};
  struct sigaction previous_ {};
};
