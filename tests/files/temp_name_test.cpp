// A save meets whatever lies at its temp name "___temp.tmp" beside the file it replaces: a FIFO,
// a link, a second name of another file or a directory is never waited on, followed, written or
// removed, and the save is refused with a line naming it, the file it would replace as it was;
// the temp file of a save that no longer runs is taken and the save goes through whole. The file
// replaced may itself be no regular file. Two programs saving in one folder at once each keep
// their own bytes, in any folder they can write; no other user stops their saves.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/candidate_model.h"
#include "files/entry_ops.h"
#include "files/file_io.h"
#include "files/home_dir.h"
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

// A save killed inside its fsync (its temp file already given the target's permissions) leaves
// its temp file behind; the next save in the folder takes it and goes through whole.
TEST_F(TempName, TheNextSaveTakesTheTempFileOfASaveKilledInsideItsFsync) {
  for (const Save& save : saves()) {
    SCOPED_TRACE(save.what);
    const std::string temp = fs::path(save.target).parent_path().string() + "/" + TEMP_FILE_NAME;
    write_bytes(save.target, save.before);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      g_io_faults.at_fsync = [] { raise(SIGKILL); };
      save.run();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(describe_path(temp).rfind("file 420: ", 0), 0u) << describe_path(temp);
    EXPECT_EQ(read_bytes(save.target), save.before);
    g_fake_windows.clear();
    g_orgi_slot.valid = 0;
    EXPECT_TRUE(save.run()) << g_fake_windows.log_text();
    EXPECT_TRUE(save.whole(read_bytes(save.target)));
    EXPECT_EQ(describe_path(temp), "nothing");
    EXPECT_EQ(describe_path(fs::path(temp).replace_filename(TURN_FILE_NAME)), "nothing");
    EXPECT_EQ(error_lines(), 0) << g_fake_windows.log_text();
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

// A temp file that a save is still writing is no leftover: a second save in its folder waits
// for its turn and, when the first does not end in time, is refused with a line and changes
// nothing; the first save then goes through with its own bytes.
TEST_F(TempName, ASaveWaitsForTheTurnOfAnotherSaveInItsFolder) {
  const std::string first = at("first.dat"), second = at("second.dat");
  write_bytes(second, Bytes{'o', 'l', 'd'});
  Rewrite rw;
  ASSERT_TRUE(rewrite_begin(&rw, first.c_str()));
  ASSERT_TRUE(write_all(rw.fd, "first", 5));
  const std::string temp_before = describe_path(at(TEMP_FILE_NAME));
  g_fake_windows.clear();
  EXPECT_FALSE(replace_file(second.c_str(), "second", 6));
  EXPECT_TRUE(g_fake_windows.logged("Not saved: " + second + ": another save in its folder is still under way\n", 3))
      << g_fake_windows.log_text();
  EXPECT_EQ(describe_path(at(TEMP_FILE_NAME)), temp_before);
  EXPECT_EQ(read_bytes(second), Bytes({'o', 'l', 'd'}));
  ASSERT_TRUE(rewrite_commit(&rw));
  EXPECT_EQ(describe_path(first), "file 420: first");
  EXPECT_TRUE(replace_file(second.c_str(), "second", 6));
  EXPECT_EQ(describe_path(second), "file 420: second");
}

// A file that nobody may read (left so by a save that renamed another's unfinished temp file)
// is saved with the permissions of a new file; any other file keeps its own.
TEST_F(TempName, ASavedFileGetsPermissionsWhenItHadNone) {
  const std::string target = at("morva.dfs");
  for (mode_t mode : {0000, 0600, 0640}) {
    SCOPED_TRACE(mode);
    write_bytes(target, Bytes(8, 1));
    chmod(target.c_str(), mode);
    ASSERT_TRUE(replace_file(target.c_str(), "new", 3));
    EXPECT_EQ(describe_path(target), "file " + std::to_string(mode ? mode : 0644) + ": new");
  }
}

// What one saving program met: its saves that went through and were refused, those that went
// through while its file held other bytes or had no permissions, and the refusals after which
// its file no longer held its last save that went through.
struct SaverTally {
  int saved, refused, wrong_bytes, no_permissions, lost_after_refusal;
  int last_saved;  // the number of its last save that went through (-1: none)
};

// The content of save number n of saver who: its own, and of a length that changes so that
// another saver's half-written file never looks like it.
Bytes saver_content(int who, int n) {
  std::string text = "saver " + std::to_string(who) + " save " + std::to_string(n) + "\n";
  Bytes b;
  while (b.size() < 64 + (size_t)(n % 37) * 113) b.insert(b.end(), text.begin(), text.end());
  return b;
}

// Saves its own file in the shared folder again and again, each save checked at once by reading
// the file back, until the time or the count runs out.
SaverTally run_saver(int who, const std::string& target) {
  SaverTally t{0, 0, 0, 0, 0, -1};
  Bytes last = read_bytes(target);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int n = 0; n < 4000 && std::chrono::steady_clock::now() < end; n++) {
    Bytes mine = saver_content(who, n);
    bool saved = replace_file(target.c_str(), mine.data(), (long)mine.size());
    Bytes now = read_bytes(target);
    struct stat st;
    bool readable = lstat(target.c_str(), &st) == 0 && (st.st_mode & 0777) != 0;
    if (saved) {
      t.saved++;
      t.last_saved = n;
      last = mine;
      if (now != mine) t.wrong_bytes++;
      if (!readable) t.no_permissions++;
    } else {
      t.refused++;
      if (now != last) t.lost_after_refusal++;
    }
  }
  return t;
}

// Where two programs save at once: the folder's owner and permissions, and what each program
// does before it saves (becomes that owner; meets locks that fail).
struct SaverSetting {
  const char* what;
  uid_t owner;   // 0: the test's user
  mode_t mode;
  int lock_errno;
  bool turn_file_may_stay;   // no turn is had, so the turn file made is never removed
};

const SaverSetting SAVER_SETTINGS[] = {
    {"own folder", 0, 0700, 0, false},
    {"folder of mode 0300 of another user, who saves", 65534, 0300, 0, false},
    {"folder of mode 0333 of another user, who saves", 65534, 0333, 0, false},
    {"file system without locks (ENOLCK)", 0, 0700, ENOLCK, true},
    {"locks that fail with EBADF", 0, 0700, EBADF, true},
};

TEST_F(TempName, TwoProgramsSavingInOneFolderAtOnceEachKeepTheirOwnBytes) {
  for (const SaverSetting& setting : SAVER_SETTINGS) {
    SCOPED_TRACE(setting.what);
    if (setting.owner && geteuid() != 0) {
      std::printf("%s: skipped, the test's user cannot become another\n", setting.what);
      continue;
    }
    // In memory where it can be, so that many saves meet within the test's two seconds.
    char memory[] = "/dev/shm/morva-savers-XXXXXX";
    const std::string folder = mkdtemp(memory) ? memory : at("savers");
    fs::create_directories(folder);
    if (setting.owner) {
      ASSERT_EQ(chown(folder.c_str(), setting.owner, setting.owner), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), setting.mode), 0);
    const std::string targets[2] = {folder + "/A.dat", folder + "/B.dat"};
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t pids[2];
    int results[2];
    for (int who = 0; who < 2; who++) {
      int out[2];
      ASSERT_EQ(pipe(out), 0);
      pids[who] = fork();
      ASSERT_GE(pids[who], 0);
      if (pids[who] == 0) {
        close(start[1]);
        close(out[0]);
        if (setting.owner && (setgid(setting.owner) != 0 || setuid(setting.owner) != 0)) _exit(1);
        g_io_faults.lock_errno = setting.lock_errno;
        char go;
        (void)!read(start[0], &go, 1);  // both start when the test closes its end
        SaverTally t = run_saver(who, targets[who]);
        (void)!write(out[1], &t, sizeof t);
        _exit(0);
      }
      close(out[1]);
      results[who] = out[0];
    }
    close(start[0]);
    close(start[1]);
    for (int who = 0; who < 2; who++) {
      SCOPED_TRACE(targets[who]);
      SaverTally t{};
      EXPECT_EQ(read(results[who], &t, sizeof t), (ssize_t)sizeof t);
      close(results[who]);
      int status = 0;
      EXPECT_EQ(waitpid(pids[who], &status, 0), pids[who]);
      std::printf("%s, saver %d: %d saved, %d refused, %d with other bytes, %d without permissions, %d lost after a "
                  "refusal\n",
                  setting.what, who, t.saved, t.refused, t.wrong_bytes, t.no_permissions, t.lost_after_refusal);
      EXPECT_GT(t.saved, 0);
      EXPECT_EQ(t.wrong_bytes, 0);
      EXPECT_EQ(t.no_permissions, 0);
      EXPECT_EQ(t.lost_after_refusal, 0);
      ASSERT_GE(t.last_saved, 0);
      EXPECT_EQ(read_bytes(targets[who]), saver_content(who, t.last_saved));
      EXPECT_NE(describe_path(targets[who]).rfind("file 0:", 0), 0u);
    }
    EXPECT_EQ(describe_path(folder + "/" + TEMP_FILE_NAME), "nothing");
    if (!setting.turn_file_may_stay) {
      EXPECT_EQ(describe_path(folder + "/" + TURN_FILE_NAME), "nothing");
    }
    fs::remove_all(folder);
  }
}

// A user who may read a folder but not write it holds a lock on the folder and tries the turn
// file: the saves of the folder's owner there go through all the same.
TEST_F(TempName, AnotherUsersLockDoesNotStopTheSavesOfTheFoldersOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "the test's user cannot become two others";
  char memory[] = "/dev/shm/morva-other-XXXXXX";
  ASSERT_NE(mkdtemp(memory), nullptr);
  const std::string folder = memory, target = folder + "/morva.dfs", turn = folder + "/" + TURN_FILE_NAME;
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    close(held[0]);
    if (setgid(65533) != 0 || setuid(65533) != 0) _exit(1);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    bool locked = dir >= 0 && flock(dir, LOCK_EX) == 0;
    (void)!write(held[1], &locked, 1);
    for (;;) {   // takes the turn file's lock whenever it can open the file
      int fd = open(turn.c_str(), O_RDONLY | O_NOFOLLOW);
      if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
      usleep(100);
    }
  }
  close(held[1]);
  bool locked = false;
  ASSERT_EQ(read(held[0], &locked, 1), 1);
  close(held[0]);
  EXPECT_TRUE(locked);
  pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    int saved = 0;
    for (int n = 0; n < 20; n++) {
      Bytes mine = saver_content(0, n);
      saved += replace_file(target.c_str(), mine.data(), (long)mine.size()) && read_bytes(target) == mine;
    }
    _exit(saved);
  }
  int status = 0;
  EXPECT_EQ(waitpid(owner, &status, 0), owner);
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 20);
  EXPECT_EQ(describe_path(turn), "nothing");
  fs::remove_all(folder);
}

// Where no turn can be had (the file system has no locks, or the turn file's name holds what no
// save of the user's made) the save says why, naming what is in the way, goes on and removes
// nothing at the temp name: a leftover there refuses it, with a line that says why it is kept and
// what to remove. A try to lock that keeps being interrupted ends with the wait and says so.
TEST_F(TempName, WhereNoTurnCanBeHadNothingAtTheTempNameIsRemoved) {
  const std::string target = at("morva.dfs"), temp = at(TEMP_FILE_NAME), turn = at(TURN_FILE_NAME);
  const std::string other = at("elsewhere.txt");
  const struct {
    const char* what;
    int lock_errno;
    std::function<void()> make_turn;   // something in the way at the turn file's name
    std::string why;                   // the end of the line "Saving without a turn: <turn file>..."
  } cases[] = {
      {"no locks", ENOLCK, nullptr, " cannot be locked (No locks available)"},
      {"bad descriptor", EBADF, nullptr, " cannot be locked (Bad file descriptor)"},
      {"turn file a link", 0, [&] { fs::create_symlink(other, turn); }, " is a symbolic link"},
      {"turn file a directory", 0, [&] { fs::create_directory(turn); }, " is a directory"},
      {"turn file a FIFO", 0, [&] { mkfifo(turn.c_str(), 0600); }, " is not a regular file"},
      {"turn file with a second name", 0, [&] { fs::create_hard_link(other, turn); }, " has other links"},
      {"turn file of another user", 0,
       [&] {
         write_bytes(turn, Bytes{});
         if (geteuid() == 0) (void)!chown(turn.c_str(), 65534, 65534);
       },
       " belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "turn file of another user" && geteuid() != 0) {
      std::printf("%s: skipped, the test's user cannot give a file away\n", c.what);
      continue;
    }
    write_bytes(other, Bytes{'n', 'o', 't', 'e', 's'});
    if (c.make_turn) c.make_turn();
    const std::string turn_before = describe_path(turn);
    for (bool leftover : {true, false}) {
      SCOPED_TRACE(leftover ? "a leftover at the temp name" : "the temp name free");
      write_bytes(target, Bytes{'o', 'l', 'd'});
      if (leftover) write_bytes(temp, Bytes{'h', 'a', 'l', 'f'});
      g_fake_windows.clear();
      g_io_faults.lock_errno = c.lock_errno;
      bool saved = replace_file(target.c_str(), "new", 3);
      g_io_faults.lock_errno = 0;
      EXPECT_TRUE(g_fake_windows.logged("Saving without a turn: " + turn + c.why + "\n", 4))
          << g_fake_windows.log_text();
      if (leftover) {
        EXPECT_TRUE(g_fake_windows.logged(
            "Not saved: " + temp +
                " is kept: without the folder's turn a temp file that an unfinished save left cannot be told from "
                "one that another save is writing; if no other save runs, remove it" +
                (c.make_turn ? " (or " + turn + ", so that saves there take turns again)" : "") + "\n",
            3))
            << g_fake_windows.log_text();
      }
      EXPECT_EQ(g_fake_windows.log_text().find("in the way"), std::string::npos) << g_fake_windows.log_text();
      EXPECT_EQ(saved, !leftover);
      EXPECT_EQ(describe_path(target), leftover ? "file 420: old" : "file 420: new");
      EXPECT_EQ(describe_path(temp), leftover ? "file 420: half" : "nothing");
      if (c.make_turn) {
        EXPECT_EQ(describe_path(turn), turn_before);
      }
      EXPECT_EQ(describe_path(other), "file 420: notes");
      fs::remove(temp);
    }
    std::error_code ignored;
    fs::remove_all(turn, ignored);
    fs::remove(other);
  }
  g_fake_windows.clear();
  g_io_faults.lock_errno = EINTR;
  bool saved = true;
  EXPECT_TRUE(returns_in_time(temp, [&] { saved = replace_file(target.c_str(), "new", 3); }));
  g_io_faults.lock_errno = 0;
  EXPECT_FALSE(saved);
  EXPECT_TRUE(g_fake_windows.logged(
      "Not saved: " + target + ": every try to lock " + turn + " was interrupted; gave up after 2000 ms\n", 3))
      << g_fake_windows.log_text();
  EXPECT_EQ(g_fake_windows.log_text().find("still under way"), std::string::npos);
}

// Moves the folder of the save under test at one moment of it: the saves before it in the same
// call (the settings file before the method orders) pass that moment untouched.
std::string g_folder, g_moved;
void (*g_move_folder)();
int g_saves_before;
void move_folder_now() {
  if (g_saves_before-- == 0) g_move_folder();
}

// A folder renamed or removed before a save made its temp file (before the save asked for its
// turn, just after it made the turn file, or just before the temp file) or while its temp file is
// written fails the save with a line naming the folder and what happened to it, beside the save's
// own line; the folder moved keeps its files as they were, without the save's temp file or turn
// file, and nothing is made in a folder made at its name.
TEST_F(TempName, ASaveWhoseFolderIsMovedDuringItFailsAndSaysSo) {
  const std::string box = at("box"), box_moved = at("box moved");
  ASSERT_TRUE(init_home_paths(box.c_str()));
  const std::string puzzle = box + "/puzzle", file = puzzle + "/morvan.sud";
  const std::string rebuild_failed = "Can't write puzzle file, left unchanged\n";
  static char title[8], url[PUZZLE_URL_LEN];
  const struct {
    const char* what;
    std::string target;
    std::function<void()> run;
    std::string begin_line;    // the save's own line when it cannot begin
    std::string commit_line;   // and when its commit fails
    int saves_before = 0;
    int line_style = 3;
  } kinds[] = {
      {"save", file, [] { save_puzzle_entry(2, "s"); }, "Can't open outfile-2\n", rebuild_failed},
      {"insert", file, [] { insert_puzzle_entry(3, "i"); }, "Can't open temp file-4\n", rebuild_failed},
      {"delete", file, [] { delete_puzzle_entry(1); }, "Can't open temp file-3\n", rebuild_failed},
      {"cut", file, [] { const u16 l[] = {1, 4}; cut_puzzle_entries(l, 2, 0); }, "Can't open temp file-3\n",
       rebuild_failed},
      {"paste", file, [] { paste_puzzle_entries(2); }, "Can't open out file5\n", rebuild_failed},
      {"title", file, [file] { strcpy(title, "t"); set_entry_title(title, file.c_str(), 2); },
       "Can't write title, puzzle file unchanged\n", "Can't write title, puzzle file unchanged\n"},
      {"url", file, [file] { strcpy(url, "http://a.b/c"); access_entry_url(url, file.c_str(), 2, 1); },
       "Can't write URL, puzzle file unchanged\n", "Can't write URL, puzzle file unchanged\n"},
      {"new file", puzzle + "/new.sud", [puzzle] { create_puzzle_file(puzzle.c_str(), "new.sud"); },
       "Can't open new puzzle file\n", "Can't open new puzzle file\n"},
      {"default file", file, [puzzle] { create_default_puzzle_file(puzzle.c_str()); },
       "Can't make " + file + " from the template\n", "Can't make " + file + " from the template\n"},
      {"copy", box + "/__temp__.cbf", [] { const u16 l[] = {0, 5}; copy_puzzle_entries(l, 2); },
       "Can't open copy file4\n", rebuild_failed},
      {"backup", box + "/puzzle.bak", [] { save_puzzle_backup(); }, "Can't open backup file\n",
       "Can't open backup file\n"},
      {"settings", box + "/morva.dfs", [] { save_settings_files(); }, "Can't save defs file\n",
       "Can't save defs file\n"},
      {"method orders", box + "/mlogic.set", [] { save_settings_files(); }, "can't save settings file\n",
       "can't save settings file\n", 1, 4},
  };
  const struct {
    const char* what;
    void (*IoFaults::*hook)();
  } moments[] = {
      {"before its turn", &IoFaults::at_turn},
      {"just after its turn file is made", &IoFaults::at_turn_file},
      {"before its temp file", &IoFaults::at_temp},
      {"before its fsync", &IoFaults::at_fsync},
  };
  const struct {
    const char* what;
    void (*move)();
    const char* cause;
    bool folder_made;   // another folder stands at the name afterwards
  } changes[] = {
      {"renamed", [] { fs::rename(g_folder, g_moved); }, "renamed", false},
      {"renamed, another folder made at its name",
       [] {
         fs::rename(g_folder, g_moved);
         fs::create_directory(g_folder);
       },
       "renamed", true},
      {"removed", [] { fs::remove_all(g_folder); }, "removed", false},
  };
  for (const auto& kind : kinds) {
    for (const auto& moment : moments) {
      for (const auto& change : changes) {
        SCOPED_TRACE(std::string(kind.what) + ", folder " + change.what + " " + moment.what);
        std::error_code ignored;
        fs::remove_all(box, ignored);
        fs::remove_all(box_moved, ignored);
        fs::create_directories(puzzle);
        if (std::string(kind.what) != "default file") write_bytes(file, raw_puzzle_file(numbered_entries(6)));
        write_bytes(puzzle + "/__mnew__.su_", raw_puzzle_file(numbered_entries(2)));
        write_bytes(box + "/__temp__.cbf", raw_puzzle_file(numbered_entries(2)));
        write_bytes(box + "/puzzle.bak", Bytes(BACKUP_FILE_SIZE, 0x5A));
        write_bytes(box + "/morva.dfs", Bytes(OPTIONS_FILE_SIZE, 0x11));
        write_bytes(box + "/mlogic.set", Bytes{'o', 'l', 'd'});
        g_folder = fs::path(kind.target).parent_path().string();
        g_moved = g_folder == box ? box_moved : box + "/puzzle moved";
        const std::string name = fs::path(kind.target).filename().string();
        const std::string folder_before = describe_path(g_folder), target_before = describe_path(kind.target);

        g_fake_windows.clear();
        g_move_folder = change.move;
        g_saves_before = kind.saves_before;
        g_io_faults.*moment.hook = move_folder_now;
        kind.run();
        g_io_faults = IoFaults{};
        ASSERT_LT(g_saves_before, 0) << "the save never reached the moment";

        EXPECT_TRUE(g_fake_windows.logged(
            "Not saved: " + kind.target + ": its folder " + g_folder + " was " + change.cause + " during the save\n", 3))
            << g_fake_windows.log_text();
        const std::string& own_line = moment.hook == &IoFaults::at_fsync ? kind.commit_line : kind.begin_line;
        EXPECT_TRUE(g_fake_windows.logged(own_line, kind.line_style)) << g_fake_windows.log_text();
        if (std::string(change.cause) == "renamed") {
          EXPECT_EQ(describe_path(g_moved), folder_before);
          EXPECT_EQ(describe_path(g_moved + "/" + name), target_before);
        }
        if (change.folder_made) {
          EXPECT_TRUE(fs::is_empty(g_folder)) << describe_path(g_folder);
        } else {
          EXPECT_EQ(describe_path(g_folder), "nothing");
        }
      }
    }
  }
}

}  // namespace
