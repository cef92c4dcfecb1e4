// The worker thread: started once by the GUI, stopped cooperatively and joined at exit.
#pragma once
#include <atomic>

extern std::atomic<int> g_worker_started;  // 1 once the worker has entered engine_main
extern std::atomic<int> g_quit;            // 1: every wait loop of the worker ends; engine_main returns

// op 1: start the worker and wait for it to run (500 waits of a millisecond); 0, or -1 when it
// could not be created or did not start in time. op 2: ask it to quit (g_quit, g_stop) and join it; 0.
// Suspend and resume (ops 3, 4) are not needed: the engine exclusion replaces them. Others: -1.
int thread_control(int op);
void worker_main();
int is_worker_thread();
void log_thread_value(const char* text, int value);
void sleep_ms(int ms);
// The worker's waits that ended with the quit flag set (its sleeps and its waits for the GUI
// thread, each by the time it asked for): how long a close waited for the worker beyond its work,
// by a measure a busy machine does not lengthen. A wait of the worker counts itself as it ends;
// sleep_ms does. Zero again when the worker starts.
void count_wait_after_quit(int ms);
long worker_waits_after_quit_ms();
