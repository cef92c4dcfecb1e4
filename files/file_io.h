// Checked file calls for the program's own files, and the one safe way to replace a file: write
// a temp file beside it, check every write, fsync, then rename it over the original. On any
// failure the temp file is removed and the original stays as it was, byte for byte.
#pragma once
#include "engine/core_types.h"
#include "files/home_dir.h"

// Name of the temp file that a rewrite builds in the target's directory.
constexpr const char* TEMP_FILE_NAME = "___temp.tmp";

// Fault seam for tests: when write_fail_at is N > 0, the N-th checked write from now fails
// without writing anything; rename and fsync fail while their flags are set. writes counts every
// checked write, so a test can learn how many an operation makes.
struct IoFaults {
  int write_fail_at;
  int fail_rename;
  int fail_fsync;
  int writes;
};
extern IoFaults g_io_faults;

// Reads up to n bytes at offset (pread until n or the end). Returns the bytes read, -1 on error.
long read_at(int fd, long offset, void* buf, long n);
// Writes all n bytes (at offset with write_at, at the current position with write_all).
// Returns 1 when every byte was written, 0 otherwise.
int write_at(int fd, long offset, const void* buf, long n);
int write_all(int fd, const void* buf, long n);
// Size of an open file, -1 on error.
long file_size(int fd);
// Opens path for reading without waiting (a FIFO would wait for a writer); -1 when it cannot,
// and, logged, when it is not a regular file (a FIFO, a device, a directory).
int open_read(const char* path);
int file_exists(const char* path);

// A file being rebuilt: the temp file beside target, open for writing.
struct Rewrite {
  int fd;
  char temp[FILE_PATH_LEN];
  char target[FILE_PATH_LEN];
};
// Creates the temp file beside target (with the target's permissions when it exists).
// Returns 1, or 0 with nothing created.
int rewrite_begin(Rewrite* rw, const char* target);
// fsync, close and rename the temp file over the target (no_replace 1: fail instead when the
// target exists, so a user's file is never replaced). Returns 1; on failure 0 and the temp file
// is removed, the target untouched.
int rewrite_commit(Rewrite* rw, int no_replace = 0);
// Closes and removes the temp file.
void rewrite_abandon(Rewrite* rw);

// rename that fails when the target exists (never replaces a file or directory); falls back to
// link and unlink for files where the file system has no such rename. 1 renamed, 0 not.
int rename_no_replace(const char* from, const char* to);

// Whole-file replacement in one call: writes n bytes of data as the new content of target.
int replace_file(const char* target, const void* data, long n);
