#include "processor_waits.h"

#include <unistd.h>

#include <cerrno>

namespace {

const int kSignal = SIGRTMIN + 3;
volatile sig_atomic_t g_factor = 0;
volatile sig_atomic_t g_sleeps = 0;
timespec g_last_cpu{};

long long ns_of(const timespec& t) { return t.tv_sec * 1000000000ll + t.tv_nsec; }

// Runs on the thread whose processor clock fired: sleeps `factor` times the processor time it
// ran since the last sleep. Only async-signal-safe calls.
void on_slice(int) {
  int saved = errno;
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  long long ran = ns_of(now) - ns_of(g_last_cpu);
  long long nap = ran > 0 ? ran * g_factor : 0;
  timespec t{(time_t)(nap / 1000000000ll), (long)(nap % 1000000000ll)};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &g_last_cpu);
  g_sleeps = g_sleeps + 1;
  errno = saved;
}

}  // namespace

ProcessorWaits::ProcessorWaits(long after_us, long slice_us, int factor) {
  g_factor = factor < 1 ? 1 : factor > 100 ? 100 : factor;
  struct sigaction act {};
  act.sa_handler = on_slice;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  if (sigaction(kSignal, &act, &previous_) != 0) return;
  sigevent ev{};
  ev.sigev_notify = SIGEV_THREAD_ID;
  ev.sigev_signo = kSignal;
  ev._sigev_un._tid = gettid();
  if (timer_create(CLOCK_THREAD_CPUTIME_ID, &ev, &timer_) != 0) {
    sigaction(kSignal, &previous_, nullptr);
    return;
  }
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &g_last_cpu);
  g_last_cpu.tv_sec += (time_t)(after_us / 1000000);
  g_last_cpu.tv_nsec += (after_us % 1000000) * 1000;
  if (g_last_cpu.tv_nsec >= 1000000000) g_last_cpu.tv_sec++, g_last_cpu.tv_nsec -= 1000000000;
  long first_us = after_us + slice_us;
  itimerspec spec{};
  spec.it_interval = {(time_t)(slice_us / 1000000), (slice_us % 1000000) * 1000};
  spec.it_value = {(time_t)(first_us / 1000000), (first_us % 1000000) * 1000};
  timer_settime(timer_, 0, &spec, nullptr);
  running_ = true;
}

ProcessorWaits::~ProcessorWaits() {
  if (!running_) return;
  timer_delete(timer_);
  sigaction(kSignal, &previous_, nullptr);
}

int ProcessorWaits::sleeps() { return g_sleeps; }
