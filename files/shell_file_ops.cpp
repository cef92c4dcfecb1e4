#include "files/shell_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "files/file_io.h"
#include "files/trash.h"

namespace fs = std::filesystem;

int g_no_file_confirm;

// Copies one regular file with checked writes and an fsync into a new file. 1 copied.
static int copy_file_checked(const fs::path& from, const fs::path& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  struct stat st;
  if (fstat(in, &st) != 0) {
    close(in);
    return 0;
  }
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (out < 0) {
    close(in);
    return 0;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!write_all(out, buffer.data(), (long)n)) {
      ok = false;
      break;
    }
  }
  if (ok) ok = !g_io_faults.fail_fsync && fsync(out) == 0;
  if (close(out) != 0) ok = false;
  close(in);
  return ok;
}

// Copies a file, a symbolic link or a whole directory to the new path to. 1 when everything
// was copied (the caller removes a partial copy).
static int copy_tree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(from, ec);
  if (ec) return 0;
  if (fs::is_symlink(st)) {
    fs::copy_symlink(from, to, ec);
    return !ec;
  }
  if (fs::is_regular_file(st)) return copy_file_checked(from, to);
  if (!fs::is_directory(st)) return 0;
  if (mkdir(to.c_str(), 0700) != 0) return 0;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    if (!copy_tree(e.path(), to / e.path().filename())) return 0;
  }
  if (ec) return 0;
  fs::permissions(to, fs::status(from, ec).permissions(), ec);
  return 1;
}

// 1 when to is from itself or lies inside it.
static bool inside_source(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::path source = fs::weakly_canonical(from, ec);
  fs::path target = fs::weakly_canonical(to, ec);
  auto s = source.begin(), t = target.begin();
  for (; s != source.end(); ++s, ++t) {
    if (t == target.end() || *s != *t) return false;
  }
  return true;
}

// The questions a desktop shell asks before it changes something, each naming the item. The
// operation's source (item, or other when replacing) is named as known_as when that is given.
enum Question { ASK_TRASH, ASK_FOR_GOOD, ASK_MOVE, ASK_CUT, ASK_REPLACE };
static bool agreed(Question question, const fs::path& item, const fs::path& other = {},
                   const char* known_as = nullptr) {
  std::error_code ec;
  bool dir = fs::is_directory(fs::symlink_status(item, ec));
  bool known = known_as && known_as[0];
  std::string name = '\'' + (known && question != ASK_REPLACE ? std::string(known_as) : item.string()) + '\'';
  std::string source = '\'' + (known && question == ASK_REPLACE ? std::string(known_as) : other.string()) + '\'';
  std::string caption, text;
  switch (question) {
    case ASK_TRASH:
      caption = dir ? "Confirm Folder Delete" : "Confirm File Delete";
      text = dir ? "Are you sure you want to remove the folder " + name + " and move all its contents to the trash?"
                 : "Are you sure you want to move " + name + " to the trash?";
      break;
    case ASK_FOR_GOOD:
      caption = "Confirm Permanent Delete";
      text = name + " cannot be moved to the trash.\n\nAre you sure you want to delete " +
             (dir ? "the folder and all its contents" : "it") + " for good?";
      break;
    case ASK_MOVE:
      caption = dir ? "Confirm Folder Move" : "Confirm File Move";
      text = "Are you sure you want to move " + name + " to '" + other.parent_path().string() + "'?";
      break;
    case ASK_CUT:
      caption = dir ? "Confirm Folder Move" : "Confirm File Move";
      text = "Are you sure you want to cut " + name + "? It is kept until you paste it.";
      break;
    case ASK_REPLACE:
      caption = dir ? "Confirm Folder Replace" : "Confirm File Replace";
      text = name + " already exists.\n\nDo you want to replace it with " + source + "?";
      break;
  }
  return confirm_file_operation(caption.c_str(), text.c_str());
}

// 1 when the operation shows its questions: flags do not say silent and "No File Confirmation"
// is not checked.
static bool asks(int flags) { return !(flags & SHELL_SILENT) && !g_no_file_confirm; }

// Whether an item that no trash takes may be removed for good: without a question only when
// flags say so, else when the user agrees.
static bool may_remove_untrashable(const fs::path& item, int flags, const char* known_as = nullptr) {
  return (flags & SHELL_DISCARD) || agreed(ASK_FOR_GOOD, item, {}, known_as);
}

// An existing destination set aside while its replacement is put in place: into the trash
// with undo, else (or, agreed, when no trash takes it) into the private staging directory; put
// back when the replacement fails. 0 set aside, else the result bits.
struct SetAside {
  fs::path original;
  std::string now, info;
};
static int set_aside(const fs::path& to, const fs::path& stage, int flags, SetAside* s) {
  s->original = to;
  if (!(flags & SHELL_NO_UNDO)) {
    TrashPlace place;
    if (find_trash(to.c_str(), &place) && put_in_trash(place, &s->now, &s->info)) return 0;
    if (!may_remove_untrashable(to, flags)) return SHELL_ABORTED | SHELL_NO_TRASH;
    s->info.clear();
  }
  s->now = (stage / "old").string();
  return rename_no_replace(to.c_str(), s->now.c_str()) ? 0 : SHELL_FAILED;
}
// 1 when the original is at its name again.
static bool put_back(const SetAside& s) {
  if (g_io_faults.fail_put_back || !rename_no_replace(s.now.c_str(), s.original.c_str())) return false;
  if (!s.info.empty()) unlink(s.info.c_str());
  return true;
}

// A private directory beside to for the copy being built and the destination set aside; it
// is removed with whatever it holds once the operation ends, or, when that fails, named in
// the log where it stays.
struct Stage {
  fs::path dir;
  bool keep = false;   // it holds the user's original, which could not be put back
  ~Stage() {
    if (dir.empty() || keep) return;
    std::error_code ec = std::make_error_code(std::errc::io_error);
    if (!g_io_faults.fail_remove) fs::remove_all(dir, ec);
    if (ec) log_printf(3, "Can't remove the staging folder %s: it stays there (%s)\n", dir.c_str(), ec.message().c_str());
  }
  bool make(const fs::path& to) {
    std::string pattern = (to.parent_path() / ".morva-copy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    dir = pattern;
    return true;
  }
};

// Puts from (moved, or a copy built in the stage) at to, which is free. 1 done.
static bool place_item(const fs::path& from, const fs::path& to, int operation, const fs::path& stage) {
  if (operation == SHELL_MOVE) {
    if (!g_io_faults.fail_rename && rename_no_replace(from.c_str(), to.c_str())) return true;
    if (g_io_faults.fail_rename || errno != EXDEV) return false;
    // Another file system: copy, and the caller removes the source once the copy is in place.
  }
  fs::path built = stage / "new";
  return copy_tree(from, built) && !g_io_faults.fail_rename && rename_no_replace(built.c_str(), to.c_str());
}

static int move_or_copy(const fs::path& from, const fs::path& to, int operation, int flags, const char* known_as) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec)) || to.empty() || !to.has_filename()) return SHELL_FAILED;
  if (inside_source(from, to)) return SHELL_FAILED;
  if (operation == SHELL_MOVE && asks(flags) &&
      !agreed(flags & SHELL_INTO_BUFFER ? ASK_CUT : ASK_MOVE, from, to, known_as))
    return SHELL_ABORTED;
  bool replace = fs::exists(fs::symlink_status(to, ec));
  if (replace && asks(flags) && !agreed(ASK_REPLACE, to, from, known_as)) return SHELL_ABORTED;
  Stage stage;
  if (!stage.make(to)) return SHELL_FAILED;
  SetAside old;
  if (replace) {
    int r = set_aside(to, stage.dir, flags, &old);
    if (r) return r;
  }
  if (!place_item(from, to, operation, stage.dir)) {
    if (replace && !put_back(old)) {
      stage.keep = true;
      log_printf(3, "Can't put %s back: the original stays at %s\n", old.original.c_str(), old.now.c_str());
    }
    return SHELL_FAILED;
  }
  if (operation != SHELL_MOVE || !fs::exists(fs::symlink_status(from, ec))) return 0;
  std::error_code removed;
  fs::remove_all(from, removed);
  return removed ? SHELL_FAILED : 0;
}

// A delete with undo moves the item into its trash; one that no trash takes, or a delete
// without undo, removes it for good; the program's own copy is removed unasked.
static int delete_item(const fs::path& from, int flags, const char* known_as) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec))) return SHELL_FAILED;
  bool discard = flags & SHELL_DISCARD;
  if (!discard && !(flags & SHELL_NO_UNDO)) {
    TrashPlace place;
    if (find_trash(from.c_str(), &place, known_as)) {
      if (asks(flags) && !agreed(ASK_TRASH, from, {}, known_as)) return SHELL_ABORTED;
      std::string stored, info;
      if (put_in_trash(place, &stored, &info)) return 0;
    }
    if (!may_remove_untrashable(from, flags, known_as)) return SHELL_ABORTED | SHELL_NO_TRASH;
  } else if (!discard && asks(flags) && !agreed(ASK_FOR_GOOD, from, {}, known_as)) {
    return SHELL_ABORTED;
  }
  fs::remove_all(from, ec);
  return ec ? SHELL_FAILED : 0;
}

int shell_file_operation(const char* from, const char* to, int operation, int flags, const char* known_as) {
  if (!from || !from[0]) return SHELL_FAILED;
  if (operation == SHELL_DELETE) return delete_item(from, flags, known_as);
  if (operation == SHELL_MOVE || operation == SHELL_COPY) return move_or_copy(from, to ? to : "", operation, flags, known_as);
  return SHELL_FAILED;
}
