/*
 * Builds and reads small directory trees, and redirects where deletes go while a guard object
 * lives. tree_listing runs each regular file through file_text and content_mark, so listings taken
 * before and after an action compare as plain strings. TestTrash changes the process environment,
 * while TestVolume sets a global hook and one static path, so two TestVolume objects cannot
 * overlap.
 */
#include "dir_listing.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "files/trash.h"

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file's size and an FNV-1a hash of its bytes: short, and any change of content shows.
static std::string content_mark(const std::string& bytes) {
  unsigned long long h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char mark[48];
  snprintf(mark, sizeof mark, "%zu:%016llx", bytes.size(), h);
  return mark;
}

std::string tree_listing(const fs::path& dir) {
  // Directory iteration has no fixed order; the set sorts the lines so that equal trees give equal
  // text.
  std::set<std::string> lines;
  for (auto& e : fs::recursive_directory_iterator(dir))
    lines.insert(fs::relative(e.path(), dir).string() + (e.is_regular_file() ? '=' + content_mark(file_text(e.path())) : "/"));
  std::string out;
  for (auto& line : lines) out += line + "\n";
  return out;
}

TestTrash::TestTrash(const fs::path& data) : data_(data) {
  const char* old = getenv("XDG_DATA_HOME");
  // Keeps an unset variable apart from an empty one, which saved_ alone cannot do.
  had_ = old != nullptr;
  saved_ = old ? old : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
}

TestTrash::~TestTrash() {
  if (had_) setenv("XDG_DATA_HOME", saved_.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

static fs::path s_volume_top;
static TrashVolume volume_of_test(const std::string& directory) {
  TrashVolume v;
  // Compares path text only, which is why top is made canonical first. With top /t/v, /t/v/a gives
  // "a" (inside) and /t/x gives "../x" (outside).
  fs::path rel = fs::path(directory).lexically_relative(s_volume_top);
  if (!rel.empty() && *rel.begin() != "..") v.top = s_volume_top.string();
  else v.home = true;
  return v;
}

TestVolume::TestVolume(const fs::path& top) {
  fs::create_directories(top);
  s_volume_top = fs::canonical(top);
  g_trash_volume_of = volume_of_test;
}
TestVolume::~TestVolume() { g_trash_volume_of = find_trash_volume; }
fs::path TestVolume::top() const { return s_volume_top; }
