/*
 * Slows one thread's progress by sleeping inside a signal handler that a timer fires on that same
 * thread. The constructor fills the counters and the start point before it arms the timer, and
 * on_slice then spends the budget. The counters belong to the whole process, so a second object
 * restarts the first one's count.
 */
#include "processor_waits.h"

#include <unistd.h>

#include <cerrno>

namespace {

const int kSignal = SIGRTMIN + 3;
volatile sig_atomic_t g_factor = 0;
volatile long long g_slept_ns = 0;
volatile long long g_total_ns = 0;
// Processor time at the end of the last sleep; until the first sleep, the start point, which may
// lie ahead and make ran negative.
timespec g_last_cpu{};

long long ns_of(const timespec& t) { return t.tv_sec * 1000000000ll + t.tv_nsec; }

// Runs on the thread that made the waits, every slice of steady time: once the thread has run
// past the start, sleeps `factor` times the processor time it ran since the last sleep. Only
// async-signal-safe calls.
void on_slice(int) {
  int saved = errno;
  timespec now, before, after;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  long long ran = ns_of(now) - ns_of(g_last_cpu);
  long long nap = ran * g_factor;
  // With factor 3, 2 ms of running asks for 6 ms of sleep, cut to 4 ms if the total has no more
  // left.
  if (nap > g_total_ns - g_slept_ns) nap = g_total_ns - g_slept_ns;
  if (ran > 0 && nap > 0) {
    timespec t{(time_t)(nap / 1000000000ll), (long)(nap % 1000000000ll)};
    clock_gettime(CLOCK_MONOTONIC, &before);
    // nanosleep writes the remaining time back into t, so an interrupted sleep continues with the
    // rest.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &after);
    g_slept_ns = g_slept_ns + (ns_of(after) - ns_of(before));
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &g_last_cpu);
  }
  errno = saved;
}

}  // namespace

ProcessorWaits::ProcessorWaits(long after_us, long slice_us, int factor, long total_us) {
  g_factor = factor < 1 ? 1 : factor > 100 ? 100 : factor;
  g_slept_ns = 0;
  g_total_ns = total_us * 1000ll;
  struct sigaction act {};
  act.sa_handler = on_slice;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  if (sigaction(kSignal, &act, &previous_) != 0) return;
  sigevent ev{};
  ev.sigev_notify = SIGEV_THREAD_ID;
  ev.sigev_signo = kSignal;
  // The signal must reach this very thread, because on_slice reads the processor clock of the
  // thread it runs on.
  ev._sigev_un._tid = gettid();
  if (timer_create(CLOCK_MONOTONIC, &ev, &timer_) != 0) {
    sigaction(kSignal, &previous_, nullptr);
    return;
  }
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &g_last_cpu);
  g_last_cpu.tv_sec += (time_t)(after_us / 1000000);
  g_last_cpu.tv_nsec += (after_us % 1000000) * 1000;
  if (g_last_cpu.tv_nsec >= 1000000000) g_last_cpu.tv_sec++, g_last_cpu.tv_nsec -= 1000000000;
  itimerspec spec{};
  spec.it_interval = {(time_t)(slice_us / 1000000), (slice_us % 1000000) * 1000};
  spec.it_value = spec.it_interval;
  timer_settime(timer_, 0, &spec, nullptr);
  running_ = true;
}

ProcessorWaits::~ProcessorWaits() {
  if (!running_) return;
  // The timer goes first: a tick that met a restored default action would end the process.
  timer_delete(timer_);
  sigaction(kSignal, &previous_, nullptr);
}

long ProcessorWaits::slept_us() { return (long)(g_slept_ns / 1000); }
