// Helpers for tests on temporary directory trees: whole-file text, a file written with its
// directories, a listing of a tree with every file's content (for "nothing else changed"), and
// a trash of the test's own and a file system of its own while they live.
#pragma once
#include <filesystem>
#include <string>

std::string file_text(const std::filesystem::path& path);
void put_file(const std::filesystem::path& path, const std::string& text);
// One line per item below dir, sorted: the relative path, then "=" and the size and a hash of
// the content for a file, or "/" for a directory.
std::string tree_listing(const std::filesystem::path& dir);

// Points XDG_DATA_HOME at data (so deletes land in data/Trash) and restores it on destruction.
class TestTrash {
 public:
  explicit TestTrash(const std::filesystem::path& data);
  ~TestTrash();
  std::filesystem::path dir() const { return data_ / "Trash"; }

 private:
  std::filesystem::path data_;
  std::string saved_;
  bool had_ = false;
};

// Plays a file system of its own whose top directory is top (made when missing): the trash
// sees the directories below top on it and every other one on the home trash's; restored on
// destruction.
class TestVolume {
 public:
  explicit TestVolume(const std::filesystem::path& top);
  ~TestVolume();
  std::filesystem::path top() const;
};
