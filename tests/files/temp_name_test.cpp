// A save meets whatever lies at its temp name "___temp.tmp" beside the file it replaces: a FIFO,
// a link, a user's own file or a directory is never waited on, followed, written or removed, and
// the save is refused with a line naming it, the file it would replace as it was; the temp file
// of an interrupted save is taken and the save goes through whole. The file replaced may itself
// be no regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/candidate_model.h"
#include "files/entry_ops.h"
#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "support/fake_window_ops.h"
#include "support/fifo_hang.h"
#include "support/temp_name_states.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// One kind of save: the file it replaces with that file's content before it, whether it went
// through, whether the saved file is whole, and the line its caller logs on a refusal.
struct Save {
  const char* what;
  std::string target;
  Bytes before;
  std::function<bool()> run;
  std::function<bool(const Bytes&)> whole;
  const char* caller_line;   // an error line (style 3)
};

class TempName : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    g_fake_windows.clear();
  }
  std::vector<Save> saves() {
    std::string file = current_file();
    return {
        {"insert", file, raw_puzzle_file(numbered_entries(3)), [] { return insert_puzzle_entry(1, "new") == 2; },
         [](const Bytes& b) {
           return b.size() == 128 + 4 * 2000u && peek32(b, 0) == 4 && peek_text(b, 128 + 2000 + 36, 92) == "new";
         },
         "Can't open temp file-4\n"},
        {"settings", at("morva.dfs"), Bytes(OPTIONS_FILE_SIZE, 0x11),
         [] {
           save_settings_files();
           return !g_fake_windows.logged("Can't save defs file\n");
         },
         [](const Bytes& b) { return b.size() == (size_t)OPTIONS_FILE_SIZE && peek32(b, 208) == OPTIONS_STAMP; },
         "Can't save defs file\n"},
        {"backup", at("puzzle.bak"), Bytes(BACKUP_FILE_SIZE, 0x5A),
         [] {
           save_puzzle_backup();
           return g_orgi_slot.valid != 0;
         },
         [](const Bytes& b) {
           return b.size() == (size_t)BACKUP_FILE_SIZE && memcmp(b.data(), g_can_state, NCANDS) == 0;
         },
         "Can't open backup file\n"},
    };
  }
};

TEST_F(TempName, EverySaveIsRefusedByWhatItMayNotTakeAndTakesItsOwnLeftover) {
  for (int s = 0; s < TEMP_NAME_STATE_COUNT; s++) {
    const TempNameState& state = TEMP_NAME_STATES[s];
    for (const Save& save : saves()) {
      SCOPED_TRACE(std::string(state.what) + " / " + save.what);
      std::string temp = fs::path(save.target).parent_path().string() + "/" + TEMP_FILE_NAME;
      std::string other = at("elsewhere.txt");
      write_bytes(save.target, save.before);
      state.make(temp, other, save.target);
      const std::string temp_before = describe_path(temp), other_before = describe_path(other);
      g_fake_windows.clear();
      g_orgi_slot.valid = 0;

      bool saved = false;
      EXPECT_TRUE(returns_in_time(temp, [&] { saved = save.run(); }));
      if (state.leftover) {
        EXPECT_TRUE(saved) << g_fake_windows.log_text();
        EXPECT_TRUE(save.whole(read_bytes(save.target)));
        EXPECT_EQ(describe_path(temp), "nothing");
        EXPECT_EQ(error_lines(), 0) << g_fake_windows.log_text();
      } else {
        EXPECT_FALSE(saved);
        EXPECT_EQ(read_bytes(save.target), save.before);
        EXPECT_EQ(describe_path(temp), temp_before);
        EXPECT_EQ(describe_path(other), other_before);
        EXPECT_TRUE(g_fake_windows.logged(
            "Not saved: " + temp + " is in the way (not a temp file of an unfinished save)\n", 3))
            << g_fake_windows.log_text();
        EXPECT_TRUE(g_fake_windows.logged(save.caller_line, 3));
      }
      std::error_code ignored;
      fs::remove_all(temp, ignored);
      fs::remove(other, ignored);
    }
  }
}

// The file a save replaces: a FIFO or a directory of its name is refused and left as it is; a
// link is replaced by the saved file, and the file it named stays as it was.
TEST_F(TempName, TheFileReplacedIsNeverAFifoOrDirectoryAndALinkIsNotWrittenThrough) {
  const std::string target = at("morva.dfs"), elsewhere = at("elsewhere.dfs");
  const struct {
    const char* what;
    std::function<void()> make;
    bool saved;
  } cases[] = {
      {"fifo", [&] { mkfifo(target.c_str(), 0600); }, false},
      {"directory", [&] { fs::create_directory(target); }, false},
      {"link",
       [&] {
         write_bytes(elsewhere, Bytes(OPTIONS_FILE_SIZE, 0x22));
         fs::create_symlink(elsewhere, target);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const std::string before = describe_path(target), elsewhere_before = describe_path(elsewhere);
    g_fake_windows.clear();
    EXPECT_TRUE(returns_in_time(target, [] { save_settings_files(); }));
    if (c.saved) {
      Bytes saved = read_bytes(target);
      EXPECT_EQ(describe_path(target).rfind("file ", 0), 0u) << describe_path(target);
      EXPECT_EQ(saved.size(), (size_t)OPTIONS_FILE_SIZE);
      EXPECT_EQ(peek32(saved, 208), OPTIONS_STAMP);
      EXPECT_EQ(error_lines(), 0) << g_fake_windows.log_text();
    } else {
      EXPECT_EQ(describe_path(target), before);
      EXPECT_TRUE(g_fake_windows.logged("Not a regular file, not replaced: " + target + "\n", 3));
      EXPECT_TRUE(g_fake_windows.logged("Can't save defs file\n", 3));
    }
    EXPECT_EQ(describe_path(elsewhere), elsewhere_before);
    EXPECT_EQ(describe_path(at(TEMP_FILE_NAME)), "nothing");
    std::error_code ignored;
    fs::remove_all(target, ignored);
    fs::remove(elsewhere, ignored);
  }
}

}  // namespace
