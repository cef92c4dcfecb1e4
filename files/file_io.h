// Checked file calls for the program's own files, and the one safe way to replace a file: write
// a temp file beside it, check every write, fsync, then rename it over the original. On any
// failure the temp file is removed and the original stays as it was, byte for byte.
#pragma once
#include "engine/core_types.h"
#include "files/home_dir.h"

// Name of the temp file that a rewrite builds in the target's directory.
constexpr const char* TEMP_FILE_NAME = "___temp.tmp";
// Name of the file beside it whose lock is the folder's turn to save (there only while a save
// holds the turn, or after a save that was killed).
constexpr const char* TURN_FILE_NAME = "___temp.lck";

// Fault seam for tests: when write_fail_at is N > 0, the N-th checked write from now fails
// without writing anything; rename and fsync fail while their flags are set, and so does the
// removal of a copy's or move's staging folder while fail_remove is, and the return of a
// replaced destination to its name while fail_put_back is. writes counts every checked
// write, so a test can learn how many an operation makes. While lock_errno is set, every try
// to lock the folder's turn fails with it; at_fsync, when set, runs just before a commit's
// fsync (after the temp file got its permissions); at_turn, when set, runs just before a save or
// a change in place asks for its folder's turn, at_turn_file just after it opened (or made) the
// turn file, before it locks it, and at_temp just before a save makes its temp file.
struct IoFaults {
  int write_fail_at;
  int fail_rename;
  int fail_fsync;
  int writes;
  int fail_remove;
  int fail_put_back;
  int lock_errno;
  void (*at_fsync)();
  void (*at_turn)();
  void (*at_turn_file)();
  void (*at_temp)();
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
  unsigned mode;              // the permissions the file gets at the commit
  unsigned long dev, ino;     // the temp file created, so that only it is ever renamed or removed
  int lock_fd;                // the folder's turn file, locked while the save has its turn (-1: no turn)
  char lock[FILE_PATH_LEN];
  unsigned long lock_dev, lock_ino;
  int dir_fd;                 // the folder itself (O_PATH), found again wherever it is moved; -1 none
  char dir[FILE_PATH_LEN];
};
// Creates the temp file beside target, without following a link or waiting on a FIFO there. The
// temp file is created without permissions and gets the target's (0644 for a new target) at the
// commit. Saves in one directory, of this program or another of this user, take turns from here
// to the commit or abandon: a save waits up to 2 s for its turn, else is refused with a logged
// line naming the cause; no other user can hold the turn. Under the turn, what lies at the temp
// name is removed when it is a leftover of a save that no longer runs: a regular file of this
// user with one name, whatever its permissions. Anything else there (a link, a FIFO, a directory, a file with a
// second name or of another user), or a target that exists and is neither a regular file nor a
// link, refuses the rewrite with a logged line naming it. Where no turn can be had (a file system
// without locks, or what no save made at the turn file's name), that is logged with the cause,
// the save goes on, and any file at the temp name refuses it, since a leftover cannot then be told
// from another save's temp file. A target nobody may read gets 0644. The turn file and the temp
// file are made in the folder as it was when the save began: a folder renamed or removed before
// the temp file is made fails the save with a line naming the folder, as one moved later does,
// and nothing of the save is left in it. Returns 1, or 0 with nothing created.
int rewrite_begin(Rewrite* rw, const char* target);
// Gives the file its permissions, fsyncs, closes and renames the temp file over the target
// (no_replace 1: fail instead when the target exists, so a user's file is never replaced); the
// rename happens only when the temp name still holds the file written. A target that is a link
// is replaced by the new file; the file it named stays as it was. Returns 1; on failure 0 and the
// temp file is removed, the target untouched. A folder renamed or removed during the save fails it
// with a line naming the folder.
int rewrite_commit(Rewrite* rw, int no_replace = 0);
// Closes and removes the temp file (only when the temp name still holds it).
void rewrite_abandon(Rewrite* rw);

// The turn of target's folder for a change written in place into target, with no temp file:
// while it is held no save in the folder reads or replaces target. Logs nothing. 1 when held, or
// when the folder has no turn to give (the saves there go on without one too); 0 when another
// save keeps the turn past the wait. end_folder_turn ends it either way.
int take_folder_turn(Rewrite* rw, const char* target);
void end_folder_turn(Rewrite* rw);

// rename that fails when the target exists (never replaces a file or directory); falls back to
// link and unlink for files where the file system has no such rename. 1 renamed, 0 not.
int rename_no_replace(const char* from, const char* to);

// Whole-file replacement in one call: writes n bytes of data as the new content of target.
int replace_file(const char* target, const void* data, long n);
