#include "files/puzzle_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/byte_fields.h"
#include "files/file_io.h"
#include "files/home_dir.h"
#include "files/settings_block.h"
#include "platform/clock.h"
#include "platform/engine_lock.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"

std::atomic<int> g_puzzle_num{-1};
int g_puzzle_count;
int g_puzzle_case;
int g_file_version;
std::atomic<int> g_load_mode{1};
char g_puzzle_title[PUZZLE_TITLE_LEN] = "<no case>";
std::atomic<int> g_keep_logic{0};
int g_logic_loaded;
i64 g_puzzle_id;
int g_puzzle_version;
int g_entry_version;
char g_puzzle_url[PUZZLE_URL_LEN];
char g_puzzle_dir[PUZZLE_DIR_LEN] = "./puzzle";
char g_puzzle_file[PUZZLE_FILE_LEN] = "morvan.sud";

char g_title_pool[MAX_PUZZLES * TITLE_FIELD_LEN];
const char* g_puzzle_titles[MAX_PUZZLES];
u8 g_puzzle_urlflag[MAX_PUZZLES];

static const char NO_PUZZLE_TITLE[] = " <no puzzle> ";

int current_puzzle_path(char* out, int size) { return join_path(out, size, g_puzzle_dir, g_puzzle_file); }

i64 new_entry_id() { return (i64)(i32)(u32)take_timestamp_id(); }

int is_url(const char* text) {
  return text && strlen(text) > 4 && strchr(text, '.') && (strstr(text, "http://") || strstr(text, "https://"));
}

void encode_file_header(u8* p, const PuzzleFileHeader& h) {
  memset(p, 0, FILE_HEADER_SIZE);
  put_u32(p + 0, (u32)h.count);
  put_u32(p + 4, (u32)h.case_num);
  put_u32(p + 8, (u32)h.version);
}

void decode_entry_header(const u8* p, EntryHeader* h) {
  h->marker = get_i32(p + 0);
  h->flags = get_u32(p + 4);
  h->version = get_i32(p + 8);
  h->id = (i64)get_u64(p + 16);
  get_text(h->title, sizeof h->title, p + ENTRY_TITLE_AT, TITLE_FIELD_LEN);
}

void encode_entry_header(u8* p, const EntryHeader& h) {
  memset(p, 0, ENTRY_HEADER_SIZE);
  put_u32(p + 0, (u32)h.marker);
  put_u32(p + 4, h.flags);
  put_u32(p + 8, (u32)h.version);
  put_u64(p + 16, (u64)h.id);
  put_text(p + ENTRY_TITLE_AT, TITLE_FIELD_LEN, h.title);
}

int open_puzzle_file(const char* path, PuzzleFileHeader* h) {
  int fd = open_read(path);
  if (fd < 0) return -1;
  u8 image[FILE_HEADER_SIZE];
  long size = file_size(fd);
  long got = read_at(fd, 0, image, FILE_HEADER_SIZE);
  const char* refusal = nullptr;
  if (size < FILE_HEADER_SIZE || got != FILE_HEADER_SIZE) {
    refusal = "Puzzle file too short\n";
  } else {
    h->count = get_i32(image + 0);
    h->case_num = get_i32(image + 4);
    h->version = get_i32(image + 8);
    if (h->count > MAX_PUZZLES) refusal = "Too many puzzles in file\n";
    else if (h->count < 0) refusal = "Bad puzzle count in file\n";
    else if (h->count > 0 && size < entry_offset(h->count - 1) + ENTRY_USED) {
      log_printf(3, "Puzzle file truncated: %d entries need %ld bytes, %ld found\n", h->count,
                 entry_offset(h->count - 1) + ENTRY_USED, size);
      close(fd);
      return -2;
    }
  }
  if (refusal) {
    log_message(refusal, 3);
    close(fd);
    return -2;
  }
  return fd;
}

int check_file_version(const PuzzleFileHeader& h) {
  g_file_version = h.version;
  if (h.version == FILE_VERSION) return 1;
  log_message("Old or wrong file version.", 3);
  return 0;
}

int read_entry(int fd, int i, u8* entry) {
  long got = read_at(fd, entry_offset(i), entry, ENTRY_SIZE);
  if (got < ENTRY_USED) return 0;
  if (got < ENTRY_SIZE) memset(entry + got, 0, (size_t)(ENTRY_SIZE - got));
  return 1;
}

static void clear_index() {
  g_puzzle_count = 0;
  g_puzzle_case = 0;
  g_file_version = 0;
  g_title_pool[0] = 0;
  for (int i = 0; i < MAX_PUZZLES; i++) {
    g_puzzle_titles[i] = g_title_pool;
    g_puzzle_urlflag[i] = 0;
  }
}

int read_puzzle_index() {
  EngineLockGuard held;
  char path[FILE_PATH_LEN];
  PuzzleFileHeader h;
  int fd = current_puzzle_path(path, sizeof path) ? open_puzzle_file(path, &h) : -1;
  clear_index();
  if (fd == -1) log_message("No puzzle file\n", 3);
  if (fd < 0) return 0;
  check_file_version(h);
  g_puzzle_count = h.count;
  char* pool = g_title_pool + 1;  // g_title_pool[0] stays the empty title
  constexpr int RUN = 32;          // entries read at a time
  static u8 run[RUN * ENTRY_SIZE];
  long have_from = -1, have = 0;   // entries in run: from have_from, bytes have
  for (int i = 0; i < h.count; i++) {
    if (i >= have_from + RUN || have_from < 0) {
      have_from = i;
      have = read_at(fd, entry_offset(i), run, (long)RUN * ENTRY_SIZE);
    }
    long at = (i - have_from) * (long)ENTRY_SIZE;
    EntryHeader e;
    const char* title = NO_PUZZLE_TITLE;
    u32 flags = 0;
    if (have >= at + ENTRY_HEADER_SIZE) {
      decode_entry_header(run + at, &e);
      if (e.marker == ENTRY_MARKER) {
        title = e.title;
        flags = e.flags;
      }
    }
    size_t len = strlen(title);
    memcpy(pool, title, len + 1);
    g_puzzle_titles[i] = pool;
    pool += len + 1;
    g_puzzle_urlflag[i] = (flags & ENTRY_HAS_URL) ? 1 : 0;
  }
  close(fd);
  if (h.case_num < 0 || h.case_num > h.count) {
    g_puzzle_case = h.count;
    log_message("fix case_num\n", 0);
  } else {
    g_puzzle_case = h.case_num;
  }
  return h.count;
}

static void set_edit_mode() { g_logic_mode = (g_logic_mode & LM_MODE_CLEAR) | LM_SET_EDIT; }

// Brings the settings of a loaded puzzle into the ranges this program runs with.
static void apply_load_fixes() {
  if (!(g_zoom > 0.0f && g_zoom <= 1.0f)) g_zoom = 1.0f;
  if (g_logic_mode & LM_STRONG_LINKS) log_message("Allow Strong Links=On\n", 4);
  if (g_pointer_x < -999 || g_pointer_x > 999 || g_pointer_y < -999 || g_pointer_y > 999)
    g_pointer_x = g_pointer_y = 0;
  g_carried_e[0] = 1;
  g_logic_mode = (g_logic_mode & ~(0x10000000 | 0x200000 | 0x400 | 0x100)) | 0x1000;
  int nibble = g_vset_mode & 0xf;
  if (nibble < 1 || nibble > 4) g_vset_mode = (g_vset_mode & ~0xf) | 1;
  g_display_flags &= ~(0x1000000 | 0x40000 | 0x80000 | 0x100000 | 0x200000);
  g_display_flags |= 0x2000000 | 0x200 | 0x100000;
}

// 1 when the working truths that a load just read are not empty: the entry carried logic.
static int carried_logic() {
  for (u16 w : g_work_truths.w)
    if (w) return 1;
  return 0;
}

static int load_backup() {
  char path[FILE_PATH_LEN];
  int fd = join_path(path, sizeof path, g_home_dir, "puzzle.bak") ? open_read(path) : -1;
  if (fd < 0) {
    log_message("Can't open restore file\n", 3);
    return 0;
  }
  u8 image[BACKUP_FILE_SIZE + 1];
  long size = file_size(fd);
  long got = read_at(fd, 0, image, sizeof image);
  close(fd);
  if (size != BACKUP_FILE_SIZE || got != BACKUP_FILE_SIZE) {
    log_printf(3, "Restore file damaged: %ld bytes, not %d\n", size, BACKUP_FILE_SIZE);
    return 0;
  }
  memcpy(g_can_state, image, NCANDS);
  decode_settings_block(image + NCANDS, 1);
  apply_load_fixes();
  g_keep_logic = 1;
  g_logic_loaded = carried_logic();
  reset_after_load();
  return 1;
}

// Writes n as the case number into the header of the open file fd. 1 written.
static int write_case_num(int fd, int n) {
  u8 case_num[4];
  put_u32(case_num, (u32)n);
  return write_at(fd, 4, case_num, 4);
}

// Writes n as the case number of the file at path (through a link), in place. A failed write is
// logged; a file that cannot be opened is left as it is.
static void store_case_num(const char* path, int n) {
  int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  if (!write_case_num(fd, n)) log_message("Can't store case number in puzzle file\n", 4);
  close(fd);
}

// 1 when the folders of the files at a and b are one folder.
static bool same_folder(const char* a, const char* b) {
  std::error_code error;
  std::filesystem::path dir_a = std::filesystem::path(a).parent_path(), dir_b = std::filesystem::path(b).parent_path();
  return std::filesystem::equivalent(dir_a.empty() ? "." : dir_a, dir_b.empty() ? "." : dir_b, error) && !error;
}

// Stores the id that a load gave entry n, read as entry_read without one, and n as the case
// number into the file at path, in place; a link is written through into the file it names. Both
// are written under the turn of that file's folder, where the saves that replace it run, and of
// the link's folder, where the saves through the link read it, so that no save reads or replaces
// the file meanwhile; and only into a regular file whose entry n is still that entry, byte for
// byte. Otherwise the file is left as it is, the id lives on in memory only, and a warning says
// why. 1 stored.
static int store_new_id(const char* path, int n, const u8* entry_read, const EntryHeader& e) {
  char real[PATH_MAX];
  const char* why = nullptr;
  if (!realpath(path, real)) why = strerror(errno);
  else if (strlen(real) >= FILE_PATH_LEN) why = "its path is too long";
  Rewrite link_turn, turn;
  link_turn.lock_fd = link_turn.dir_fd = turn.lock_fd = turn.dir_fd = -1;
  bool two_turns = !why && !same_folder(path, real);
  if (!why && ((two_turns && !take_folder_turn(&link_turn, path)) || !take_folder_turn(&turn, real)))
    why = "another save in its folder is still under way";
  int fd = -1;
  if (!why) {
    fd = open(real, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    u8 count[4], now[ENTRY_SIZE];
    if (fd < 0) why = strerror(errno);
    else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "not a regular file";
    else if (read_at(fd, 0, count, 4) != 4 || n >= get_i32(count) || !read_entry(fd, n, now) ||
             memcmp(now, entry_read, ENTRY_SIZE) != 0)
      why = "the file was changed since the entry was read";
  }
  if (!why) {
    u8 image[ENTRY_HEADER_SIZE];
    memcpy(image, entry_read, ENTRY_HEADER_SIZE);
    put_u32(image + 4, e.flags);
    put_u64(image + 16, (u64)e.id);
    if (!write_at(fd, entry_offset(n), image, ENTRY_HEADER_SIZE)) why = "the write failed";
    else if (!write_case_num(fd, n)) log_message("Can't store case number in puzzle file\n", 4);
  }
  if (fd >= 0) close(fd);
  end_folder_turn(&turn);
  end_folder_turn(&link_turn);
  if (why) log_printf(4, "Puzzle id of entry %d kept in memory only, not stored in %s: %s\n", n, path, why);
  return !why;
}

int load_puzzle_entry(int n, char* title, int mode) {
  EngineLockGuard held;
  if (mode == 3) return load_backup();
  if (n < 0) {
    snprintf(title, PUZZLE_TITLE_LEN, "%s", "test case<0.");
    return 0;
  }
  char path[FILE_PATH_LEN];
  PuzzleFileHeader h;
  int fd = current_puzzle_path(path, sizeof path) ? open_puzzle_file(path, &h) : -1;
  if (fd == -1) log_message("Can't load puzzle-1\n", 5);
  if (fd < 0) return 0;
  check_file_version(h);
  g_puzzle_count = h.count;
  if (h.count == 0) {
    g_entry_version = 0;
    close(fd);
    return 0;
  }
  if (n >= h.count) {
    log_message("Too many puzzles\n", 3);
    close(fd);
    return 0;
  }
  u8 entry[ENTRY_SIZE];
  int read_ok = read_entry(fd, n, entry);
  close(fd);
  if (!read_ok) {
    log_printf(3, "Puzzle entry %d is truncated\n", n);
    return 0;
  }
  EntryHeader e;
  decode_entry_header(entry, &e);
  g_entry_version = e.version;
  if (e.marker != ENTRY_MARKER) {
    log_message("Invalid file entry\n", 3);
    return 0;
  }

  // The entry is complete and valid: from here on it replaces the puzzle in the grid.
  bool new_id = !(e.flags & ENTRY_HAS_ID);
  if (new_id) {
    e.id = new_entry_id();
    e.flags |= ENTRY_HAS_ID;
  }
  g_puzzle_id = e.id;
  g_puzzle_version = (e.flags & ENTRY_HAS_URL) ? 1 : 0;
  memcpy(g_can_state, entry + ENTRY_STATES_AT, NCANDS);
  if (mode != 0) {
    const u8* block = entry + ENTRY_BLOCK_AT;
    if (block_is_full(block)) {
      decode_settings_block(block, 1);
    } else {
      decode_settings_block(block, 0);
      set_edit_mode();
    }
  }
  snprintf(title, PUZZLE_TITLE_LEN, "%s", e.title);
  if (e.version != 0) {
    if (e.version < ENTRY_VERSION) {
      log_message("fix file\n", 2);
      const u8 old_defaults[5] = {15, 1, 0, 10, 1};
      memcpy(g_carried_e + 1, old_defaults, 5);
      set_edit_mode();
    }
    apply_load_fixes();
  }
  g_puzzle_case = n;

  // Record the id and the case number in the file. Both write bytes inside the file in place;
  // a failure loses only this bookkeeping, never an entry.
  if (new_id) store_new_id(path, n, entry, e);
  else store_case_num(path, n);

  g_keep_logic = 1;
  g_logic_loaded = mode != 0 ? carried_logic() : 0;
  reset_after_load();
  if (g_library_mode == 0 && e.version < ENTRY_VERSION) log_printf(1, "Puzzle Version %d\n", e.version);
  return 1;
}

// Writes a file that must not exist yet, whole or not at all (an existing file is never
// replaced). 1 written.
static bool write_new_file(const char* path, const void* data, long n) {
  Rewrite rw;
  if (!rewrite_begin(&rw, path)) return false;
  if (!write_all(rw.fd, data, n)) {
    rewrite_abandon(&rw);
    return false;
  }
  return rewrite_commit(&rw, 1);
}

int create_puzzle_file(const char* dir, const char* name) {
  char path[FILE_PATH_LEN];
  if (!join_path(path, sizeof path, dir, name)) {
    log_message("Can't open new puzzle file\n", 3);
    return 0;
  }
  if (file_exists(path)) {
    log_message("Puzzle file exists.\n", 3);
    return 0;
  }
  u8 image[FILE_HEADER_SIZE];
  encode_file_header(image, PuzzleFileHeader{0, 0, FILE_VERSION});
  if (!write_new_file(path, image, sizeof image)) {
    log_message("Can't open new puzzle file\n", 3);
    return 0;
  }
  g_puzzle_count = 0;
  return 1;
}

int create_default_puzzle_file(const char* dir) {
  char from[FILE_PATH_LEN], to[FILE_PATH_LEN];
  if (!join_path(from, sizeof from, dir, "__mnew__.su_") || !join_path(to, sizeof to, dir, "morvan.sud"))
    return 0;
  PuzzleFileHeader h;
  int fd = open_puzzle_file(from, &h);
  if (fd < 0) {
    if (fd == -1) log_message("Can't open template file\n", 3);
    return 0;
  }
  static u8 image[TEMPLATE_MAX_SIZE + 1];
  long size = file_size(fd);
  long got = read_at(fd, 0, image, sizeof image);
  close(fd);
  if (size > TEMPLATE_MAX_SIZE || got != size) {
    log_printf(3, "Template file too big: %ld bytes, at most %d\n", size, TEMPLATE_MAX_SIZE);
    return 0;
  }
  if (write_new_file(to, image, got)) return 1;
  log_printf(3, "Can't make %s from the template\n", to);
  return 0;
}

// Opens the file at path for an edit of entry n and checks it (messages of the title and URL
// edits). Returns the descriptor with the entry's header image read, or -1 (logged).
static int open_entry_for_edit(const char* path, int n, PuzzleFileHeader* h, u8* header_image) {
  if (n < 0) {
    log_message("Bad index entry\n", 4);
    return -1;
  }
  int fd = open_puzzle_file(path, h);
  if (fd == -1) log_message("Can't open puzzle file\n", 5);
  if (fd < 0) return -1;
  check_file_version(*h);
  const char* refusal = nullptr;
  if (h->count == 0) refusal = "Empty puzzle file\n";
  else if (n >= h->count) refusal = "Beyond end of pfile\n";
  else if (read_at(fd, entry_offset(n), header_image, ENTRY_HEADER_SIZE) != ENTRY_HEADER_SIZE ||
           get_i32(header_image) != ENTRY_MARKER)
    refusal = "Invalid file entry\n";
  if (refusal) {
    log_message(refusal, 4);
    close(fd);
    return -1;
  }
  return fd;
}

// Begins the rewrite of the file at path for an edit of entry n, and only then opens the file,
// under the folder's turn, so that the edit is made to what the last save committed. cant_write
// is logged in style 3 when the rewrite cannot begin. The descriptor as open_entry_for_edit
// gives it with the rewrite begun, or -1 with nothing begun.
static int open_entry_for_rewrite(Rewrite* rw, const char* path, int n, PuzzleFileHeader* h, u8* header_image,
                                  const char* cant_write) {
  if (!rewrite_begin(rw, path)) {
    log_message(cant_write, 3);
    return -1;
  }
  int fd = open_entry_for_edit(path, n, h, header_image);
  if (fd < 0) rewrite_abandon(rw);
  return fd;
}

// Rebuilds the file of the begun rewrite rw from its open descriptor with up to two patches
// written over the copy. 1 done; 0 with the file as it was.
static int rewrite_patched(Rewrite* rw, int fd, long at1, const u8* data1, long n1, long at2, const u8* data2,
                           long n2) {
  long size = file_size(fd);
  static u8 chunk[1 << 16];
  bool ok = size >= 0;
  for (long at = 0; ok && at < size; at += (long)sizeof chunk) {
    long len = size - at < (long)sizeof chunk ? size - at : (long)sizeof chunk;
    ok = read_at(fd, at, chunk, len) == len && write_all(rw->fd, chunk, len);
  }
  if (ok && data1) ok = write_at(rw->fd, at1, data1, n1);
  if (ok && data2) ok = write_at(rw->fd, at2, data2, n2);
  if (!ok) {
    rewrite_abandon(rw);
    return 0;
  }
  return rewrite_commit(rw);
}

void set_entry_title(char* title, const char* path, int n) {
  EngineLockGuard held;
  PuzzleFileHeader h;
  u8 image[ENTRY_HEADER_SIZE];
  const char* cant_write = "Can't write title, puzzle file unchanged\n";
  Rewrite rw;
  int fd = open_entry_for_rewrite(&rw, path, n, &h, image, cant_write);
  if (fd < 0) return;
  if (strlen(title) > MAX_TITLE_CHARS) title[MAX_TITLE_CHARS] = 0;
  put_text(image + ENTRY_TITLE_AT, TITLE_FIELD_LEN, title);
  int ok = rewrite_patched(&rw, fd, entry_offset(n), image, ENTRY_HEADER_SIZE, 0, nullptr, 0);
  close(fd);
  if (!ok) log_message(cant_write, 3);
}

void access_entry_url(char* buffer, const char* path, int n, int write) {
  EngineLockGuard held;
  PuzzleFileHeader h;
  u8 image[ENTRY_HEADER_SIZE];
  const char* cant_write = "Can't write URL, puzzle file unchanged\n";
  Rewrite rw;
  int fd = write ? open_entry_for_rewrite(&rw, path, n, &h, image, cant_write) : open_entry_for_edit(path, n, &h, image);
  if (fd < 0) return;
  long url_at = entry_offset(n) + ENTRY_BLOCK_AT + BLOCK_URL_AT;
  u8 url[PUZZLE_URL_LEN];
  if (write) {
    put_text(url, PUZZLE_URL_LEN, buffer);
    u32 flags = get_u32(image + 4);
    flags = is_url((const char*)url) ? flags | ENTRY_HAS_URL : flags & ~ENTRY_HAS_URL;
    put_u32(image + 4, flags);
    if (!rewrite_patched(&rw, fd, entry_offset(n), image, ENTRY_HEADER_SIZE, url_at, url, PUZZLE_URL_LEN))
      log_message(cant_write, 3);
  } else {
    memset(url, 0, sizeof url);
    read_at(fd, url_at, url, PUZZLE_URL_LEN);
    get_text(buffer, PUZZLE_URL_LEN, url, PUZZLE_URL_LEN);
  }
  close(fd);
}

// The file at path, or the current file when path is null.
static int resolve_path(char* out, int size, const char* path) {
  if (path) return snprintf(out, (size_t)size, "%s", path) < size;
  return current_puzzle_path(out, size);
}

int check_entry_id(const char* path, int n) {
  EngineLockGuard held;
  char full[FILE_PATH_LEN];
  PuzzleFileHeader h;
  int fd = resolve_path(full, sizeof full, path) ? open_puzzle_file(full, &h) : -1;
  if (fd == -1) return -2;
  if (fd < 0) return -1;
  int result = -1;
  u8 image[ENTRY_HEADER_SIZE];
  if (n >= 0 && n < h.count && read_at(fd, entry_offset(n), image, ENTRY_HEADER_SIZE) == ENTRY_HEADER_SIZE) {
    EntryHeader e;
    decode_entry_header(image, &e);
    if (e.marker == ENTRY_MARKER && (e.flags & ENTRY_HAS_ID) && e.id == g_puzzle_id) result = n;
  }
  close(fd);
  return result;
}

int find_entry_by_id(const char* path, u32 id_low, u32 id_high) {
  EngineLockGuard held;
  char full[FILE_PATH_LEN];
  PuzzleFileHeader h;
  int fd = resolve_path(full, sizeof full, path) ? open_puzzle_file(full, &h) : -1;
  if (fd == -1) return -2;
  if (fd < 0) return -1;
  u64 id = (u64)id_high << 32 | id_low;
  int found = -1;
  for (int i = 0; i < h.count && found < 0; i++) {
    u8 image[ENTRY_HEADER_SIZE];
    if (read_at(fd, entry_offset(i), image, ENTRY_HEADER_SIZE) != ENTRY_HEADER_SIZE) break;
    if (get_u64(image + 16) == id) found = i;
  }
  close(fd);
  return found;
}

void save_case_num() {
  EngineLockGuard held;
  char path[FILE_PATH_LEN];
  PuzzleFileHeader h;
  int fd = current_puzzle_path(path, sizeof path) ? open_puzzle_file(path, &h) : -1;
  if (fd == -1) log_message("Can't set default case\n", 3);
  if (fd < 0) return;
  close(fd);
  check_file_version(h);
  if (g_puzzle_num < 0 || g_puzzle_num >= h.count) return;
  fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0 || !write_case_num(fd, g_puzzle_num)) log_message("Can't set default case\n", 3);
  if (fd >= 0) close(fd);
}
