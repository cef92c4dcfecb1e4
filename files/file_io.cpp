#include "files/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "engine/log_format.h"

IoFaults g_io_faults;

// One checked write of the fault seam: counts it and fails it when its turn has come.
static bool injected_write_failure() {
  g_io_faults.writes++;
  if (g_io_faults.write_fail_at > 0 && --g_io_faults.write_fail_at == 0) return true;
  return false;
}

long read_at(int fd, long offset, void* buf, long n) {
  if (fd < 0 || offset < 0 || n < 0) return -1;
  long got = 0;
  while (got < n) {
    ssize_t r = pread(fd, (char*)buf + got, (size_t)(n - got), offset + got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += r;
  }
  return got;
}

int write_at(int fd, long offset, const void* buf, long n) {
  if (fd < 0 || offset < 0 || n < 0) return 0;
  if (injected_write_failure()) return 0;
  long done = 0;
  while (done < n) {
    ssize_t w = pwrite(fd, (const char*)buf + done, (size_t)(n - done), offset + done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (w == 0) return 0;
    done += w;
  }
  return 1;
}

int write_all(int fd, const void* buf, long n) {
  if (fd < 0 || n < 0) return 0;
  if (injected_write_failure()) return 0;
  long done = 0;
  while (done < n) {
    ssize_t w = write(fd, (const char*)buf + done, (size_t)(n - done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (w == 0) return 0;
    done += w;
  }
  return 1;
}

long file_size(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return -1;
  return (long)st.st_size;
}

int open_read(const char* path) {
  if (!path || !path[0]) return -1;
  // Without O_NONBLOCK opening a FIFO waits for a writer, for ever.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    log_printf(3, "Not a regular file, not read: %s\n", path);
    errno = EINVAL;
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    close(fd);
    return -1;
  }
  return fd;
}

int file_exists(const char* path) { return path && path[0] && access(path, F_OK) == 0; }

// The directory part of path ("." when it has none).
static int directory_of(char* out, int size, const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return snprintf(out, (size_t)size, ".") < size;
  long len = slash - path;
  if (len == 0) len = 1;  // the root directory
  if (len >= size) return 0;
  memcpy(out, path, (size_t)len);
  out[len] = 0;
  return 1;
}

// What a save that no longer runs left at the temp name: a regular file of this user with one
// name, whatever its permissions (a save killed after its chmod leaves one readable). It is told
// so only under the folder's turn, when no other save can be between its create and its rename.
static bool is_leftover_temp(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid();
}

static void log_in_the_way(const char* temp) {
  log_printf(3, "Not saved: %s is in the way (not a temp file of an unfinished save)\n", temp);
}

// Makes room at the temp name: nothing there, or, with the folder's turn held, a leftover of a
// save that no longer runs, removed. Anything else stays as it is and refuses the rewrite; so
// does any file there without the turn, since it may be another save's. 1 when the name is free.
static int clear_temp_name(const char* temp, bool turn_held) {
  struct stat st;
  if (lstat(temp, &st) != 0) return errno == ENOENT;
  if (turn_held && is_leftover_temp(st) && unlink(temp) == 0) return 1;
  log_in_the_way(temp);
  return 0;
}

// Creates the temp file of rw, new and regular. The descriptor, or -1.
static int create_temp(Rewrite* rw) {
  if (!clear_temp_name(rw->temp, rw->lock_fd >= 0)) return -1;
  // O_EXCL with O_NOFOLLOW: only a new file of our own, never a link's target or a FIFO that
  // appeared meanwhile; O_NONBLOCK so that no open ever waits.
  int fd = open(rw->temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == EEXIST) log_in_the_way(rw->temp);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  rw->dev = (unsigned long)st.st_dev;
  rw->ino = (unsigned long)st.st_ino;
  return fd;
}

// True when the temp name still holds the file this rewrite created.
static bool temp_is_ours(const Rewrite* rw) {
  struct stat st;
  return lstat(rw->temp, &st) == 0 && st.st_dev == rw->dev && st.st_ino == rw->ino;
}

// How long a save waits for another save in the same directory (of this program or another)
// before it is refused, and how often it looks again meanwhile.
constexpr long SAVE_TURN_WAIT_MS = 2000;
constexpr long SAVE_TURN_STEP_MS = 2;

static long monotonic_ms() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// flock without waiting, through the fault seam.
static int try_lock(int fd) {
  if (g_io_faults.lock_errno) {
    errno = g_io_faults.lock_errno;
    return -1;
  }
  return flock(fd, LOCK_EX | LOCK_NB);
}

enum LockResult { LOCKED, LOCK_TIMED_OUT, NO_LOCKS };

// Locks fd, looking again every step (an interrupted try too) until the wait from start is over.
static LockResult lock_until(int fd, long start) {
  for (;;) {
    if (try_lock(fd) == 0) return LOCKED;
    if (errno != EWOULDBLOCK && errno != EINTR) return NO_LOCKS;
    if (monotonic_ms() - start >= SAVE_TURN_WAIT_MS) return LOCK_TIMED_OUT;
    struct timespec step = {0, SAVE_TURN_STEP_MS * 1000000L};
    nanosleep(&step, nullptr);
  }
}

// Opens the turn file at path: made when missing (mode 0600, so that no other user can open it
// to hold the turn), never through a link, and only a regular file of this user with one name.
static int open_turn_file(const char* path, struct stat* st) {
  int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode) || st->st_uid != geteuid() || st->st_nlink > 1) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

static void log_no_turn(const char* dir, int error) {
  log_printf(4, "Saving without a turn in %s (%s): a file at the temp name is kept\n", dir, strerror(error));
}

// Saves in one directory take turns: each holds an exclusive lock on the directory's turn file
// (TURN_FILE_NAME, beside the temp name) from before it makes room at the temp name until its
// rename is done, so that only a temp file of a save that no longer runs looks like a leftover,
// and only the save that wrote a temp file renames it. The holder removes the turn file before it
// lets go; a save that then gets the lock of a removed file opens the name again. It needs only
// write and search permission on the directory, and works where the directory cannot be read.
// TURN_HELD: rw->lock_fd holds it. NO_TURN where the turn file cannot be had or the file system
// has no locks: logged, the save goes on and removes nothing at the temp name. TURN_BUSY when
// another save keeps the turn for longer than the wait: logged, the save refused.
enum SaveTurn { TURN_HELD, NO_TURN, TURN_BUSY };

static SaveTurn take_save_turn(Rewrite* rw, const char* dir) {
  if (!join_path(rw->lock, sizeof rw->lock, dir, TURN_FILE_NAME)) return NO_TURN;
  long start = monotonic_ms();
  for (;;) {
    struct stat st;
    int fd = open_turn_file(rw->lock, &st);
    if (fd < 0) {
      // In a folder where nothing can be made no temp file can be either: that failure is told.
      int error = errno;
      if (faccessat(AT_FDCWD, dir, W_OK | X_OK, AT_EACCESS) == 0) log_no_turn(dir, error);
      return NO_TURN;
    }
    LockResult got = lock_until(fd, start);
    int error = errno;
    struct stat now;
    if (got == LOCKED && lstat(rw->lock, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      rw->lock_fd = fd;
      rw->lock_dev = (unsigned long)st.st_dev;
      rw->lock_ino = (unsigned long)st.st_ino;
      return TURN_HELD;
    }
    close(fd);
    if (got == NO_LOCKS) {
      log_no_turn(dir, error);
      return NO_TURN;
    }
    if (got == LOCK_TIMED_OUT || monotonic_ms() - start >= SAVE_TURN_WAIT_MS) break;
  }
  log_printf(3, "Not saved: %s: another save in its folder is still under way\n", rw->target);
  return TURN_BUSY;
}

// Ends the save's turn: the turn file is removed while still locked (when its name still holds
// it), then let go with its descriptor.
static void end_save_turn(Rewrite* rw) {
  if (rw->lock_fd >= 0) {
    struct stat st;
    if (lstat(rw->lock, &st) == 0 && st.st_dev == rw->lock_dev && st.st_ino == rw->lock_ino) unlink(rw->lock);
    close(rw->lock_fd);
  }
  rw->lock_fd = -1;
}

int rewrite_begin(Rewrite* rw, const char* target) {
  rw->fd = -1;
  rw->lock_fd = -1;
  rw->temp[0] = 0;
  if (!target || snprintf(rw->target, sizeof rw->target, "%s", target) >= (int)sizeof rw->target)
    return 0;
  char dir[FILE_PATH_LEN];
  if (!directory_of(dir, sizeof dir, target)) return 0;
  if (!join_path(rw->temp, sizeof rw->temp, dir, TEMP_FILE_NAME)) return 0;
  rw->mode = 0644;
  struct stat st;
  if (lstat(target, &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      rw->mode = st.st_mode & 07777;
    } else if (!S_ISLNK(st.st_mode)) {
      log_printf(3, "Not a regular file, not replaced: %s\n", target);
      return 0;
    } else if (stat(target, &st) == 0 && S_ISREG(st.st_mode)) {
      rw->mode = st.st_mode & 07777;
    }
  }
  // A file nobody may read is no state to keep: it is what a save that renamed an unfinished
  // temp file left behind.
  if ((rw->mode & 0777) == 0) rw->mode = 0644;
  if (take_save_turn(rw, dir) != TURN_BUSY) rw->fd = create_temp(rw);
  if (rw->fd < 0) {
    rw->temp[0] = 0;
    end_save_turn(rw);
  }
  return rw->fd >= 0;
}

void rewrite_abandon(Rewrite* rw) {
  if (rw->fd >= 0) close(rw->fd);
  rw->fd = -1;
  if (rw->temp[0] && temp_is_ours(rw)) unlink(rw->temp);
  end_save_turn(rw);
}

// Makes a rename in the directory of path durable, where the directory can be opened; a failure
// here leaves the new file in place anyway.
static void sync_directory(const char* path) {
  char dir[FILE_PATH_LEN];
  if (!directory_of(dir, sizeof dir, path)) return;
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int rename_no_replace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 1;
  if (errno != EINVAL && errno != ENOSYS) return 0;
  if (link(from, to) != 0) return 0;
  unlink(from);
  return 1;
}

int rewrite_commit(Rewrite* rw, int no_replace) {
  if (rw->fd < 0) return 0;
  bool ours = temp_is_ours(rw);
  if (!ours) log_printf(3, "Not saved: %s was replaced during the save\n", rw->temp);
  bool ok = ours && fchmod(rw->fd, (mode_t)rw->mode) == 0;
  if (ok && g_io_faults.at_fsync) g_io_faults.at_fsync();
  ok = ok && !g_io_faults.fail_fsync && fsync(rw->fd) == 0;
  if (close(rw->fd) != 0) ok = false;
  rw->fd = -1;
  if (ok && g_io_faults.fail_rename) ok = false;
  if (ok) ok = no_replace ? rename_no_replace(rw->temp, rw->target) : rename(rw->temp, rw->target) == 0;
  if (!ok) {
    if (ours) unlink(rw->temp);
    end_save_turn(rw);
    return 0;
  }
  sync_directory(rw->target);
  end_save_turn(rw);
  return 1;
}

int replace_file(const char* target, const void* data, long n) {
  Rewrite rw;
  if (!rewrite_begin(&rw, target)) return 0;
  if (!write_all(rw.fd, data, n)) {
    rewrite_abandon(&rw);
    return 0;
  }
  return rewrite_commit(&rw);
}
