#include "files/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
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

int rewrite_begin(Rewrite* rw, const char* target) {
  rw->fd = -1;
  rw->temp[0] = 0;
  if (!target || snprintf(rw->target, sizeof rw->target, "%s", target) >= (int)sizeof rw->target)
    return 0;
  char dir[FILE_PATH_LEN];
  if (!directory_of(dir, sizeof dir, target)) return 0;
  if (!join_path(rw->temp, sizeof rw->temp, dir, TEMP_FILE_NAME)) return 0;
  mode_t mode = 0644;
  struct stat st;
  if (stat(target, &st) == 0) mode = st.st_mode & 07777;
  rw->fd = open(rw->temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (rw->fd < 0) return 0;
  fchmod(rw->fd, mode);
  return 1;
}

void rewrite_abandon(Rewrite* rw) {
  if (rw->fd >= 0) close(rw->fd);
  rw->fd = -1;
  if (rw->temp[0]) unlink(rw->temp);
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
  bool ok = !g_io_faults.fail_fsync && fsync(rw->fd) == 0;
  if (close(rw->fd) != 0) ok = false;
  rw->fd = -1;
  if (ok && g_io_faults.fail_rename) ok = false;
  if (ok) ok = no_replace ? rename_no_replace(rw->temp, rw->target) : rename(rw->temp, rw->target) == 0;
  if (!ok) {
    unlink(rw->temp);
    return 0;
  }
  // Make the rename itself durable; a failure here leaves the new file in place anyway.
  char dir[FILE_PATH_LEN];
  if (directory_of(dir, sizeof dir, rw->target)) {
    int dfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
  }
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
