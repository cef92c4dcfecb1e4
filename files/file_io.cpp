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

// A name in rw's folder as a directory descriptor and a path relative to it: the folder held,
// wherever it was moved meanwhile, or path itself when no folder is held.
struct InFolder {
  int at;
  const char* name;
};
static InFolder in_folder(const Rewrite* rw, const char* name, const char* path) {
  return rw->dir_fd >= 0 ? InFolder{rw->dir_fd, name} : InFolder{AT_FDCWD, path};
}

// lstat of a name in rw's folder.
static int stat_in_folder(const Rewrite* rw, const char* name, const char* path, struct stat* st) {
  InFolder f = in_folder(rw, name, path);
  return fstatat(f.at, f.name, st, AT_SYMLINK_NOFOLLOW);
}

// Makes room at the temp name: nothing there, or, with the folder's turn held, a leftover of a
// save that no longer runs, removed. Anything else stays as it is and refuses the rewrite; so
// does any file there without the turn, since it may be another save's: the line says what to
// remove (the file, or lock_in_the_way, what took the turn file's name) when no other save runs.
// 1 when the name is free.
static int clear_temp_name(const Rewrite* rw, bool turn_held, const char* lock_in_the_way) {
  const char* temp = rw->temp;
  InFolder f = in_folder(rw, TEMP_FILE_NAME, temp);
  struct stat st;
  if (fstatat(f.at, f.name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (turn_held && is_leftover_temp(st) && unlinkat(f.at, f.name, 0) == 0) return 1;
  if (turn_held || !is_leftover_temp(st)) {
    log_in_the_way(temp);
  } else {
    log_printf(3,
               "Not saved: %s is kept: without the folder's turn a temp file that an unfinished save left cannot be "
               "told from one that another save is writing; if no other save runs, remove it%s%s%s\n",
               temp, lock_in_the_way ? " (or " : "", lock_in_the_way ? lock_in_the_way : "",
               lock_in_the_way ? ", so that saves there take turns again)" : "");
  }
  return 0;
}

// Creates the temp file of rw, new and regular. The descriptor, or -1.
static int create_temp(Rewrite* rw, const char* lock_in_the_way) {
  if (!clear_temp_name(rw, rw->lock_fd >= 0, lock_in_the_way)) return -1;
  if (g_io_faults.at_temp) g_io_faults.at_temp();
  // O_EXCL with O_NOFOLLOW: only a new file of our own, never a link's target or a FIFO that
  // appeared meanwhile; O_NONBLOCK so that no open ever waits.
  InFolder f = in_folder(rw, TEMP_FILE_NAME, rw->temp);
  int fd = openat(f.at, f.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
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
  return stat_in_folder(rw, TEMP_FILE_NAME, rw->temp, &st) == 0 && st.st_dev == rw->dev && st.st_ino == rw->ino;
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

enum LockResult { LOCKED, LOCK_TIMED_OUT, LOCK_INTERRUPTED, NO_LOCKS };

// Locks fd, looking again every step (an interrupted try too) until the wait from start is over.
// LOCK_INTERRUPTED when no try was refused for another holder, only interrupted.
static LockResult lock_until(int fd, long start) {
  bool held_by_another = false;
  for (;;) {
    if (try_lock(fd) == 0) return LOCKED;
    if (errno != EWOULDBLOCK && errno != EINTR) return NO_LOCKS;
    held_by_another = held_by_another || errno == EWOULDBLOCK;
    if (monotonic_ms() - start >= SAVE_TURN_WAIT_MS) return held_by_another ? LOCK_TIMED_OUT : LOCK_INTERRUPTED;
    struct timespec step = {0, SAVE_TURN_STEP_MS * 1000000L};
    nanosleep(&step, nullptr);
  }
}

// Opens the turn file of rw's folder: made when missing (mode 0600, so that no other user can open
// it to hold the turn), never through a link, and only a regular file of this user with one name.
static int open_turn_file(const Rewrite* rw, struct stat* st) {
  InFolder f = in_folder(rw, TURN_FILE_NAME, rw->lock);
  int fd = openat(f.at, f.name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode) || st->st_uid != geteuid() || st->st_nlink > 1) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

// What lies at the turn file's name that no save made as a turn file, said as the reason it is
// none; null when nothing there is in the way.
static const char* not_a_turn_file(const Rewrite* rw) {
  struct stat st;
  if (stat_in_folder(rw, TURN_FILE_NAME, rw->lock, &st) != 0) return nullptr;
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != geteuid()) return "belongs to another user";
  if (st.st_nlink > 1) return "has other links";
  return nullptr;
}

// Saves in one directory take turns: each holds an exclusive lock on the directory's turn file
// (TURN_FILE_NAME, beside the temp name) from before it makes room at the temp name until its
// rename is done, so that only a temp file of a save that no longer runs looks like a leftover,
// and only the save that wrote a temp file renames it. The holder removes the turn file before it
// lets go; a save that then gets the lock of a removed file opens the name again. It needs only
// write and search permission on the directory, and works where the directory cannot be read.
// TURN_HELD: rw->lock_fd holds it. NO_TURN where the turn file cannot be had or the file system
// has no locks: logged with the cause, the save goes on and removes nothing at the temp name;
// *in_the_way is then set when something at the turn file's name is why. TURN_BUSY when another
// save keeps the turn for longer than the wait, or every try to lock is interrupted: logged, the
// save refused. quiet: nothing is logged.
enum SaveTurn { TURN_HELD, NO_TURN, TURN_BUSY };

static SaveTurn take_save_turn(Rewrite* rw, const char* dir, bool quiet, bool* in_the_way) {
  *in_the_way = false;
  if (!join_path(rw->lock, sizeof rw->lock, dir, TURN_FILE_NAME)) return NO_TURN;
  if (g_io_faults.at_turn) g_io_faults.at_turn();
  long start = monotonic_ms();
  for (;;) {
    struct stat st;
    int fd = open_turn_file(rw, &st);
    if (fd < 0) {
      int error = errno;
      const char* fault = not_a_turn_file(rw);
      *in_the_way = fault != nullptr;
      // In a folder where nothing can be made no temp file can be either: that failure is told.
      if (quiet) return NO_TURN;
      if (fault) log_printf(4, "Saving without a turn: %s %s\n", rw->lock, fault);
      else if (faccessat(AT_FDCWD, dir, W_OK | X_OK, AT_EACCESS) == 0)
        log_printf(4, "Saving without a turn: %s: %s\n", rw->lock, strerror(error));
      return NO_TURN;
    }
    if (g_io_faults.at_turn_file) g_io_faults.at_turn_file();
    LockResult got = lock_until(fd, start);
    int error = errno;
    struct stat now;
    if (got == LOCKED && stat_in_folder(rw, TURN_FILE_NAME, rw->lock, &now) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino) {
      rw->lock_fd = fd;
      rw->lock_dev = (unsigned long)st.st_dev;
      rw->lock_ino = (unsigned long)st.st_ino;
      return TURN_HELD;
    }
    close(fd);
    if (got == NO_LOCKS) {
      if (!quiet) log_printf(4, "Saving without a turn: %s cannot be locked (%s)\n", rw->lock, strerror(error));
      return NO_TURN;
    }
    if (got == LOCK_INTERRUPTED) {
      if (!quiet)
        log_printf(3, "Not saved: %s: every try to lock %s was interrupted; gave up after %ld ms\n", rw->target,
                   rw->lock, SAVE_TURN_WAIT_MS);
      return TURN_BUSY;
    }
    if (got == LOCK_TIMED_OUT || monotonic_ms() - start >= SAVE_TURN_WAIT_MS) break;
  }
  if (!quiet) log_printf(3, "Not saved: %s: another save in its folder is still under way\n", rw->target);
  return TURN_BUSY;
}

// Removes name (at path) in rw's folder when it is still the file dev:ino, wherever the folder was
// moved meanwhile.
static void remove_own_file(const Rewrite* rw, const char* name, const char* path, unsigned long dev,
                            unsigned long ino) {
  InFolder f = in_folder(rw, name, path);
  struct stat st;
  if (fstatat(f.at, f.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == dev && st.st_ino == ino)
    unlinkat(f.at, f.name, 0);
}

// Ends the save's turn: the turn file is removed while still locked (when its name still holds
// it), then let go with its descriptor; the folder's handle is let go too.
static void end_save_turn(Rewrite* rw) {
  if (rw->lock_fd >= 0) {
    remove_own_file(rw, TURN_FILE_NAME, rw->lock, rw->lock_dev, rw->lock_ino);
    close(rw->lock_fd);
  }
  rw->lock_fd = -1;
  if (rw->dir_fd >= 0) close(rw->dir_fd);
  rw->dir_fd = -1;
}

// Names the folder of target in rw and holds it (O_PATH: search permission on the way is enough),
// so that a failure can tell that it was renamed or removed. 0 when the path does not fit.
static int hold_folder(Rewrite* rw, const char* target) {
  rw->fd = -1;
  rw->lock_fd = -1;
  rw->dir_fd = -1;
  rw->temp[0] = 0;
  if (!target || snprintf(rw->target, sizeof rw->target, "%s", target) >= (int)sizeof rw->target) return 0;
  if (!directory_of(rw->dir, sizeof rw->dir, target)) return 0;
  rw->dir_fd = open(rw->dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
  return 1;
}

// What became of rw's folder when it is no longer at its name ("renamed" or "removed"); null while
// it is there.
static const char* folder_moved(const Rewrite* rw) {
  struct stat held, now;
  if (rw->dir_fd < 0 || fstat(rw->dir_fd, &held) != 0) return nullptr;
  if (held.st_nlink == 0) return "removed";
  if (stat(rw->dir, &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino) return "renamed";
  return nullptr;
}

// Logs, when rw's folder is no longer at its name, that it was renamed or removed: the failed
// save's own cause. 1 logged.
static int log_folder_moved(const Rewrite* rw) {
  const char* cause = folder_moved(rw);
  if (!cause) return 0;
  log_printf(3, "Not saved: %s: its folder %s was %s during the save\n", rw->target, rw->dir, cause);
  return 1;
}

int take_folder_turn(Rewrite* rw, const char* target) {
  if (!hold_folder(rw, target)) return 0;
  bool in_the_way;
  return take_save_turn(rw, rw->dir, true, &in_the_way) != TURN_BUSY;
}

void end_folder_turn(Rewrite* rw) { end_save_turn(rw); }

// Ends a rewrite that could not begin: nothing was created. Returns 0.
static int refuse_begin(Rewrite* rw) {
  rw->temp[0] = 0;
  end_save_turn(rw);
  return 0;
}

int rewrite_begin(Rewrite* rw, const char* target) {
  if (!hold_folder(rw, target) || !join_path(rw->temp, sizeof rw->temp, rw->dir, TEMP_FILE_NAME))
    return refuse_begin(rw);
  rw->mode = 0644;
  struct stat st;
  if (lstat(target, &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      rw->mode = st.st_mode & 07777;
    } else if (!S_ISLNK(st.st_mode)) {
      log_printf(3, "Not a regular file, not replaced: %s\n", target);
      return refuse_begin(rw);
    } else if (stat(target, &st) == 0 && S_ISREG(st.st_mode)) {
      rw->mode = st.st_mode & 07777;
    }
  }
  // A file nobody may read is no state to keep: it is what a save that renamed an unfinished
  // temp file left behind.
  if ((rw->mode & 0777) == 0) rw->mode = 0644;
  bool in_the_way;
  if (take_save_turn(rw, rw->dir, false, &in_the_way) != TURN_BUSY)
    rw->fd = create_temp(rw, in_the_way ? rw->lock : nullptr);
  // The turn and the temp file are taken in the folder held, wherever it went: a folder moved
  // before the temp file was made fails the save as one moved later does, and leaves nothing.
  bool moved = log_folder_moved(rw);
  if (rw->fd < 0) return refuse_begin(rw);
  if (!moved) return 1;
  rewrite_abandon(rw);
  return 0;
}

void rewrite_abandon(Rewrite* rw) {
  if (rw->fd >= 0) close(rw->fd);
  rw->fd = -1;
  if (rw->temp[0]) remove_own_file(rw, TEMP_FILE_NAME, rw->temp, rw->dev, rw->ino);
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
  if (!ours && !log_folder_moved(rw)) log_printf(3, "Not saved: %s was replaced during the save\n", rw->temp);
  bool ok = ours && fchmod(rw->fd, (mode_t)rw->mode) == 0;
  if (ok && g_io_faults.at_fsync) g_io_faults.at_fsync();
  ok = ok && !g_io_faults.fail_fsync && fsync(rw->fd) == 0;
  if (close(rw->fd) != 0) ok = false;
  rw->fd = -1;
  if (ok && g_io_faults.fail_rename) ok = false;
  // The rename goes by the paths, so it is made only while the folder held is still at its name.
  if (ok && folder_moved(rw)) ok = false;
  if (ok) ok = no_replace ? rename_no_replace(rw->temp, rw->target) : rename(rw->temp, rw->target) == 0;
  if (!ok) {
    if (ours) log_folder_moved(rw);
    remove_own_file(rw, TEMP_FILE_NAME, rw->temp, rw->dev, rw->ino);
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
