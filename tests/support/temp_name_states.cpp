/*
 * Sets up the obstacles and leftovers a save can meet at its temp name, and turns a path into text
 * that a test can compare before and after the save. Each table row pairs a setup function with
 * whether the next save may take over the name.
 */
#include "support/temp_name_states.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "files/file_io.h"

namespace fs = std::filesystem;

namespace {

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The user's other file, which a link at the temp name names.
void make_other(const std::string& other) { write_text(other, "the user's notes\n"); }

}  // namespace

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// TempNameState; what a setup needs has to come through its three paths.
const TempNameState TEMP_NAME_STATES[] = {
    {"fifo", [](const std::string& temp, const std::string&, const std::string&) { mkfifo(temp.c_str(), 0600); },
     false},
    {"link to another file",
     [](const std::string& temp, const std::string& other, const std::string&) {
       make_other(other);
       fs::create_symlink(other, temp);
     },
     false},
    {"dangling link",
     [](const std::string& temp, const std::string& other, const std::string&) { fs::create_symlink(other, temp); },
     false},
    {"second name of the user's other file",
     [](const std::string& temp, const std::string& other, const std::string&) {
       make_other(other);
       fs::create_hard_link(other, temp);
     },
     false},
    {"directory",
     [](const std::string& temp, const std::string&, const std::string&) {
       fs::create_directory(temp);
       // The file inside keeps the directory from being removed as an empty one, and its name
       // shows up in describe_path.
       write_text(temp + "/inside", "x");
     },
     false},
    {"leftover of an interrupted save",
     [](const std::string&, const std::string&, const std::string& target) {
       // The leftover comes from a real rewrite of target that is begun and then abandoned, so
       // temp itself is not used here.
       Rewrite rw;
       if (!rewrite_begin(&rw, target.c_str())) return;
       write_all(rw.fd, "half a file", 11);
       // The save's program ended here: its descriptors close, and its turn's lock with them.
       close(rw.fd);
       close(rw.lock_fd);
       close(rw.dir_fd);
     },
     true},
    {"leftover killed after its chmod",
     [](const std::string& temp, const std::string&, const std::string&) {
       write_text(temp, "half a file");
       // chmod sets the mode exactly, whatever the umask made of it when the file was created.
       chmod(temp.c_str(), 0644);
     },
     true},
};
const int TEMP_NAME_STATE_COUNT = (int)(sizeof TEMP_NAME_STATES / sizeof TEMP_NAME_STATES[0]);

std::string describe_path(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, so a dangling link is still reported as a link and not as
  // nothing.
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  // The mode is printed in decimal: 0600 appears as 384 and 0644 as 420.
  std::string mode = std::to_string(st.st_mode & 07777);
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
  // A FIFO has to return before the read below, since opening one for reading blocks until a
  // writer comes.
  if (S_ISFIFO(st.st_mode)) return "fifo " + mode;
  if (S_ISDIR(st.st_mode)) {
    // Directory order is unspecified; the set sorts the names so that equal directories give equal
    // text.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.insert(e.path().filename().string());
    std::string text = "directory " + mode + ":";
    for (const auto& n : names) text += " " + n;
    return text;
  }
  std::ifstream in(path, std::ios::binary);
  return "file " + mode + ": " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
