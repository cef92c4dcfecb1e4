#include "platform/shell_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/window_ops.h"
#include "files/file_io.h"

namespace fs = std::filesystem;

int g_no_file_confirm;

std::string trash_directory() {
  const char* data = getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/Trash";
}

// The original path as the trash info file stores it: bytes other than unreserved URI
// characters and '/' percent-encoded.
static std::string percent_encoded(const std::string& path) {
  static const char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (isalnum(c) || strchr("/-_.!~*'()", c)) {
      out += (char)c;
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

// Creates info/<name>.trashinfo exclusively, so two deletes never claim one name. 1 made.
static int write_trash_info(const std::string& info, const std::string& original) {
  int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  char date[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string text = "[Trash Info]\nPath=" + percent_encoded(original) + "\nDeletionDate=" + date + "\n";
  bool ok = write_all(fd, text.data(), (long)text.size()) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok) unlink(info.c_str());
  return ok;
}

// Moves path into the trash; stored and info get where the item and its info file went.
static int trash_item(const char* path, std::string* stored, std::string* info) {
  std::error_code ec;
  if (!path || !path[0] || !fs::exists(fs::symlink_status(path, ec))) return 0;
  fs::path original = fs::absolute(path, ec).lexically_normal();
  if (ec || !original.has_filename()) return 0;
  std::string trash = trash_directory();
  fs::create_directories(trash + "/files", ec);
  fs::create_directories(trash + "/info", ec);
  std::string name = original.filename().string();
  for (int k = 1; k <= TRASH_NAME_TRIES; k++) {
    std::string slot = k == 1 ? name : name + "." + std::to_string(k);
    *info = trash + "/info/" + slot + ".trashinfo";
    if (!write_trash_info(*info, original.string())) {
      if (errno == EEXIST) continue;
      return 0;
    }
    *stored = trash + "/files/" + slot;
    if (rename_no_replace(original.c_str(), stored->c_str())) return 1;
    int why = errno;
    unlink(info->c_str());
    if (why != EEXIST) return 0;
  }
  return 0;
}

int move_to_trash(const char* path) {
  std::string stored, info;
  return trash_item(path, &stored, &info);
}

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

// An existing destination set aside while its replacement is put in place: into the trash
// with undo, else into the private staging directory; put back when the replacement fails.
struct SetAside {
  fs::path original;
  std::string now, info;
};
static int set_aside(const fs::path& to, const fs::path& stage, bool undo, SetAside* s) {
  s->original = to;
  if (undo) return trash_item(to.c_str(), &s->now, &s->info);
  s->now = (stage / "old").string();
  return rename_no_replace(to.c_str(), s->now.c_str());
}
static void put_back(const SetAside& s) {
  if (rename_no_replace(s.now.c_str(), s.original.c_str()) && !s.info.empty()) unlink(s.info.c_str());
}

// The final step of a copy or move: from (the finished copy or the source itself) renamed to to,
// an existing to set aside first and put back when the rename fails.
static bool put_in_place(const fs::path& from, const fs::path& to, const fs::path& stage, bool replace, bool undo) {
  SetAside old;
  if (replace && !set_aside(to, stage, undo, &old)) return false;
  if (!g_io_faults.fail_rename && rename_no_replace(from.c_str(), to.c_str())) return true;
  int why = errno;
  if (replace) put_back(old);
  errno = g_io_faults.fail_rename ? EIO : why;
  return false;
}

// A private directory beside to for the copy being built and the destination set aside; it
// is removed with whatever it holds once the operation ends.
struct Stage {
  fs::path dir;
  ~Stage() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  bool make(const fs::path& to) {
    std::string pattern = (to.parent_path() / ".morva-copy-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    dir = pattern;
    return true;
  }
};

static int move_or_copy(const fs::path& from, const fs::path& to, int operation, int flags) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec)) || to.empty() || !to.has_filename()) return SHELL_FAILED;
  if (inside_source(from, to)) return SHELL_FAILED;
  bool undo = !(flags & SHELL_NO_UNDO);
  bool replace = fs::exists(fs::symlink_status(to, ec));
  if (replace && !(flags & SHELL_SILENT) && !g_no_file_confirm && !confirm_overwrite(to.c_str()))
    return SHELL_ABORTED;
  Stage stage;
  if (!stage.make(to)) return SHELL_FAILED;
  if (operation == SHELL_MOVE) {
    if (put_in_place(from, to, stage.dir, replace, undo)) return 0;
    if (errno != EXDEV) return SHELL_FAILED;
    // Another file system: copy, and remove the source only once the copy is in place.
  }
  fs::path built = stage.dir / "new";
  if (!copy_tree(from, built) || !put_in_place(built, to, stage.dir, replace, undo)) return SHELL_FAILED;
  if (operation != SHELL_MOVE) return 0;
  std::error_code removed;
  fs::remove_all(from, removed);
  return removed ? SHELL_FAILED : 0;
}

static int one_item(const fs::path& from, const fs::path& to, int operation, int flags) {
  if (operation == SHELL_DELETE) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return SHELL_FAILED;
    if (!(flags & SHELL_NO_UNDO)) return move_to_trash(from.c_str()) ? 0 : SHELL_FAILED;
    fs::remove_all(from, ec);
    return ec ? SHELL_FAILED : 0;
  }
  if (operation == SHELL_MOVE || operation == SHELL_COPY) return move_or_copy(from, to, operation, flags);
  return SHELL_FAILED;
}

int shell_file_operation(const char* from, const char* to, int operation, int flags) {
  if (!from || !from[0]) return SHELL_FAILED;
  return one_item(from, to ? to : "", operation, flags);
}
