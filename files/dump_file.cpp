#include "files/dump_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "files/file_io.h"
#include "files/home_dir.h"

// One text file of a run: not tried yet, open, or failed for the rest of the run.
struct RunFile {
  const char* name;
  const char* cant_open;
  int fd;
  bool failed;
};

static std::mutex g_dump_lock;
static RunFile g_dump = {"mdump.txt", "Can't open dumpfile\n", -1, false};
static RunFile g_solver_file = {"solver.txt", "Can't open solver file\n", -1, false};
void (*g_dump_before_create)(const char* path);

// Opens the file afresh on its first use in the run. true when it is open.
static bool ensure_open(RunFile* f) {
  if (f->fd >= 0) return true;
  if (f->failed) return false;
  char path[FILE_PATH_LEN];
  if (join_path(path, sizeof path, g_home_dir, f->name)) {
    unlink(path);
    if (g_dump_before_create) g_dump_before_create(path);
    // Only a new file of its own: never through a link or into a FIFO that appeared meanwhile.
    f->fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_APPEND | O_CLOEXEC, 0644);
    if (f->fd < 0 && errno == EEXIST) log_printf(3, "Not written: %s is in the way (left as it is)\n", path);
  }
  if (f->fd < 0) {
    f->failed = true;
    log_message(f->cant_open, 3);
    return false;
  }
  return true;
}

static void append(RunFile* f, const char* text, bool newline) {
  if (!ensure_open(f)) return;
  bool ok = write_all(f->fd, text, (long)strlen(text));
  if (ok && newline) ok = write_all(f->fd, "\n", 1);
  if (!ok) {
    // A full disk: report once and stop writing for the rest of the run.
    close(f->fd);
    f->fd = -1;
    f->failed = true;
    log_message(f == &g_dump ? "Can't write dumpfile\n" : "Can't write solver file\n", 3);
  }
}

static void close_run_file(RunFile* f) {
  if (f->fd >= 0) close(f->fd);
  f->fd = -1;
  f->failed = false;
}

void append_dump_text(const char* text, int newline) {
  if (!text) return;
  std::lock_guard<std::mutex> hold(g_dump_lock);
  append(&g_dump, text, newline != 0);
}

void append_solver_text(const char* text) {
  std::lock_guard<std::mutex> hold(g_dump_lock);
  if (!text) {
    close_run_file(&g_solver_file);
    return;
  }
  append(&g_solver_file, text, true);
}

void close_dump_files() {
  std::lock_guard<std::mutex> hold(g_dump_lock);
  close_run_file(&g_dump);
  close_run_file(&g_solver_file);
}
