// Where the threads of a running process stand, for the report of a run that hung: each thread's
// name, state and the system call it waits in, read from /proc, then every thread's stack as gdb
// prints it. Reading the stacks stops the process for a moment; it is given a bounded time.
#pragma once
#include <sys/types.h>

#include <string>

// One line per thread ("  1234 \"morva worker\" S, in futex"), the process's main thread marked
// "(GUI thread)"; then "stacks:" and gdb's backtrace of every thread, or why there are none (no
// gdb, or gdb not done within limit_ms, when it is ended).
std::string thread_places(pid_t pid, int limit_ms);
