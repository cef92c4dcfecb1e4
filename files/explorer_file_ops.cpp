#include "files/explorer_file_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "files/entry_ops.h"
#include "files/explorer_names.h"
#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "files/shell_file_ops.h"

namespace fs = std::filesystem;

int g_file_copy_kind;
char g_file_copy_name[FILE_COPY_NAME_LEN];
char g_file_copy_path[FILE_PATH_LEN];
char g_file_copy_from[FILE_PATH_LEN];

static const char PUZZLE_SUFFIX[] = ".sud";
static const char IN_USE[] = "Puzzle file in use, not changed\n";

int explorer_work_dir(char* out, int size) { return join_path(out, size, g_home_dir, "_temp"); }

void explorer_reset_copy_buffer() {
  g_file_copy_kind = 0;
  g_file_copy_name[0] = 0;
  g_file_copy_path[0] = 0;
  g_file_copy_from[0] = 0;
}

// The flags that delete the buffered item: silently, and for good unasked when no trash takes
// it, unless it is the only copy of what the user cut (a cut item not pasted yet).
static int buffer_delete_flags() {
  bool only_copy = (g_file_copy_kind & FILE_COPY_CUT) && !(g_file_copy_kind & FILE_COPY_PASTED);
  return SHELL_SILENT | (only_copy ? 0 : SHELL_DISCARD);
}

// Deletes the buffered item: the program's own copy for good, unasked; a cut never pasted into
// the trash as the item the user cut, named so in the question before it goes for good.
static int delete_buffered_item() {
  return shell_file_operation(g_file_copy_path, nullptr, SHELL_DELETE, buffer_delete_flags(), g_file_copy_from);
}

// After the delete of an item of the work directory, r its result: true when the item is still
// there, which the log then says.
static bool still_kept(const std::string& path, int r) {
  std::error_code ec;
  if (r == 0 || !fs::exists(fs::symlink_status(path, ec))) return false;
  std::string kept = "Kept in the work directory: " + path + "\n";
  log_message(kept.c_str(), 4);
  return true;
}

void explorer_release_copy_buffer() {
  std::error_code ec;
  std::string kept;
  if ((g_file_copy_kind & (FILE_COPY_CUT | FILE_COPY_COPIED)) && still_kept(g_file_copy_path, delete_buffered_item()))
    kept = g_file_copy_path;
  explorer_reset_copy_buffer();
  char work[FILE_PATH_LEN];
  if (!explorer_work_dir(work, sizeof work) || fs::symlink_status(work, ec).type() != fs::file_type::directory) return;
  // What else is left (a cut the user kept before) goes to the trash, else is kept unless the
  // user agrees.
  for (const fs::directory_entry& entry : fs::directory_iterator(work, ec)) {
    std::string path = entry.path().string();
    if (path != kept) still_kept(path, shell_file_operation(path.c_str(), nullptr, SHELL_DELETE, SHELL_SILENT));
  }
}

int check_entry_name(const char* name) {
  if (explorer_name_allowed(name)) return 1;
  log_message("Invalid name\n", 4);
  return 0;
}

// The name a typed text gives an item in the directory parent (relative to the pane root: ""
// or ending in '/'): with before_dot only the text before its first '.', cut on a character
// boundary so that suffix fits, then suffix. "" with the refusal logged when the name is not
// taken or the relative path grows too long.
static std::string typed_name(const char* typed, bool before_dot, const char* suffix, const std::string& parent) {
  std::string text = typed ? typed : "";
  if (before_dot) text = text.substr(0, text.find('.'));
  int room = EXPLORER_NAME_MAX - (int)strlen(suffix);
  std::string name = text.substr(0, (size_t)explorer_name_cut(text.c_str(), room)) + suffix;
  if (const char* fault = explorer_typed_name_fault(name.c_str())) {
    log_message(fault, 4);
    return "";
  }
  if (parent.size() + name.size() > (size_t)EXPLORER_PATH_MAX) {
    log_message("Filename too long 9\n", 3);
    log_message("Name length error 11\n", 3);
    return "";
  }
  return name;
}

// The directory rel (relative to the pane root) as the parent of a name: "" or ending in '/'.
static std::string parent_of_names(const char* rel) { return rel && rel[0] ? std::string(rel) + "/" : ""; }

// The entry's full path: the root, '/' and the relative path (the root itself for "").
static std::string entry_path(const char* root, const char* rel) {
  return rel && rel[0] ? std::string(root) + "/" + rel : std::string(root);
}

// 1 when inner is outer or lies inside it, both as they are on disk.
static bool same_or_inside(const fs::path& outer, const fs::path& inner) {
  std::error_code ec;
  fs::path o = fs::canonical(outer, ec);
  if (ec) return false;
  fs::path i = fs::canonical(inner, ec);
  if (ec) return false;
  auto a = o.begin(), b = i.begin();
  for (; a != o.end(); ++a, ++b) {
    if (b == i.end() || *a != *b) return false;
  }
  return true;
}

// The default puzzle file: "morvan.sud" in the home's "puzzle" directory.
static std::string default_puzzle_file() { return std::string(g_home_dir) + "/puzzle/morvan.sud"; }

// The path of a remembered puzzle's file into out; false when nothing is remembered.
static bool slot_path(const PuzzleSlot& slot, char* out, int size) {
  return slot.valid && join_path(out, size, slot.dir, slot.file);
}

// The files the program returns to: the default puzzle file and, with remembered 1, the files of
// the puzzle last loaded and of the puzzle the explorer's close may restore. 1 when path is one
// of them or a directory that holds one.
static int holds_protected(const std::string& path, int remembered) {
  if (same_or_inside(path, default_puzzle_file())) return 1;
  if (!remembered) return 0;
  char file[FILE_PATH_LEN];
  for (const PuzzleSlot* slot : {&g_last_slot, &g_orgi_slot})
    if (slot_path(*slot, file, sizeof file) && same_or_inside(path, file)) return 1;
  return 0;
}

int is_protected_entry(const char* path) { return path && holds_protected(path, 1); }

// Attribute classes of an item: usable (a directory or a regular file) and protected
// (read-only for its owner, or hidden by a leading '.').
struct EntryKind {
  bool exists, usable, is_protected, directory;
};
static EntryKind entry_kind(const std::string& path) {
  EntryKind k{};
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return k;
  k.exists = true;
  k.directory = S_ISDIR(st.st_mode);
  k.usable = k.directory || S_ISREG(st.st_mode);
  std::string name = fs::path(path).filename().string();
  k.is_protected = !(st.st_mode & S_IWUSR) || (name.size() > 1 && name[0] == '.' && name != "..");
  return k;
}

// Logs the first check the entry fails (missing in style 3, not usable and protected in style 4)
// and returns false; true when it passes them all.
static bool passes_checks(const EntryKind& k, const char* missing, const char* unusable, const char* guarded) {
  const char* failed = !k.exists ? missing : !k.usable ? unusable : k.is_protected ? guarded : nullptr;
  if (failed) log_message(failed, k.exists ? 4 : 3);
  return !failed;
}

static void cut_suffix(char* name) {
  char* at = strstr(name, PUZZLE_SUFFIX);
  if (at) memmove(at, at + 4, strlen(at + 4) + 1);
}

// The path of full relative to root into wanted ("" when it is not below root).
static void relative_to_root(const std::string& full, const char* root, char* wanted, int size) {
  size_t n = strlen(root);
  const char* rest = full.size() > n + 1 && full.compare(0, n, root) == 0 ? full.c_str() + n + 1 : "";
  snprintf(wanted, (size_t)size, "%s", rest);
}

int explorer_copy_entry_at(const char* root, const char* rel, const char* label, int index, int cut) {
  if (index < 0 || !label) return 0;
  std::string full = entry_path(root, rel);
  std::error_code ec;
  if (!fs::exists(full, ec)) {
    log_message("No such file\n", 4);
    return 0;
  }
  EntryKind k = entry_kind(full);
  if (!passes_checks(k, "Copy:no such file 30\n", "Copy:can't copy file \n", "Copy:readonly/system file\n")) return 0;
  if (!check_entry_name(label)) return 0;
  if (cut && holds_protected(full, 1)) {
    log_message(IN_USE, 4);
    return 0;
  }
  char work[FILE_PATH_LEN], buffered[FILE_PATH_LEN];
  if (!explorer_work_dir(work, sizeof work) || !join_path(buffered, sizeof buffered, work, label) ||
      strlen(label) >= sizeof g_file_copy_name) {
    log_message("Copy: move to temp fail 32\n", 3);
    return 0;
  }
  if (g_file_copy_kind & (FILE_COPY_CUT | FILE_COPY_COPIED)) {
    int r = delete_buffered_item();
    if (r & SHELL_ABORTED) {
      log_printf(4, "Nothing copied: the buffer keeps the cut %s until it is pasted\n", g_file_copy_from);
      return 0;
    }
    if ((r & SHELL_FAILED) && fs::exists(fs::symlink_status(g_file_copy_path, ec))) {
      log_message("Copy:delete buffer fail 31\n", 3);
      return 0;
    }
    explorer_reset_copy_buffer();
  }
  mkdir(work, 0700);
  int r = shell_file_operation(full.c_str(), buffered, cut ? SHELL_MOVE : SHELL_COPY, SHELL_INTO_BUFFER);
  if (r & SHELL_ABORTED) return 0;
  if (r & SHELL_FAILED) {
    log_message("Copy: move to temp fail 32\n", 3);
    return 0;
  }
  snprintf(g_file_copy_path, sizeof g_file_copy_path, "%s", buffered);
  snprintf(g_file_copy_name, sizeof g_file_copy_name, "%s", label);
  snprintf(g_file_copy_from, sizeof g_file_copy_from, "%s", full.c_str());
  g_file_copy_kind = (cut ? FILE_COPY_CUT : FILE_COPY_COPIED) | (k.directory ? FILE_COPY_DIR : 0);
  return 1;
}

int explorer_delete_asks(const char* root, const char* rel, int index) {
  if (index <= 0 || g_puzzle_num == -1) return 0;
  std::string full = entry_path(root, rel);
  EntryKind k = entry_kind(full);
  return k.exists && !k.directory && check_entry_id(full.c_str(), g_puzzle_num) >= 0;
}

void explorer_forget_copy_source(const char* path) {
  if (!g_file_copy_kind || !path) return;
  if (fs::path(g_file_copy_path).lexically_normal() != fs::path(path).lexically_normal()) return;
  explorer_reset_copy_buffer();
  log_message("cleared copybuf\n", 4);
}

int explorer_delete_entry_at(const char* root, const char* rel, int index, int confirmed) {
  if (index < 0) {
    log_message("Delete, no index 21\n", 3);
    return 0;
  }
  if (index == 0) {
    log_message("Can't Delete root\n", 4);
    return 0;
  }
  std::string full = entry_path(root, rel);
  EntryKind k = entry_kind(full);
  if (!passes_checks(k, "Del file error 23\n", "Can't delete file\n", "Can't delete file\n")) return 0;
  if (holds_protected(full, 0)) {
    log_message(IN_USE, 4);
    return 0;
  }
  int r;
  if (k.directory) {
    r = shell_file_operation(full.c_str(), nullptr, SHELL_DELETE, 4);
    if (r & SHELL_FAILED) {
      log_message("Del dir error 22\n", 3);
      return 0;
    }
    if (!r) explorer_forget_copy_source(full.c_str());
    if (!r && g_puzzle_num != -1 && check_entry_id(nullptr, g_puzzle_num) == -2) {
      log_message("Puzzle saved in buffer\n", 4);
      g_puzzle_num = -1;
      remember_last_puzzle(0);
    }
  } else {
    bool holds_current = g_puzzle_num != -1 && check_entry_id(full.c_str(), g_puzzle_num) >= 0;
    if (holds_current && !confirmed) return 0;
    // The user agreed to the question about the current puzzle: the shell asks nothing more.
    r = shell_file_operation(full.c_str(), nullptr, SHELL_DELETE, holds_current ? SHELL_SILENT : 0);
    if (r & SHELL_FAILED) {
      log_message("Del file error 23\n", 3);
      return 0;
    }
    // The current puzzle now lives only in the edit buffer.
    if (!r && holds_current) {
      g_puzzle_num = -1;
      remember_last_puzzle(0);
    }
    if (!r) explorer_forget_copy_source(full.c_str());
  }
  if (r & SHELL_ABORTED) log_message("Delete was aborted.\n", 4);
  return 1;
}

int explorer_paste_offer(char* out, int size) {
  snprintf(out, (size_t)size, "%s", g_file_copy_name);
  bool had = strstr(out, PUZZLE_SUFFIX) != nullptr;
  cut_suffix(out);
  return had;
}

int explorer_paste_entry_at(const char* root, const char* rel, int index, const char* as_name, char* wanted,
                            int wanted_size) {
  if (index < 0) {
    log_message("Nothing to paste\n", 4);
    return 0;
  }
  if (!g_file_copy_kind) {
    log_message("Paste: no index 40\n", 3);
    return 0;
  }
  std::string target = entry_path(root, rel);
  EntryKind k = entry_kind(target);
  k.usable = k.directory;
  if (!passes_checks(k, "No such file 41\n", "Not a directory\n", "Target is readonly/system\n")) return 0;
  std::string name = g_file_copy_name;
  if (as_name) {
    if (!as_name[0]) return 0;
    char offered[FILE_COPY_NAME_LEN];
    name = typed_name(as_name, false, explorer_paste_offer(offered, sizeof offered) ? PUZZLE_SUFFIX : "",
                      parent_of_names(rel));
    if (name.empty()) return 0;
  } else if (!check_entry_name(name.c_str())) {
    return 0;
  }
  std::string destination = target + "/" + name;
  std::error_code ec;
  if (fs::exists(destination, ec) && holds_protected(destination, 1)) {
    log_message(IN_USE, 4);
    return 0;
  }
  int r = shell_file_operation(g_file_copy_path, destination.c_str(), SHELL_COPY, 0, g_file_copy_from);
  if (r & SHELL_NO_TRASH) {
    log_printf(4, "Nothing pasted: the existing %s cannot go to the trash and is kept\n", destination.c_str());
    return 0;
  }
  if (r & SHELL_ABORTED) return 0;
  if (r & SHELL_FAILED) {
    log_message(g_file_copy_kind & FILE_COPY_CUT ? "Move failed 42\n" : "Copy Failed 43\n", 3);
    return 0;
  }
  if (g_file_copy_kind & FILE_COPY_CUT) g_file_copy_kind |= FILE_COPY_PASTED;
  if (!(g_file_copy_kind & FILE_COPY_DIR)) relative_to_root(destination, root, wanted, wanted_size);
  return 1;
}

// 1 when label is the last component of the relative path.
static bool label_ends_path(const char* rel, const char* label) {
  size_t n = strlen(rel), m = strlen(label);
  if (m == 0 || m > n || strcmp(rel + n - m, label) != 0) return false;
  return m == n || rel[n - m - 1] == '/';
}

int explorer_rename_check(const char* root, const char* rel, const char* label, int index, char* out, int size) {
  if (index < 0 || !label || !rel) return 0;
  if (!label_ends_path(rel, label)) {
    log_message("No filename in path\n", 3);
    return 0;
  }
  std::string full = entry_path(root, rel);
  EntryKind k = entry_kind(full);
  if (!passes_checks(k, "No such file 12\n", "Can't edit filename\n", "File is readonly/system\n")) return 0;
  if (holds_protected(full, 1)) {
    log_message(IN_USE, 4);
    return 0;
  }
  snprintf(out, (size_t)size, "%s", label);
  if (strstr(label, PUZZLE_SUFFIX)) cut_suffix(out);
  return 1;
}

int explorer_rename_entry_at(const char* root, const char* rel, const char* label, const char* typed, char* wanted,
                             int wanted_size) {
  if (!typed || !typed[0] || !strcmp(typed, label) || !rel || !label_ends_path(rel, label)) return 0;
  bool file = strstr(label, PUZZLE_SUFFIX) != nullptr;
  std::string parent(rel, strlen(rel) - strlen(label));
  std::string name = typed_name(typed, false, file ? PUZZLE_SUFFIX : "", parent);
  if (name.empty() || name == label) return 0;
  std::string new_rel = parent + name;
  snprintf(wanted, (size_t)wanted_size, "%s", new_rel.c_str());
  std::string from = entry_path(root, rel);
  if (holds_protected(from, 1)) {
    log_message(IN_USE, 4);
    return 0;
  }
  std::string to = entry_path(root, new_rel.c_str());
  if (!rename_no_replace(from.c_str(), to.c_str())) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) log_message("Name already exists\n", 4);
    return 0;
  }
  return 1;
}

int explorer_new_file_at(const char* root, const char* rel, int index, const char* typed, char* wanted,
                         int wanted_size) {
  if (index < 0) {
    log_message("Tree index 1\n", 3);
    return 0;
  }
  std::string name = typed_name(typed, true, PUZZLE_SUFFIX, parent_of_names(rel));
  if (name.empty()) return 0;
  std::string dir = entry_path(root, rel);
  if (!create_puzzle_file(dir.c_str(), name.c_str())) return 0;
  snprintf(wanted, (size_t)wanted_size, "%s", (parent_of_names(rel) + name).c_str());
  return 1;
}

int explorer_new_dir_at(const char* root, const char* rel, int index, const char* typed) {
  if (index < 0) {
    log_message("Tree index 2\n", 3);
    return 0;
  }
  std::string name = typed_name(typed, true, "", parent_of_names(rel));
  if (name.empty()) return 0;
  if (mkdir((entry_path(root, rel) + "/" + name).c_str(), 0777) == 0) return 1;
  if (errno == EEXIST) log_message("Name already exists\n", 4);
  else log_printf(3, "Can't make directory %s: %s\n", name.c_str(), strerror(errno));
  return 0;
}
