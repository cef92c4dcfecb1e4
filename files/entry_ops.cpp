/*
 * Changes a puzzle file by rebuilding it: an operation takes the engine lock, begins the rewrite,
 * opens and checks the source, works out the new entry count and case number, then writes a header
 * and the entries in their new order. finish_rebuild commits that or abandons it, and the globals
 * describing the current puzzle change only after a commit. Copy and paste pass entries through a
 * second file in the home directory. The rest keeps two remembered puzzles, which can be made
 * current again even if their entry has moved, and packs the placed digits of the grid into one
 * number per row.
 */
#include "files/entry_ops.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/candidate_model.h"
#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/byte_fields.h"
#include "files/file_io.h"
#include "files/home_dir.h"
#include "files/settings_block.h"
#include "platform/engine_lock.h"
#include "render/logic_diagram.h"

u32 g_givens_rows[9];
PuzzleSlot g_orgi_slot;
PuzzleSlot g_last_slot;

// The copy file has the layout of a puzzle file, a header and then entries, so paste opens and
// checks it with the same code as the current file.
static const char COPY_FILE_NAME[] = "__temp__.cbf";
static const char BACKUP_FILE_NAME[] = "puzzle.bak";
static const char WRITE_FAILED[] = "Can't write puzzle file, left unchanged\n";

// An open, checked puzzle file that an operation reads from.
struct SourceFile {
  char path[FILE_PATH_LEN];
  // The open descriptor, or -1 when there is none; close_source relies on that.
  int fd;
  PuzzleFileHeader header;
};

// Names src after path (the current file when null). 1 named.
static int name_source(SourceFile* src, const char* path) {
  // Set before anything can fail, so close_source does nothing on a source that was named but not
  // opened. A path too long for the buffer counts as not named, since a cut path could name a
  // different file.
  src->fd = -1;
  return path ? snprintf(src->path, sizeof src->path, "%s", path) < (int)sizeof src->path
              : current_puzzle_path(src->path, sizeof src->path);
}

// Opens the named src and checks it. cant_open is logged in style 3 when the file cannot be
// opened; a damaged file has logged its own line. 1 open, 0 not.
static int open_named_source(SourceFile* src, const char* cant_open) {
  int fd = open_puzzle_file(src->path, &src->header);
  if (fd == -1) log_message(cant_open, 3);
  if (fd < 0) return 0;
  src->fd = fd;
  return 1;
}

// Opens path (the current file when null) and checks it, as open_named_source does.
static int open_source(SourceFile* src, const char* path, const char* cant_open) {
  if (name_source(src, path)) return open_named_source(src, cant_open);
  log_message(cant_open, 3);
  return 0;
}

static void close_source(SourceFile* src) {
  if (src->fd >= 0) close(src->fd);
  src->fd = -1;
}

// Begins the rewrite of the current file and only then opens it: under the folder's turn, so
// that the copy is made from what the last save committed, never from a file that another save
// replaced while this one waited. cant_begin is logged in style 3 when the rewrite cannot begin,
// cant_open as open_named_source does. 1 both; 0 neither.
static int begin_rewrite_of_source(Rewrite* rw, SourceFile* src, const char* cant_open, const char* cant_begin) {
  if (!name_source(src, nullptr)) {
    log_message(cant_open, 3);
    return 0;
  }
  if (!rewrite_begin(rw, src->path)) {
    log_message(cant_begin, 3);
    return 0;
  }
  if (open_named_source(src, cant_open)) return 1;
  // The rewrite has begun by now and must be ended here: the caller gets 0 and returns without
  // calling refuse_rewrite.
  rewrite_abandon(rw);
  return 0;
}

// Ends an operation refused after its rewrite began: nothing is written.
static void refuse_rewrite(Rewrite* rw, SourceFile* src) {
  close_source(src);
  rewrite_abandon(rw);
}

static int write_header(int fd, int count, int case_num, int version) {
  u8 image[FILE_HEADER_SIZE];
  encode_file_header(image, PuzzleFileHeader{count, case_num, version});
  return write_all(fd, image, FILE_HEADER_SIZE);
}

constexpr int COPY_RUN = 32;  // entries moved per read and write of a rebuild

// Copies the n entries from entry first of src to the rewrite, a run at a time. A last entry
// that ends after its data bytes is padded with zeros. 1 done.
static int copy_entries(const SourceFile* src, int first, int n, int to_fd) {
  static u8 run[COPY_RUN * ENTRY_SIZE];  // callers hold the engine exclusion
  // An n of 0 copies nothing and succeeds, which the callers use when no entries lie before or
  // behind the changed one. With n = 70 the runs are 32, 32 and 6 entries.
  while (n > 0) {
    int k = n < COPY_RUN ? n : COPY_RUN;
    long want = (long)k * ENTRY_SIZE;
    long got = read_at(src->fd, entry_offset(first), run, want);
    // A read may fall short only by the ENTRY_SIZE - ENTRY_USED bytes behind the data of the last
    // entry in the run. Anything shorter lacks real data and fails the rebuild.
    if (got < want - (ENTRY_SIZE - ENTRY_USED)) return 0;
    if (got < want) memset(run + got, 0, (size_t)(want - got));
    if (!write_all(to_fd, run, want)) return 0;
    first += k;
    n -= k;
  }
  return 1;
}

// Copies the entries of src whose mark in chosen equals keep, in runs.
static int copy_marked(const SourceFile* src, const bool* chosen, bool keep, int to_fd) {
  int count = src->header.count;
  for (int j = 0; j < count;) {
    if (chosen[j] != keep) {
      j++;
      continue;
    }
    // Neighbours with the same mark are gathered so that they move in one call. With keep true and
    // the marks 1, 1, 0, 1 the calls copy two entries from 0 and one entry from 3.
    int end = j;
    while (end < count && chosen[end] == keep) end++;
    if (!copy_entries(src, j, end - j, to_fd)) return 0;
    j = end;
  }
  return 1;
}

// Ends a rebuild: commit when every write succeeded, else abandon. Logs WRITE_FAILED on
// failure. 1 committed.
static int finish_rebuild(Rewrite* rw, bool ok) {
  // When ok is false the commit is skipped, so a partly written rebuild never takes the place of
  // the file.
  if (ok && rewrite_commit(rw)) return 1;
  if (ok == false) rewrite_abandon(rw);
  log_message(WRITE_FAILED, 3);
  return 0;
}

// The grid and its settings block as a new entry.
static void build_entry(u8* entry, u32 flags, const char* title, i64 id) {
  // Clearing the whole entry first gives the bytes that no field fills a fixed value in the file.
  // A title longer than MAX_TITLE_CHARS is cut and a null one becomes empty.
  memset(entry, 0, ENTRY_SIZE);
  EntryHeader e{ENTRY_MARKER, flags, ENTRY_VERSION, id, {}};
  snprintf(e.title, MAX_TITLE_CHARS + 1, "%s", title ? title : "");
  encode_entry_header(entry, e);
  memcpy(entry + ENTRY_STATES_AT, g_can_state, NCANDS);
  encode_settings_block(entry + ENTRY_BLOCK_AT);
}

static void log_file_limit() { log_printf(4, "File limit: %d puzzles\n", MAX_PUZZLES); }

int save_puzzle_entry(int n, const char* title) {
  EngineLockGuard held;
  SourceFile src;
  Rewrite rw;
  if (!begin_rewrite_of_source(&rw, &src, "Can't open outfile-2\n", "Can't open outfile-2\n")) return 0;
  check_file_version(src.header);
  int count = src.header.count;
  // i is the entry to replace, or count to append. In a file of 5 entries, n = 2 replaces entry 2,
  // while -1, 5 and 9 all give 5.
  int i = (n < 0 || n >= count) ? count : n;
  // Only an append can be refused here: in a file that holds exactly MAX_PUZZLES entries a
  // replacement still has i below the limit.
  if (i >= MAX_PUZZLES) {
    log_file_limit();
    refuse_rewrite(&rw, &src);
    return 0;
  }
  // Copied first because title may point at g_puzzle_title itself, and the snprintf into that
  // global after the commit must not read from the buffer it writes.
  char kept_title[MAX_TITLE_CHARS + 1];
  snprintf(kept_title, sizeof kept_title, "%s", title ? title : "");
  int has_url = is_url(g_puzzle_url);
  i64 id = new_entry_id();
  static u8 entry[ENTRY_SIZE];
  build_entry(entry, ENTRY_HAS_ID | (has_url ? ENTRY_HAS_URL : 0), kept_title, id);
  int new_count = i == count ? count + 1 : count;
  // Replacing entry 2 of 5 copies entries 0 and 1, writes the new one and copies 5 - 2 - 1 = 2
  // entries from 3 on. Appending to 5 has i = 5 and new_count = 6, so the last copy moves 6 - 5 -
  // 1 = 0 entries.
  bool ok = write_header(rw.fd, new_count, i, src.header.version) && copy_entries(&src, 0, i, rw.fd) &&
            write_all(rw.fd, entry, ENTRY_SIZE) && copy_entries(&src, i + 1, new_count - i - 1, rw.fd);
  close_source(&src);
  if (!finish_rebuild(&rw, ok)) return 0;

  int clues = 0, cands = 0;
  for (int c = 0; c < NCANDS; c++) {
    clues += g_can_state[c] == CAN_TRUE;
    cands += (g_can_state[c] & CAN_OPEN) != 0;
  }
  log_printf(0, "Save %d clues, %d cand.\n", clues, cands);
  // From here on the file holds the new entry. A failed save has returned before this point, so
  // the globals still describe the puzzle as it was.
  g_puzzle_id = id;
  g_puzzle_version = has_url;
  snprintf(g_puzzle_title, sizeof g_puzzle_title, "%s", kept_title);
  g_puzzle_count = new_count;
  g_puzzle_case = i;
  g_diag_saved_ok = 0;
  return 1;
}

int insert_puzzle_entry(int n, const char* title) {
  EngineLockGuard held;
  if (n < 0) {
    log_message("Bad index entry\n", 3);
    return 0;
  }
  SourceFile src;
  Rewrite rw;
  if (!begin_rewrite_of_source(&rw, &src, "Can't open insert file-2\n", "Can't open temp file-4\n"))
    return 0;
  check_file_version(src.header);
  int count = src.header.count;
  if (count >= MAX_PUZZLES) {
    log_file_limit();
    refuse_rewrite(&rw, &src);
    return 0;
  }
  if (n > count) n = count;
  char kept_title[MAX_TITLE_CHARS + 1];
  snprintf(kept_title, sizeof kept_title, "%s", title ? title : "");
  i64 id = new_entry_id();
  static u8 entry[ENTRY_SIZE];
  build_entry(entry, ENTRY_HAS_ID, kept_title, id);
  // Unlike a save, the tail starts at n itself, so no entry is lost. With count 5 and n = 2 the
  // new file holds old 0 and 1, the new entry, then old 2, 3 and 4.
  bool ok = write_header(rw.fd, count + 1, n, src.header.version) && copy_entries(&src, 0, n, rw.fd) &&
            write_all(rw.fd, entry, ENTRY_SIZE) && copy_entries(&src, n, count - n, rw.fd);
  close_source(&src);
  if (!finish_rebuild(&rw, ok)) return 0;

  g_puzzle_case = n;
  g_puzzle_id = id;
  g_puzzle_version = 0;
  snprintf(g_puzzle_title, sizeof g_puzzle_title, "%s", kept_title);
  g_diag_saved_ok = 0;
  // One more than the index, so that an insert at entry 0 differs from the failure value 0.
  return n + 1;
}

int delete_puzzle_entry(int n) {
  EngineLockGuard held;
  SourceFile src;
  Rewrite rw;
  if (!begin_rewrite_of_source(&rw, &src, "Can't delete puzzle-3\n", "Can't open temp file-3\n")) return 0;
  check_file_version(src.header);
  int count = src.header.count;
  if (n < 0 || n >= count) {
    log_printf(4, "Delete: no entry %d\n", n);
    refuse_rewrite(&rw, &src);
    return 0;
  }
  bool reset_case = n == src.header.case_num;
  // The two copies leave out just entry n: for n = 2 of 5 they move entries 0 to 1 and 3 to 4, and
  // for the last entry the second copy moves none.
  bool ok = write_header(rw.fd, count - 1, reset_case ? 0 : src.header.case_num, src.header.version) &&
            copy_entries(&src, 0, n, rw.fd) && copy_entries(&src, n + 1, count - n - 1, rw.fd);
  close_source(&src);
  if (!finish_rebuild(&rw, ok)) return 0;
  if (reset_case) g_puzzle_case = 0;
  return 1;
}

static int copy_file_path(char* out, int size) { return join_path(out, size, g_home_dir, COPY_FILE_NAME); }

void clear_copy_file() {
  char path[FILE_PATH_LEN];
  if (copy_file_path(path, sizeof path)) unlink(path);
}

// Marks the listed entries in chosen. Returns the largest index listed.
static int mark_listed(const u16* list, int count, bool* chosen) {
  // The array must have MAX_PUZZLES elements. Marks from an earlier call are cleared, as the
  // callers keep their arrays static.
  memset(chosen, 0, MAX_PUZZLES * sizeof(bool));
  int largest = -1;
  for (int k = 0; k < count; k++) {
    // An index too large for the array is not marked but still raises the result, so the caller's
    // comparison with the entry count refuses the list. The list 4, 1, 4 marks entries 1 and 4 and
    // returns 4.
    if (list[k] > largest) largest = list[k];
    if (list[k] < MAX_PUZZLES) chosen[list[k]] = true;
  }
  return largest;
}

int copy_puzzle_entries(const u16* list, int count) {
  EngineLockGuard held;
  if (count <= 0 || !list) return 0;
  SourceFile src;
  if (!open_source(&src, nullptr, "Can't open puzzle file4\n")) return 0;
  static bool chosen[MAX_PUZZLES];
  if (mark_listed(list, count, chosen) >= src.header.count) {
    log_message("Cut beyond end of file4\n", 3);
    close_source(&src);
    return 0;
  }
  char path[FILE_PATH_LEN];
  Rewrite rw;
  // The rewrite is of the copy file; the current file is only read. The path is tested first, so
  // no rewrite begins on a path that did not fit.
  if (!copy_file_path(path, sizeof path) || !rewrite_begin(&rw, path)) {
    log_message("Can't open copy file4\n", 3);
    close_source(&src);
    return 0;
  }
  int copied = 0;
  // Counted from the marks and not taken from count, because the list may name an entry twice: 4,
  // 1, 4 has three items but copies two entries, and the header must match what follows it.
  for (int j = 0; j < src.header.count; j++) copied += chosen[j];
  bool ok = write_header(rw.fd, copied, src.header.case_num, src.header.version) &&
            copy_marked(&src, chosen, true, rw.fd);
  close_source(&src);
  return finish_rebuild(&rw, ok);
}

int cut_puzzle_entries(const u16* list, int count, int tracked) {
  EngineLockGuard held;
  SourceFile src;
  Rewrite rw;
  if (!begin_rewrite_of_source(&rw, &src, "Can't delete puzzle file\n", "Can't open temp file-3\n"))
    return -2;
  static bool chosen[MAX_PUZZLES];
  // A null or empty list leaves chosen unset, possibly with marks of an earlier call, so -1 must
  // be refused below before the marks are read.
  int largest = (count > 0 && list) ? mark_listed(list, count, chosen) : -1;
  if (largest < 0 || largest >= src.header.count) {
    log_message(largest < 0 ? "Cut: no entries listed\n" : "Cut beyond end of file\n", 3);
    refuse_rewrite(&rw, &src);
    return -2;
  }
  int old_count = src.header.count, new_count = 0, first_cut = -1, result = -1;
  // The new index of a kept entry is the number of kept entries before it. Cutting 1 and 3 from
  // six entries with tracked 4 gives result 2, as 0 and 2 stay before it, and new_count 4.
  for (int j = 0; j < old_count; j++) {
    if (chosen[j]) {
      if (first_cut < 0) first_cut = j;
    } else {
      if (j == tracked) result = new_count;
      new_count++;
    }
  }
  // The case number moves to the entry that takes the place of the first one cut, or to the last
  // entry when nothing follows. Cutting 1 and 3 of six gives 1; cutting 4 and 5 leaves four
  // entries and gives 3; cutting all gives 0.
  int case_num = new_count == 0 ? 0 : (first_cut >= new_count ? new_count - 1 : first_cut);
  bool ok = write_header(rw.fd, new_count, case_num, src.header.version) &&
            copy_marked(&src, chosen, false, rw.fd);
  close_source(&src);
  if (!finish_rebuild(&rw, ok)) return -2;
  g_puzzle_case = case_num;
  return result;
}

int paste_puzzle_entries(int n) {
  EngineLockGuard held;
  if (n < 0) return 0;
  SourceFile src, copy;
  Rewrite rw;
  if (!begin_rewrite_of_source(&rw, &src, "Can't open puzzle file5\n", "Can't open out file5\n")) return 0;
  char path[FILE_PATH_LEN];
  // The copy file is opened after the rewrite has begun, so a failure here has to end both the
  // rewrite and the open source.
  if (!copy_file_path(path, sizeof path) || !open_source(&copy, path, "Can't open copy file5\n")) {
    refuse_rewrite(&rw, &src);
    return 0;
  }
  int count = src.header.count, pasted = copy.header.count;
  int m = n < count ? n : count;
  int new_count = count + pasted;
  if (new_count > MAX_PUZZLES) log_file_limit();
  else if (pasted == 0) log_message("Nothing to paste\n", 4);
  if (new_count > MAX_PUZZLES || pasted == 0) {
    refuse_rewrite(&rw, &src);
    close_source(&copy);
    return 0;
  }
  int case_num = m < new_count ? m : new_count - 1;
  bool ok = write_header(rw.fd, new_count, case_num, src.header.version) && copy_entries(&src, 0, m, rw.fd);
  // Pasted entries go one at a time because each gets its own id. With count 5, two copied entries
  // and n = 3, they become entries 3 and 4 and the old 3 and 4 become 5 and 6. The first failure
  // ends the loop and also skips the tail copy.
  for (int j = 0; ok && j < pasted; j++) {
    u8 entry[ENTRY_SIZE];
    ok = read_entry(copy.fd, j, entry);
    if (ok) {
      // Only the flag word at byte 4 and the id at byte 16 are changed; the rest is pasted as
      // copied. The flag is set because the copied entry may have had no id. A fresh id is needed
      // because the copied entry may still be in the file, and a search by id could not tell the
      // two apart.
      put_u32(entry + 4, get_u32(entry + 4) | ENTRY_HAS_ID);
      put_u64(entry + 16, (u64)new_entry_id());
      ok = write_all(rw.fd, entry, ENTRY_SIZE);
    }
  }
  ok = ok && copy_entries(&src, m, count - m, rw.fd);
  close_source(&src);
  close_source(&copy);
  if (!finish_rebuild(&rw, ok)) return 0;
  g_puzzle_case = case_num;
  return pasted;
}

// Leaves valid alone: the callers set it, the backup only once its file is written.
static void remember_current(PuzzleSlot* slot) {
  snprintf(slot->file, sizeof slot->file, "%s", g_puzzle_file);
  snprintf(slot->dir, sizeof slot->dir, "%s", g_puzzle_dir);
  slot->num = g_puzzle_num;
  slot->list_sel = g_list_sel;
  slot->id = g_puzzle_id;
}

void save_puzzle_backup() {
  EngineLockGuard held;
  // Cleared until the backup file is in place, so after a failed write haveorgiload returns 0 and
  // does not go back to this puzzle.
  g_orgi_slot.valid = 0;
  remember_current(&g_orgi_slot);
  u8 image[BACKUP_FILE_SIZE];
  // The backup is the NCANDS candidate states followed directly by the settings block, with no
  // header.
  memcpy(image, g_can_state, NCANDS);
  encode_settings_block(image + NCANDS);
  char path[FILE_PATH_LEN];
  if (!join_path(path, sizeof path, g_home_dir, BACKUP_FILE_NAME) || !replace_file(path, image, sizeof image)) {
    log_message("Can't open backup file\n", 3);
    return;
  }
  g_orgi_slot.valid = 1;
}

// Makes the puzzle of slot current again (see haveorgiload).
static int return_to_slot(PuzzleSlot* slot, bool is_backup) {
  if (!slot->valid) {
    log_message(is_backup ? "haveorgiload(0)\n" : "havelastload(0)\n", 4);
    return 0;
  }
  // The globals are set before the check because a null path makes check_entry_id and
  // find_entry_by_id work on the current file.
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", slot->file);
  snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", slot->dir);
  g_puzzle_id = slot->id;
  g_puzzle_num = slot->num;
  g_list_sel = slot->list_sel;
  // The backup can be returned to once, whatever the checks below find; the last puzzle stays
  // remembered unless it turns out to have no entry number.
  if (is_backup) slot->valid = 0;
  int check = check_entry_id(nullptr, g_puzzle_num);
  // With -2 the remembered file cannot be used, so the default puzzle file becomes current with no
  // entry selected.
  if (check == -2) {
    log_message(is_backup ? "Puzzle file is morvan.sud\n" : "Puzzle file set to morvan.sud\n", 1);
    join_path(g_puzzle_dir, sizeof g_puzzle_dir, g_home_dir, "puzzle");
    snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "morvan.sud");
    g_puzzle_num = -1;
    g_list_sel = 0;
  } else if (check == -1) {
    // The file is there but the entry at this number is not the remembered one, so it is searched
    // by id, passed as its low and high 32 bits. An entry remembered as 7 is found at 5 after two
    // entries before it were deleted.
    int found = find_entry_by_id(nullptr, (u32)g_puzzle_id, (u32)((u64)g_puzzle_id >> 32));
    if (found >= 0) {
      log_message("Puzzle number reassigned\n", 1);
      g_puzzle_num = g_list_sel = found;
    } else {
      g_puzzle_num = -1;
      g_list_sel = 0;
    }
  }
  if (g_puzzle_num != -1) return 14;
  if (!is_backup) forget_last_puzzle();
  return 13;
}

int haveorgiload() {
  EngineLockGuard held;
  return return_to_slot(&g_orgi_slot, true);
}

int havelastload() {
  EngineLockGuard held;
  return return_to_slot(&g_last_slot, false);
}

void remember_last_puzzle(int flag) {
  // Flag 0 changes only part of a memory, so without a valid one there is no file or directory for
  // the new number to belong to.
  if (flag == 0 && !g_last_slot.valid) {
    log_message("Save last:can't do that\n", 3);
    return;
  }
  if (flag) {
    remember_current(&g_last_slot);
    g_last_slot.valid = 1;
  } else {
    g_last_slot.num = g_puzzle_num;
    g_last_slot.list_sel = g_list_sel;
  }
  set_frame_title(g_last_slot.dir, g_last_slot.file, g_last_slot.num);
}

int is_last_puzzle_file() {
  if (!g_last_slot.valid) return 0;
  char remembered[FILE_PATH_LEN], current[FILE_PATH_LEN];
  if (!join_path(remembered, sizeof remembered, g_last_slot.dir, g_last_slot.file) ||
      !current_puzzle_path(current, sizeof current))
    return 0;
  std::error_code error;
  // Compares the files on disk, so two spellings of a path, or a link and its target, count as the
  // same file. When the file system reports an error, the stored names are compared as text
  // instead.
  bool same = std::filesystem::equivalent(remembered, current, error);
  if (error) return strcmp(g_last_slot.file, g_puzzle_file) == 0 && strcmp(g_last_slot.dir, g_puzzle_dir) == 0;
  return same;
}

void forget_last_puzzle() { g_last_slot.valid = 0; }

void puzzle_in_buffer() {
  g_puzzle_num = -1;
  set_frame_title(g_puzzle_dir, g_puzzle_file, -1);
  refill_puzzle_list(9);
}

// The placed digit (1-9) of a cell, 0 when none.
static int placed_digit(int cell) {
  for (int d = 0; d < 9; d++)
    if (g_can_state[cell * 9 + d] == CAN_TRUE) return d + 1;
  return 0;
}

void store_givens_rows() {
  for (int r = 0; r < 9; r++) {
    u32 value = 0, place = 1;
    // Column 0 is the lowest decimal digit: 5 in column 0 and 3 in column 2 give 5 + 300 = 305.
    // Nine columns reach at most 999999999, and place ends at 1000000000, so both fit in 32 bits.
    for (int c = 0; c < 9; c++, place *= 10) value += (u32)placed_digit(r * 9 + c) * place;
    g_givens_rows[r] = value;
  }
}

// Digit of column c in a givens row (0 empty).
static int given_digit(int row, int col) {
  u32 value = g_givens_rows[row];
  // Each division drops one column from the low end: for column 2 of 305 the value goes 305, 30,
  // 3, and the digit is 3.
  for (int c = 0; c < col; c++) value /= 10;
  return (int)(value % 10);
}

void restore_givens_rows() {
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      int g = given_digit(r, c);
      // A given cell gets its digit as CAN_TRUE and its other eight candidates as 0; an empty cell
      // gets all nine open. Digits placed since the rows were stored are lost, and candidates that
      // the givens rule out in other cells are not removed here.
      for (int d = 0; d < 9; d++) g_can_state[can_index(r, c, d)] = g ? (d == g - 1 ? CAN_TRUE : 0) : CAN_OPEN;
    }
}

// The buffer must hold 82 characters. Digits in the grid that are not givens appear as '0' and are
// not counted.
int format_givens_rows(char* buffer) {
  int lost = 0;
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      int g = given_digit(r, c);
      buffer[r * 9 + c] = (char)('0' + g);
      if (g && g_can_state[can_index(r, c, g - 1)] != CAN_TRUE) lost++;
    }
  buffer[81] = 0;
  return lost;
}
