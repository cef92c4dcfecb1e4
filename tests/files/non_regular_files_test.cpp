// The readers of the program's files meet items that are not regular files: a FIFO named like a
// puzzle file, a settings file or a batch file never makes a reader wait for a writer, and a
// FIFO or a directory is refused with a message, as a missing file is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "solver/backtracker.h"
#include "support/dir_listing.h"
#include "support/fake_window_ops.h"
#include "support/fifo_hang.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

class NonRegularFiles : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    g_fake_windows.clear();
  }
};

TEST_F(NonRegularFiles, AFifoIsRefusedWithoutWaiting) {
  struct Case {
    const char* what;
    const char* name;
    std::function<int(const std::string& path)> read;   // the reader's result, 0 refused
  } cases[] = {
      {"puzzle file", "puzzle/pipe.sud",
       [](const std::string& path) {
         PuzzleFileHeader h;
         int fd = open_puzzle_file(path.c_str(), &h);
         if (fd >= 0) close(fd);
         return fd >= 0 ? 1 : 0;
       }},
      {"settings file", "morva.dfs", [](const std::string&) { return load_settings_files(); }},
      {"method orders", "mlogic.set", [](const std::string& path) { return read_logic_settings_file(path.c_str()); }},
      {"batch file", "batch.txt",
       [](const std::string& path) {
         bt_batch_file(path.c_str());
         return g_fake_windows.logged("Can't open puzzle\n", 4) ? 0 : 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_fake_windows.clear();
    std::string path = at(c.name);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    int result = -1;
    EXPECT_TRUE(returns_in_time(path, [&] { result = c.read(path); }));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(g_fake_windows.logged("Not a regular file, not read: " + path + "\n", 3)) << g_fake_windows.log_text();
    fs::remove(path);
  }
}

// A directory named like the settings file is no settings file: the backup is read in its place,
// and without one nothing is read.
TEST_F(NonRegularFiles, ADirectoryIsNoSettingsFileNorPuzzleFile) {
  fs::create_directory(at("morva.dfs"));
  EXPECT_EQ(load_settings_files(), 0);
  EXPECT_TRUE(g_fake_windows.logged("Not a regular file, not read: " + at("morva.dfs") + "\n", 3));
  EXPECT_FALSE(g_fake_windows.logged("Settings file short"));
  ASSERT_TRUE(write_options_file(at("morvabak.dfs").c_str()));
  EXPECT_EQ(load_settings_files(), 1);

  fs::create_directory(at("puzzle/dir.sud"));
  PuzzleFileHeader h;
  EXPECT_EQ(open_puzzle_file(at("puzzle/dir.sud").c_str(), &h), -1);
  EXPECT_FALSE(g_fake_windows.logged("Puzzle file too short"));
}

}  // namespace
