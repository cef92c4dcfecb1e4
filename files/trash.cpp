#include "files/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "files/file_io.h"

namespace fs = std::filesystem;

TrashVolume (*g_trash_volume_of)(const std::string& directory) = find_trash_volume;

std::string trash_directory() {
  const char* data = getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/Trash";
}

TrashVolume find_trash_volume(const std::string& directory) {
  TrashVolume v;
  struct stat st;
  std::error_code ec;
  fs::path dir = fs::canonical(directory, ec);
  if (ec || stat(dir.c_str(), &st) != 0) return v;
  // The home trash may not exist yet: its nearest existing parent tells its file system.
  fs::path home = trash_directory();
  struct stat hs;
  while (stat(home.c_str(), &hs) != 0 && home.has_relative_path()) home = home.parent_path();
  if (stat(home.c_str(), &hs) == 0 && hs.st_dev == st.st_dev) {
    v.home = true;
    return v;
  }
  fs::path top = dir;
  while (top.has_relative_path()) {
    struct stat ps;
    if (stat(top.parent_path().c_str(), &ps) != 0 || ps.st_dev != st.st_dev) break;
    top = top.parent_path();
  }
  v.top = top.string();
  return v;
}

// 1 when path is a directory of the user's own, not a symbolic link.
static bool own_directory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

// 1 when dir is a directory of the user's own, not a symbolic link, or is missing and can be
// made: its nearest existing parent is a directory the user may write in.
static bool usable_or_makeable(const std::string& dir) {
  struct stat st;
  if (lstat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && st.st_uid == getuid();
  if (errno != ENOENT) return false;
  fs::path up = fs::path(dir).parent_path();
  while (stat(up.c_str(), &st) != 0) {
    if (errno != ENOENT || !up.has_relative_path()) return false;
    up = up.parent_path();
  }
  return S_ISDIR(st.st_mode) && access(up.c_str(), W_OK | X_OK) == 0;
}

// A trash directory whose files/ and info/ are usable or can be made.
static bool trash_usable(const std::string& trash) {
  return usable_or_makeable(trash) && usable_or_makeable(trash + "/files") && usable_or_makeable(trash + "/info");
}

// Makes dir (mode 0700) when it is missing; 1 when it is then a directory of the user's own.
static bool ready_directory(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return own_directory(dir);
}

// Makes the trash directory (its missing parents first, for the home trash), files/ and info/;
// 1 when all three are usable.
static bool ready_trash(const std::string& trash) {
  std::error_code ec;
  fs::create_directories(fs::path(trash).parent_path(), ec);
  return ready_directory(trash) && ready_directory(trash + "/files") && ready_directory(trash + "/info");
}

// The trash of the volume whose top directory is top, "" when it has none usable.
static std::string volume_trash(const std::string& top) {
  std::string uid = std::to_string(getuid());
  std::string shared = top + "/.Trash";
  struct stat st;
  if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
      trash_usable(shared + "/" + uid))
    return shared + "/" + uid;
  std::string own = top + "/.Trash-" + uid;
  return trash_usable(own) ? own : "";
}

// The absolute path with its directory's symbolic links resolved (as far as it exists).
static fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec).lexically_normal();
  fs::path dir = fs::canonical(p.parent_path(), ec);
  return ec ? p : dir / p.filename();
}

int find_trash(const char* path, TrashPlace* place, const char* original) {
  std::error_code ec;
  if (!path || !path[0] || !fs::exists(fs::symlink_status(path, ec))) return 0;
  fs::path normal = fs::absolute(path, ec).lexically_normal();
  if (ec || !normal.has_filename()) return 0;
  fs::path dir = fs::canonical(normal.parent_path(), ec);
  if (ec) return 0;
  fs::path item = dir / normal.filename();
  fs::path known = original && original[0] ? resolved(original) : item;
  TrashVolume v = g_trash_volume_of(dir.string());
  if (v.home) {
    place->trash = trash_directory();
    if (!trash_usable(place->trash)) return 0;
    place->recorded = known.string();
  } else {
    if (v.top.empty()) return 0;
    place->trash = volume_trash(v.top);
    if (place->trash.empty()) return 0;
    // Below the top directory the info file records the path from there.
    fs::path top = fs::canonical(v.top, ec);
    fs::path rel = ec ? fs::path() : known.lexically_relative(top);
    bool below = !rel.empty() && *rel.begin() != "..";
    place->recorded = below ? rel.string() : known.string();
  }
  place->item = item.string();
  return 1;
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
static int write_trash_info(const std::string& info, const std::string& recorded) {
  int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  char date[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string text = "[Trash Info]\nPath=" + percent_encoded(recorded) + "\nDeletionDate=" + date + "\n";
  bool ok = write_all(fd, text.data(), (long)text.size()) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok) unlink(info.c_str());
  return ok;
}

int put_in_trash(const TrashPlace& place, std::string* stored, std::string* info) {
  if (!ready_trash(place.trash)) return 0;
  std::string name = fs::path(place.item).filename().string();
  for (int k = 1; k <= TRASH_NAME_TRIES; k++) {
    std::string slot = k == 1 ? name : name + "." + std::to_string(k);
    *info = place.trash + "/info/" + slot + ".trashinfo";
    if (!write_trash_info(*info, place.recorded)) {
      if (errno == EEXIST) continue;
      return 0;
    }
    *stored = place.trash + "/files/" + slot;
    if (rename_no_replace(place.item.c_str(), stored->c_str())) return 1;
    int why = errno;
    unlink(info->c_str());
    if (why != EEXIST) return 0;
  }
  return 0;
}
