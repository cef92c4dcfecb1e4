// Moves, copies and deletes of the explorer's shell stand-in on temporary directories: deletes
// land in a test trash from which they can be restored, or in the trash of the item's own file
// system; the questions come unless silenced, nothing is replaced or removed for good without
// consent, and a failing write, fsync or rename leaves the source whole and no partial
// destination.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "files/shell_file_ops.h"
#include "files/trash.h"
#include "support/dir_listing.h"
#include "support/fake_window_ops.h"

namespace fs = std::filesystem;

namespace {

class ShellOps : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morva-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    test_trash = std::make_unique<TestTrash>(root / "data");
    g_io_faults = IoFaults{};
    g_no_file_confirm = 0;
    g_fake_windows.clear();
    g_fake_windows.file_reply = true;
    put_file(root / "a/x.sud", "xx");
    put_file(root / "a/sub/y.sud", "yyy");
    put_file(root / "b/z.sud", "z");
  }
  void TearDown() override {
    g_io_faults = IoFaults{};
    test_trash.reset();
    fs::remove_all(root);
  }
  fs::path trash() const { return root / "data/Trash"; }
  fs::path root;
  std::unique_ptr<TestTrash> test_trash;
};

TEST_F(ShellOps, DeleteWithUndoGoesToTheTrashAndCanBeRestored) {
  std::string before = tree_listing(root / "a");
  ASSERT_EQ(shell_file_operation((root / "a").c_str(), nullptr, SHELL_DELETE, 0), 0);
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_EQ(trash_directory(), trash().string());
  // The info file names the original place; moving the item back restores it whole.
  std::string info = file_text(trash() / "info/a.trashinfo");
  EXPECT_NE(info.find("[Trash Info]\nPath=" + (root / "a").string() + "\nDeletionDate="), std::string::npos) << info;
  fs::rename(trash() / "files/a", root / "a");
  EXPECT_EQ(tree_listing(root / "a"), before);

  // A second item of the same name gets a name of its own; names with blanks are encoded.
  put_file(root / "b/x.sud", "1");
  put_file(root / "c/x.sud", "2");
  put_file(root / "c/my file%.sud", "3");
  ASSERT_EQ(shell_file_operation((root / "b/x.sud").c_str(), nullptr, SHELL_DELETE, SHELL_SILENT), 0);
  ASSERT_EQ(shell_file_operation((root / "c/x.sud").c_str(), nullptr, SHELL_DELETE, 0), 0);
  ASSERT_EQ(shell_file_operation((root / "c/my file%.sud").c_str(), nullptr, SHELL_DELETE, 0), 0);
  EXPECT_EQ(file_text(trash() / "files/x.sud"), "1");
  EXPECT_EQ(file_text(trash() / "files/x.sud.2"), "2");
  EXPECT_NE(file_text(trash() / "info/x.sud.2.trashinfo").find("Path=" + (root / "c/x.sud").string()), std::string::npos);
  EXPECT_NE(file_text(trash() / "info/my file%.sud.trashinfo").find("/c/my%20file%25.sud\n"), std::string::npos);
}

TEST_F(ShellOps, DeleteWithoutUndoRemovesForGoodAndAMissingItemFails) {
  ASSERT_EQ(shell_file_operation((root / "a").c_str(), nullptr, SHELL_DELETE, SHELL_NO_UNDO | SHELL_SILENT), 0);
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_FALSE(fs::exists(trash() / "files/a"));
  EXPECT_EQ(shell_file_operation((root / "a").c_str(), nullptr, SHELL_DELETE, 0), SHELL_FAILED);
  EXPECT_EQ(shell_file_operation("", nullptr, SHELL_DELETE, 0), SHELL_FAILED);
}

// A trash that cannot take the item (here: its directory cannot be made): the item is removed
// for good only when the user agrees, even when the operation is silent.
TEST_F(ShellOps, AnItemNoTrashTakesIsRemovedForGoodOnlyWhenAgreed) {
  put_file(root / "data", "a file where the trash directory would be");
  g_no_file_confirm = 1;
  g_fake_windows.file_reply = false;
  EXPECT_EQ(shell_file_operation((root / "a/x.sud").c_str(), nullptr, SHELL_DELETE, SHELL_SILENT), SHELL_ABORTED | SHELL_NO_TRASH);
  EXPECT_EQ(file_text(root / "a/x.sud"), "xx");
  EXPECT_EQ(g_fake_windows.file_questions, std::vector<std::string>{"Confirm Permanent Delete"});
  g_fake_windows.file_reply = true;
  EXPECT_EQ(shell_file_operation((root / "a/x.sud").c_str(), nullptr, SHELL_DELETE, SHELL_SILENT), 0);
  EXPECT_FALSE(fs::exists(root / "a/x.sud"));
  // The program's own copies go unasked.
  g_fake_windows.clear();
  EXPECT_EQ(shell_file_operation((root / "a/sub").c_str(), nullptr, SHELL_DELETE, SHELL_SILENT | SHELL_DISCARD), 0);
  EXPECT_FALSE(fs::exists(root / "a/sub"));
  EXPECT_TRUE(g_fake_windows.file_questions.empty());
}

// The trash is made only when an item goes in, so a declined delete leaves none behind, and the
// home trash with its files/ and info/ is the user's alone (0700) whatever the umask. The
// program's own copy never goes there. An item held for the user elsewhere is named and
// recorded as the user knows it.
TEST_F(ShellOps, TheTrashIsMadePrivateOnlyForAnItemAndTheProgramsCopiesStayOut) {
  mode_t umask_before = umask(022);
  g_fake_windows.file_reply = false;
  EXPECT_EQ(shell_file_operation((root / "a/x.sud").c_str(), nullptr, SHELL_DELETE, 0), SHELL_ABORTED);
  EXPECT_FALSE(fs::exists(root / "data"));
  g_fake_windows.file_reply = true;
  EXPECT_EQ(shell_file_operation((root / "a/sub").c_str(), nullptr, SHELL_DELETE, SHELL_SILENT | SHELL_DISCARD), 0);
  EXPECT_FALSE(fs::exists(root / "a/sub"));
  EXPECT_FALSE(fs::exists(root / "data"));

  std::string known = (root / "elsewhere/x.sud").string();
  g_fake_windows.clear();
  g_fake_windows.file_reply = true;
  ASSERT_EQ(shell_file_operation((root / "a/x.sud").c_str(), nullptr, SHELL_DELETE, 0, known.c_str()), 0);
  EXPECT_EQ(g_fake_windows.file_texts, std::vector<std::string>{"Are you sure you want to move '" + known + "' to the trash?"});
  EXPECT_NE(file_text(trash() / "info/x.sud.trashinfo").find("\nPath=" + known + "\n"), std::string::npos);
  EXPECT_EQ(file_text(trash() / "files/x.sud"), "xx");
  for (const char* dir : {"", "/files", "/info"}) {
    struct stat st;
    ASSERT_EQ(stat((trash().string() + dir).c_str(), &st), 0) << dir;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << dir;
  }
  umask(umask_before);
}

// Deletes and moves ask unless the flags say silent or "No File Confirmation" is checked; a
// declined one changes nothing and says so.
TEST_F(ShellOps, DeleteAndMoveAskUnlessSilenced) {
  struct Case {
    int op;
    const char* from;
    const char* question;
  } cases[] = {
      {SHELL_DELETE, "a/x.sud", "Confirm File Delete"},
      {SHELL_DELETE, "a/sub", "Confirm Folder Delete"},
      {SHELL_MOVE, "a/x.sud", "Confirm File Move"},
      {SHELL_MOVE, "a/sub", "Confirm Folder Move"},
  };
  for (const Case& c : cases) {
    for (int flags : {0, SHELL_SILENT}) {
      for (int no_confirm : {0, 1}) {
        for (bool reply : {false, true}) {
          SCOPED_TRACE(std::string(c.from) + " flags " + std::to_string(flags) + " no_confirm " +
                       std::to_string(no_confirm) + " reply " + std::to_string(reply));
          put_file(root / "a/x.sud", "xx");
          put_file(root / "a/sub/y.sud", "yyy");
          fs::remove_all(root / "c");
          fs::remove_all(trash());
          g_fake_windows.clear();
          g_fake_windows.file_reply = reply;
          g_no_file_confirm = no_confirm;
          fs::path from = root / c.from, to = root / "c" / from.filename();
          fs::create_directories(root / "c");
          bool asked = flags == 0 && !no_confirm;
          int r = shell_file_operation(from.c_str(), c.op == SHELL_MOVE ? to.c_str() : nullptr, c.op, flags);
          EXPECT_EQ(r, asked && !reply ? SHELL_ABORTED : 0);
          EXPECT_EQ(g_fake_windows.file_questions, asked ? std::vector<std::string>{c.question} : std::vector<std::string>{});
          EXPECT_EQ(fs::exists(from), r != 0);
          if (r == 0 && c.op == SHELL_DELETE) {
            EXPECT_TRUE(fs::exists(trash() / "files" / from.filename()));
          }
          if (r == 0 && c.op == SHELL_MOVE) {
            EXPECT_TRUE(fs::exists(to));
          }
        }
      }
    }
  }
}

TEST_F(ShellOps, CopyAndMoveFilesAndDirectories) {
  std::string a = tree_listing(root / "a");
  ASSERT_EQ(shell_file_operation((root / "a").c_str(), (root / "b/a2").c_str(), SHELL_COPY, 0), 0);
  EXPECT_EQ(tree_listing(root / "b/a2"), a);
  EXPECT_EQ(tree_listing(root / "a"), a);
  ASSERT_EQ(shell_file_operation((root / "a").c_str(), (root / "b/a3").c_str(), SHELL_MOVE, 0), 0);
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_EQ(tree_listing(root / "b/a3"), a);
  // No staging directory is left behind.
  for (auto& e : fs::directory_iterator(root / "b")) EXPECT_EQ(e.path().filename().string().find(".morva"), std::string::npos);
  // Onto or into itself: refused, nothing changed.
  std::string b = tree_listing(root / "b");
  EXPECT_EQ(shell_file_operation((root / "b").c_str(), (root / "b/a3/b").c_str(), SHELL_COPY, SHELL_SILENT), SHELL_FAILED);
  EXPECT_EQ(shell_file_operation((root / "b").c_str(), (root / "b/a3/b").c_str(), SHELL_MOVE, SHELL_SILENT), SHELL_FAILED);
  EXPECT_EQ(shell_file_operation((root / "b/z.sud").c_str(), (root / "b/z.sud").c_str(), SHELL_COPY, SHELL_SILENT), SHELL_FAILED);
  EXPECT_EQ(tree_listing(root / "b"), b);
}

TEST_F(ShellOps, AnExistingDestinationIsReplacedOnlyWithConsentAndGoesToTheTrash) {
  fs::path from = root / "a/x.sud", to = root / "b/z.sud";
  // The move itself is agreed; the replacement is declined.
  g_fake_windows.answer_file_question = [](const std::string& caption) { return caption != "Confirm File Replace"; };
  for (int op : {SHELL_COPY, SHELL_MOVE}) {
    g_fake_windows.file_questions.clear();
    EXPECT_EQ(shell_file_operation(from.c_str(), to.c_str(), op, 0), SHELL_ABORTED);
    EXPECT_EQ(g_fake_windows.file_questions.back(), "Confirm File Replace");
    EXPECT_EQ(file_text(to), "z");
    EXPECT_EQ(file_text(from), "xx");
  }
  g_fake_windows.answer_file_question = nullptr;
  ASSERT_EQ(shell_file_operation(from.c_str(), to.c_str(), SHELL_COPY, 0), 0);
  EXPECT_EQ(file_text(to), "xx");
  EXPECT_EQ(file_text(trash() / "files/z.sud"), "z");
  // Silent, or with "No File Confirmation" checked: no question.
  put_file(from, "new");
  g_fake_windows.clear();
  g_no_file_confirm = 1;
  ASSERT_EQ(shell_file_operation(from.c_str(), to.c_str(), SHELL_MOVE, 0), 0);
  EXPECT_EQ(g_fake_windows.count("confirm_file_operation"), 0);
  EXPECT_EQ(file_text(to), "new");
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(file_text(trash() / "files/z.sud.2"), "xx");
}

// An item on another file system goes to that volume's trash: $top/.Trash/$uid when .Trash is
// a sticky directory, else $top/.Trash-$uid (made 0700), its info file holding the path from
// the top directory.
TEST_F(ShellOps, AnItemOnAnotherVolumeGoesToThatVolumesTrash) {
  TestVolume volume(root / "vol");
  fs::path top = volume.top();
  std::string uid = std::to_string(getuid());
  put_file(top / "d/f.sud", "far");
  g_no_file_confirm = 1;
  ASSERT_EQ(shell_file_operation((top / "d/f.sud").c_str(), nullptr, SHELL_DELETE, 0), 0);
  fs::path own = top / (".Trash-" + uid);
  EXPECT_EQ(file_text(own / "files/f.sud"), "far");
  EXPECT_NE(file_text(own / "info/f.sud.trashinfo").find("\nPath=d/f.sud\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_FALSE(fs::exists(trash() / "files/f.sud"));
  // Items outside the volume still go to the home trash.
  ASSERT_EQ(shell_file_operation((root / "b/z.sud").c_str(), nullptr, SHELL_DELETE, 0), 0);
  EXPECT_EQ(file_text(trash() / "files/z.sud"), "z");

  // A shared .Trash without the sticky bit is not used; with it, the user's own directory there.
  fs::create_directories(top / ".Trash");
  chmod((top / ".Trash").c_str(), 0777);
  put_file(top / "d/g.sud", "g");
  ASSERT_EQ(shell_file_operation((top / "d/g.sud").c_str(), nullptr, SHELL_DELETE, 0), 0);
  EXPECT_EQ(file_text(own / "files/g.sud"), "g");
  chmod((top / ".Trash").c_str(), 01777);
  put_file(top / "d/h.sud", "h");
  ASSERT_EQ(shell_file_operation((top / "d/h.sud").c_str(), nullptr, SHELL_DELETE, 0), 0);
  EXPECT_EQ(file_text(top / ".Trash" / uid / "files/h.sud"), "h");
  EXPECT_NE(file_text(top / ".Trash" / uid / "info/h.sud.trashinfo").find("\nPath=d/h.sud\n"), std::string::npos);
}

// A volume whose trash is a link elsewhere (or cannot be made) has no trash: a delete, and a
// replacement, go for good only when the user agrees, and nothing is written where the link
// points.
TEST_F(ShellOps, AVolumeWithoutAUsableTrashAsksBeforeRemovingForGood) {
  TestVolume volume(root / "vol");
  fs::path top = volume.top();
  fs::create_directories(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", top / (".Trash-" + std::to_string(getuid())));
  put_file(top / "d/f.sud", "far");
  put_file(top / "e/f.sud", "old");
  g_no_file_confirm = 1;
  g_fake_windows.file_reply = false;
  std::string before = tree_listing(root);
  EXPECT_EQ(shell_file_operation((top / "d/f.sud").c_str(), nullptr, SHELL_DELETE, SHELL_SILENT), SHELL_ABORTED | SHELL_NO_TRASH);
  EXPECT_EQ(shell_file_operation((top / "d/f.sud").c_str(), (top / "e/f.sud").c_str(), SHELL_COPY, 0), SHELL_ABORTED | SHELL_NO_TRASH);
  EXPECT_EQ(tree_listing(root), before);
  EXPECT_EQ(g_fake_windows.file_questions, (std::vector<std::string>{"Confirm Permanent Delete", "Confirm Permanent Delete"}));
  g_fake_windows.file_reply = true;
  ASSERT_EQ(shell_file_operation((top / "d/f.sud").c_str(), (top / "e/f.sud").c_str(), SHELL_COPY, 0), 0);
  EXPECT_EQ(file_text(top / "e/f.sud"), "far");
  ASSERT_EQ(shell_file_operation((top / "d/f.sud").c_str(), nullptr, SHELL_DELETE, 0), 0);
  EXPECT_FALSE(fs::exists(top / "d/f.sud"));
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

// The real decision: the test's directories share the home trash's file system; /proc is a
// file system of its own whose top directory is /proc.
TEST_F(ShellOps, TheVolumeOfADirectoryFollowsItsDevice) {
  TrashVolume here = find_trash_volume((root / "a").string());
  EXPECT_TRUE(here.home);
  TrashVolume proc = find_trash_volume("/proc/self/fd");
  EXPECT_FALSE(proc.home);
  EXPECT_EQ(proc.top, "/proc");
  EXPECT_EQ(find_trash_volume((root / "missing").string()).top, "");
}

// A write, fsync or rename that fails during a copy leaves the source whole, the old destination
// in place and no partial copy; a move whose rename fails keeps its source.
TEST_F(ShellOps, FailuresOfTheFileLayerLeaveEverythingAsItWas) {
  put_file(root / "big.sud", std::string(200000, 'q'));
  put_file(root / "b/a", "old destination");
  g_no_file_confirm = 1;
  std::string before = tree_listing(root);
  struct Fault {
    const char* what;
    IoFaults faults;
    int op;
    const char* from;
  } faults[] = {
      {"first write", {1, 0, 0, 0}, SHELL_COPY, "a"},
      {"third write", {3, 0, 0, 0}, SHELL_COPY, "big.sud"},
      {"fsync", {0, 0, 1, 0}, SHELL_COPY, "a"},
      {"rename", {0, 1, 0, 0}, SHELL_COPY, "big.sud"},
      {"rename of a move", {0, 1, 0, 0}, SHELL_MOVE, "a"},
  };
  for (const Fault& f : faults) {
    g_io_faults = f.faults;
    fs::path to = std::string(f.from) == "a" ? root / "c/a" : root / "b/a";
    fs::create_directories(root / "c");
    EXPECT_EQ(shell_file_operation((root / f.from).c_str(), to.c_str(), f.op, SHELL_NO_UNDO), SHELL_FAILED) << f.what;
    g_io_faults = IoFaults{};
    fs::remove(root / "c");
    EXPECT_EQ(tree_listing(root), before) << f.what;
  }
}

// A staging folder that cannot be removed once the operation is done stays beside the
// destination, and the log names it.
TEST_F(ShellOps, AStagingFolderThatStaysIsNamedInTheLog) {
  put_file(root / "b/a", "old destination");
  g_no_file_confirm = 1;
  const struct {
    const char* what;
    const char* to;
  } cases[] = {{"a new destination", "c/a"}, {"an existing destination replaced", "b/a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path to = root / c.to;
    fs::create_directories(to.parent_path());
    g_fake_windows.clear();
    g_io_faults.fail_remove = 1;
    EXPECT_EQ(shell_file_operation((root / "a").c_str(), to.c_str(), SHELL_COPY, SHELL_NO_UNDO), 0);
    g_io_faults = IoFaults{};
    EXPECT_EQ(file_text(to / "x.sud"), "xx");
    std::vector<fs::path> staged;
    for (const auto& e : fs::directory_iterator(to.parent_path()))
      if (e.path().filename().string().rfind(".morva-copy-", 0) == 0) staged.push_back(e.path());
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_TRUE(g_fake_windows.logged(
        "Can't remove the staging folder " + staged[0].string() + ": it stays there (Input/output error)\n", 3))
        << g_fake_windows.log_text();
    fs::remove_all(staged[0]);
  }
}

// A replacement that fails after the destination was set aside, and whose original cannot be put
// back, keeps the original in the staging folder and names where it is.
TEST_F(ShellOps, AnOriginalThatCannotBePutBackIsKeptAndNamed) {
  put_file(root / "b/a", "old destination");
  g_no_file_confirm = 1;
  g_fake_windows.clear();
  g_io_faults.fail_rename = 1;
  g_io_faults.fail_put_back = 1;
  EXPECT_EQ(shell_file_operation((root / "a").c_str(), (root / "b/a").c_str(), SHELL_COPY, SHELL_NO_UNDO), SHELL_FAILED);
  g_io_faults = IoFaults{};
  std::vector<fs::path> staged;
  for (const auto& e : fs::directory_iterator(root / "b"))
    if (e.path().filename().string().rfind(".morva-copy-", 0) == 0) staged.push_back(e.path());
  ASSERT_EQ(staged.size(), 1u);
  EXPECT_EQ(file_text(staged[0] / "old"), "old destination");
  EXPECT_TRUE(g_fake_windows.logged("Can't put " + (root / "b/a").string() + " back: the original stays at " +
                                    (staged[0] / "old").string() + "\n", 3))
      << g_fake_windows.log_text();
  fs::remove_all(staged[0]);
}

// Across file systems a move copies and then removes the source.
TEST_F(ShellOps, AcrossFileSystemsMoveCopiesAndRemovesTheSource) {
  char pattern[] = "/dev/shm/morva-shell-XXXXXX";
  if (!mkdtemp(pattern)) GTEST_SKIP() << "no second file system";
  fs::path other = pattern;
  put_file(other / "d/f.sud", "far");
  ASSERT_EQ(shell_file_operation((other / "d").c_str(), (root / "d").c_str(), SHELL_MOVE, SHELL_SILENT), 0);
  EXPECT_EQ(file_text(root / "d/f.sud"), "far");
  EXPECT_FALSE(fs::exists(other / "d"));
  // A failing write leaves the source whole.
  put_file(other / "e/g.sud", "keep");
  g_io_faults.write_fail_at = 1;
  EXPECT_EQ(shell_file_operation((other / "e").c_str(), (root / "e").c_str(), SHELL_MOVE, SHELL_SILENT), SHELL_FAILED);
  g_io_faults = IoFaults{};
  EXPECT_EQ(file_text(other / "e/g.sud"), "keep");
  EXPECT_FALSE(fs::exists(root / "e"));
  fs::remove_all(other);
}

}  // namespace
