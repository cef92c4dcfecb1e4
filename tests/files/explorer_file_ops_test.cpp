// The explorer's file and directory commands on a temporary home: each command's effect on the
// tree under the pane root (every other item unchanged), each refusal with its message and
// nothing changed, the copy buffer in the work directory, and deletes into a test trash.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/entry_ops.h"
#include "files/explorer_file_ops.h"
#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "files/shell_file_ops.h"
#include "files/trash.h"
#include "support/dir_listing.h"
#include "support/fake_window_ops.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

class ExplorerFiles : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    trash = std::make_unique<TestTrash>(home + "/data");
    g_fake_windows.clear();
    g_fake_windows.file_reply = true;
    g_no_file_confirm = 0;
    explorer_reset_copy_buffer();
    root = home + "/puzzle";
    put_file(root + "/morvan.sud", "default");
    put_file(root + "/d1/a.sud", "aaa");
    put_file(root + "/d1/sub/b.sud", "bbb");
    put_file(root + "/d2/c.sud", "ccc");
    // The current puzzle: entry 1 of d2/cur.sud.
    write_bytes(root + "/d2/cur.sud", raw_puzzle_file(numbered_entries(2)));
    snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s/d2", root.c_str());
    snprintf(g_puzzle_file, sizeof g_puzzle_file, "cur.sud");
    g_puzzle_num = 1;
    g_puzzle_id = 1001;
    // The puzzle was loaded from there; the list browses another file.
    g_last_slot = PuzzleSlot{};
    snprintf(g_last_slot.dir, sizeof g_last_slot.dir, "%s", g_puzzle_dir);
    snprintf(g_last_slot.file, sizeof g_last_slot.file, "cur.sud");
    g_last_slot.valid = 1;
    snprintf(g_puzzle_file, sizeof g_puzzle_file, "c.sud");
  }
  void TearDown() override {
    trash.reset();
    TempHome::TearDown();
  }
  std::string listing() { return tree_listing(root); }
  std::string buffered(const std::string& name) { return file_text(home + "/_temp/" + name); }
  std::string root;
  std::unique_ptr<TestTrash> trash;
  char wanted[FILE_PATH_LEN] = "unchanged";
};

TEST_F(ExplorerFiles, CopiedFilePastesAgainAndAsksBeforeReplacing) {
  std::string before = listing();
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 0), 1);
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(g_file_copy_kind, FILE_COPY_COPIED);
  EXPECT_EQ(buffered("a.sud"), "aaa");
  ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 1);
  EXPECT_STREQ(wanted, "d2/a.sud");
  EXPECT_EQ(file_text(root + "/d2/a.sud"), "aaa");
  // The same paste again meets the pasted file: declined, then agreed (the old one to the trash).
  put_file(root + "/d2/a.sud", "edited");
  std::string pasted = listing();
  g_fake_windows.file_reply = false;
  EXPECT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 0);
  EXPECT_EQ(g_fake_windows.file_questions, std::vector<std::string>{"Confirm File Replace"});
  // The buffered copy is named as the user copied it, not by its place in the work directory.
  EXPECT_EQ(g_fake_windows.file_texts, std::vector<std::string>{"'" + root + "/d2/a.sud' already exists.\n\n"
                                                                "Do you want to replace it with '" + root + "/d1/a.sud'?"});
  EXPECT_EQ(listing(), pasted);
  g_fake_windows.file_reply = true;
  ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 1);
  EXPECT_EQ(file_text(root + "/d2/a.sud"), "aaa");
  EXPECT_EQ(file_text(trash->dir() / "files/a.sud"), "edited");
  EXPECT_EQ(g_fake_windows.log.size(), 0u);
}

TEST_F(ExplorerFiles, CutMovesIntoTheBufferAndPasteAsRenames) {
  std::string d1 = tree_listing(root + "/d1");
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1", "d1", 1, 1), 1);
  EXPECT_FALSE(fs::exists(root + "/d1"));
  EXPECT_EQ(g_file_copy_kind, FILE_COPY_CUT | FILE_COPY_DIR);
  char offer[FILE_COPY_NAME_LEN];
  EXPECT_EQ(explorer_paste_offer(offer, sizeof offer), 0);
  EXPECT_STREQ(offer, "d1");
  ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, "moved", wanted, sizeof wanted), 1);
  EXPECT_STREQ(wanted, "unchanged");  // a directory leaves the wanted entry alone
  EXPECT_EQ(tree_listing(root + "/d2/moved"), d1);

  // A new cut replaces the buffer; the old buffered item, pasted, is the program's own copy:
  // removed, not trashed.
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d2/c.sud", "c.sud", 3, 1), 1);
  EXPECT_FALSE(fs::exists(home + "/_temp/d1"));
  EXPECT_FALSE(fs::exists(trash->dir()));
  EXPECT_EQ(explorer_paste_offer(offer, sizeof offer), 1);
  EXPECT_STREQ(offer, "c");
  ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "", 0, "e", wanted, sizeof wanted), 1);
  EXPECT_STREQ(wanted, "e.sud");
  EXPECT_EQ(file_text(root + "/e.sud"), "ccc");
  EXPECT_EQ(buffered("c.sud"), "ccc");  // pasted items stay in the buffer
}

// A cut or paste whose file layer fails keeps its source; a failed paste of a cut item logs
// "Move failed 42", of a copied one "Copy Failed 43".
TEST_F(ExplorerFiles, FailingFileLayerKeepsEverySource) {
  std::string before = listing();
  g_io_faults.fail_rename = 1;
  EXPECT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 1), 0);
  EXPECT_TRUE(g_fake_windows.logged("Copy: move to temp fail 32\n", 3));
  EXPECT_EQ(g_file_copy_kind, 0);
  g_io_faults = IoFaults{};
  EXPECT_EQ(listing(), before);

  for (int cut : {0, 1}) {
    g_fake_windows.clear();
    g_fake_windows.file_reply = true;
    ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/sub", "sub", 3, cut), 1);
    std::string held = tree_listing(home + "/_temp/sub"), now = listing();
    g_io_faults.write_fail_at = 1;
    EXPECT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 0);
    g_io_faults = IoFaults{};
    EXPECT_TRUE(g_fake_windows.logged(cut ? "Move failed 42\n" : "Copy Failed 43\n", 3));
    EXPECT_EQ(listing(), now);
    EXPECT_EQ(tree_listing(home + "/_temp/sub"), held);
    ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 1);
    EXPECT_EQ(tree_listing(root + "/d2/sub"), held);
    fs::remove_all(root + "/d2/sub");
  }
}

// At close the work directory is emptied for good: a cut item still buffered goes to the trash
// first (it may never have been pasted), recorded as cut from where the user cut it, so a file
// manager's restore puts it back there; a copy does not go to the trash, whether it is replaced
// by a new copy or cut or emptied at the close.
TEST_F(ExplorerFiles, OnlyACutNeverPastedGoesToTheTrashFromWhereItWasCut) {
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 0), 1);
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/sub", "sub", 3, 1), 1);
  EXPECT_FALSE(fs::exists(home + "/_temp/a.sud"));
  explorer_release_copy_buffer();
  EXPECT_EQ(g_file_copy_kind, 0);
  EXPECT_EQ(file_text(trash->dir() / "files/sub/b.sud"), "bbb");
  std::string info = file_text(trash->dir() / "info/sub.trashinfo");
  EXPECT_NE(info.find("\nPath=" + root + "/d1/sub\n"), std::string::npos) << info;
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d2/c.sud", "c.sud", 3, 0), 1);
  explorer_release_copy_buffer();
  for (const char* copy : {"a.sud", "c.sud"}) EXPECT_FALSE(fs::exists(trash->dir() / "files" / copy)) << copy;
  EXPECT_TRUE(fs::is_empty(home + "/_temp"));
  EXPECT_EQ(file_text(root + "/d1/a.sud"), "aaa");
  EXPECT_EQ(file_text(root + "/d2/c.sud"), "ccc");
}

// The file the explorer's close may return to is kept in place like the current one.
TEST_F(ExplorerFiles, TheFileToRestoreIsNotMoved) {
  snprintf(g_orgi_slot.dir, sizeof g_orgi_slot.dir, "%s/d1", root.c_str());
  snprintf(g_orgi_slot.file, sizeof g_orgi_slot.file, "a.sud");
  g_orgi_slot.valid = 1;
  char out[FILE_PATH_LEN];
  std::string before = listing();
  EXPECT_EQ(explorer_copy_entry_at(root.c_str(), "d1", "d1", 1, 1), 0);
  EXPECT_EQ(explorer_rename_check(root.c_str(), "d1/a.sud", "a.sud", 2, out, sizeof out), 0);
  EXPECT_TRUE(g_fake_windows.logged("Puzzle file in use, not changed\n", 4));
  EXPECT_EQ(listing(), before);
  g_orgi_slot.valid = 0;
  EXPECT_EQ(explorer_rename_check(root.c_str(), "d1/a.sud", "a.sud", 2, out, sizeof out), 1);
}

TEST_F(ExplorerFiles, DeleteGoesToTheTrashAndAsksForTheCurrentPuzzlesFile) {
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 0), 1);
  EXPECT_EQ(explorer_delete_asks(root.c_str(), "d1/a.sud", 2), 0);
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d1/a.sud", 2, 0), 1);
  EXPECT_FALSE(fs::exists(root + "/d1/a.sud"));
  EXPECT_EQ(file_text(trash->dir() / "files/a.sud"), "aaa");
  EXPECT_EQ(g_file_copy_kind, FILE_COPY_COPIED);  // the buffer is a copy of its own
  // Restored from the trash as a file manager would.
  fs::rename(trash->dir() / "files/a.sud", root + "/d1/a.sud");
  EXPECT_NE(file_text(trash->dir() / "info/a.sud.trashinfo").find("Path=" + root + "/d1/a.sud\n"), std::string::npos);

  Bytes current = read_bytes(root + "/d2/cur.sud");
  EXPECT_EQ(explorer_delete_asks(root.c_str(), "d2/cur.sud", 4), 1);
  EXPECT_EQ(explorer_delete_entry_at(root.c_str(), "d2/cur.sud", 4, 0), 0);
  EXPECT_EQ(read_bytes(root + "/d2/cur.sud"), current);
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d2/cur.sud", 4, 1), 1);
  EXPECT_EQ(g_puzzle_num, -1);
  EXPECT_EQ(read_bytes(trash->dir() / "files/cur.sud"), current);
  EXPECT_FALSE(g_fake_windows.logged("Puzzle saved in buffer\n"));
}

// Delete File, Delete Dir and a cut ask first unless "No File Confirmation" is checked; a
// declined delete logs "Delete was aborted." and changes nothing, a declined cut changes
// nothing. The current puzzle's file, asked about by the explorer, is not asked again.
TEST_F(ExplorerFiles, DeleteAndCutAskUnlessConfirmationsAreOff) {
  struct Case {
    const char* what;
    std::function<int()> run;
    const char* rel;
    const char* question;
    int declined_result;
  } cases[] = {
      {"delete file", [&] { return explorer_delete_entry_at(root.c_str(), "d1/a.sud", 2, 0); }, "d1/a.sud", "Confirm File Delete", 1},
      {"delete dir", [&] { return explorer_delete_entry_at(root.c_str(), "d1", 1, 0); }, "d1", "Confirm Folder Delete", 1},
      {"cut file", [&] { return explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 1); }, "d1/a.sud", "Confirm File Move", 0},
      {"cut dir", [&] { return explorer_copy_entry_at(root.c_str(), "d1", "d1", 1, 1); }, "d1", "Confirm Folder Move", 0},
  };
  for (const Case& c : cases) {
    for (int no_confirm : {0, 1}) {
      for (bool reply : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + " no_confirm " + std::to_string(no_confirm) + " reply " + std::to_string(reply));
        put_file(root + "/d1/a.sud", "aaa");
        put_file(root + "/d1/sub/b.sud", "bbb");
        fs::remove_all(trash->dir());
        explorer_reset_copy_buffer();
        fs::remove_all(home + "/_temp");
        g_fake_windows.clear();
        g_fake_windows.file_reply = reply;
        g_no_file_confirm = no_confirm;
        std::string before = listing();
        bool declined = !no_confirm && !reply;
        EXPECT_EQ(c.run(), declined ? c.declined_result : 1);
        EXPECT_EQ(g_fake_windows.file_questions, no_confirm ? std::vector<std::string>{} : std::vector<std::string>{c.question});
        for (const std::string& text : g_fake_windows.file_texts) {
          EXPECT_NE(text.find("'" + root + "/" + c.rel + "'"), std::string::npos) << text;
          EXPECT_EQ(text.find("_temp"), std::string::npos) << text;   // the buffer is the program's own
        }
        EXPECT_EQ(fs::exists(root + "/" + c.rel), declined);
        if (declined) {
          EXPECT_EQ(listing(), before);
          EXPECT_FALSE(fs::exists(trash->dir()));   // made only when an item goes in
        }
        bool deleting = c.declined_result == 1;
        EXPECT_EQ(g_fake_windows.logged("Delete was aborted.\n", 4), declined && deleting);
        if (!declined && deleting) {
          EXPECT_TRUE(fs::exists(trash->dir() / "files" / fs::path(c.rel).filename()));
        }
        if (!declined && !deleting) {
          EXPECT_TRUE(fs::exists(home + "/_temp/" + fs::path(c.rel).filename().string()));
        }
      }
    }
  }
  g_no_file_confirm = 0;
  g_fake_windows.clear();
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d2/cur.sud", 4, 1), 1);
  EXPECT_TRUE(g_fake_windows.file_questions.empty());
  EXPECT_FALSE(fs::exists(root + "/d2/cur.sud"));
}

// The home on another file system whose top directory takes a trash: deletes, pastes over an
// existing item and every later copy work through that volume's trash.
TEST_F(ExplorerFiles, OnAnotherFileSystemTheVolumesTrashTakesTheItems) {
  TestVolume volume(home);
  fs::path own = volume.top() / (".Trash-" + std::to_string(getuid()));
  g_no_file_confirm = 1;
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d1/sub", 3, 0), 1);
  EXPECT_EQ(file_text(own / "files/sub/b.sud"), "bbb");
  EXPECT_NE(file_text(own / "info/sub.trashinfo").find("\nPath=puzzle/d1/sub\n"), std::string::npos);
  for (int round = 0; round < 3; round++) {
    ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 0), 1) << round;
    ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 1) << round;
  }
  // Two pasted files replaced, then the delete; the buffer's replaced copies were removed.
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d2/a.sud", 5, 0), 1);
  EXPECT_FALSE(fs::exists(own / "info/a.sud.4.trashinfo"));
  EXPECT_NE(file_text(own / "info/a.sud.3.trashinfo").find("\nPath=puzzle/d2/a.sud\n"), std::string::npos);
  for (const char* error : {"Del dir error 22\n", "Del file error 23\n", "Copy:delete buffer fail 31\n", "Copy Failed 43\n"})
    EXPECT_FALSE(g_fake_windows.logged(error)) << error;
  EXPECT_TRUE(g_fake_windows.file_questions.empty());
  EXPECT_FALSE(fs::exists(trash->dir()));
}

// Where no trash takes an item, nothing the user cut or deleted goes for good unasked; the
// program's own copies in the work directory do.
TEST_F(ExplorerFiles, WithoutATrashDeletesAndCutsGoForGoodOnlyWhenAgreed) {
  TestVolume volume(home);
  put_file(volume.top() / (".Trash-" + std::to_string(getuid())), "not a directory");
  g_no_file_confirm = 1;
  const std::vector<std::string> for_good{"Confirm Permanent Delete"};
  g_fake_windows.file_reply = false;
  std::string before = listing();
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d1/a.sud", 2, 0), 1);
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d1", 1, 0), 1);
  EXPECT_EQ(listing(), before);
  EXPECT_TRUE(g_fake_windows.logged("Delete was aborted.\n", 4));
  EXPECT_FALSE(g_fake_windows.logged("Del file error 23\n") || g_fake_windows.logged("Del dir error 22\n"));
  g_fake_windows.file_reply = true;
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d1/sub", 3, 0), 1);
  EXPECT_FALSE(fs::exists(root + "/d1/sub"));

  // Copies replace each other unasked.
  g_fake_windows.clear();
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d2/c.sud", "c.sud", 3, 0), 1);
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 0), 1);
  EXPECT_TRUE(g_fake_windows.file_questions.empty());
  EXPECT_FALSE(fs::exists(home + "/_temp/c.sud"));

  // A cut never pasted is asked about before the next copy replaces it, named as the user cut
  // it; declined, it stays and the log says why nothing was copied.
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 1), 1);
  g_fake_windows.file_reply = false;
  EXPECT_EQ(explorer_copy_entry_at(root.c_str(), "d2/c.sud", "c.sud", 3, 0), 0);
  EXPECT_EQ(g_fake_windows.file_questions, for_good);
  EXPECT_EQ(g_fake_windows.file_texts, std::vector<std::string>{"'" + root + "/d1/a.sud' cannot be moved to the trash.\n\n"
                                                                "Are you sure you want to delete it for good?"});
  EXPECT_TRUE(g_fake_windows.logged("Nothing copied: the buffer keeps the cut " + root + "/d1/a.sud until it is pasted\n", 4));
  EXPECT_EQ(buffered("a.sud"), "aaa");
  EXPECT_EQ(g_file_copy_kind, FILE_COPY_CUT);
  EXPECT_FALSE(g_fake_windows.logged("Copy:delete buffer fail 31\n"));
  // Once pasted it is a copy of its own.
  g_fake_windows.clear();
  ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 1);
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d2/c.sud", "c.sud", 3, 1), 1);
  EXPECT_TRUE(g_fake_windows.file_questions.empty());
  EXPECT_EQ(file_text(root + "/d2/a.sud"), "aaa");

  // The close asks about the cut never pasted: declined, it stays where the log says.
  std::string kept = home + "/_temp/c.sud";
  explorer_release_copy_buffer();
  EXPECT_EQ(g_fake_windows.file_questions, for_good);
  EXPECT_EQ(file_text(kept), "ccc");
  EXPECT_TRUE(g_fake_windows.logged("Kept in the work directory: " + kept + "\n", 4));
  EXPECT_EQ(g_file_copy_kind, 0);
  // The next close asks again; agreed, the work directory empties.
  g_fake_windows.clear();
  g_fake_windows.file_reply = true;
  explorer_release_copy_buffer();
  EXPECT_EQ(g_fake_windows.file_questions, for_good);
  EXPECT_TRUE(fs::is_empty(home + "/_temp"));
}

// A paste over an existing item that no trash takes: declining the replacement is the user's own
// answer and needs no word; agreeing to it and then declining the delete for good pastes nothing,
// and the log says why. With "No File Confirmation" checked only the second question comes.
TEST_F(ExplorerFiles, PasteOverAnItemNoTrashTakesSaysWhyNothingWasPasted) {
  TestVolume volume(home);
  put_file(volume.top() / (".Trash-" + std::to_string(getuid())), "not a directory");
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d1/a.sud", "a.sud", 2, 0), 1);
  put_file(root + "/d2/a.sud", "existing");
  std::string before = listing();
  const std::string why = "Nothing pasted: the existing " + root + "/d2/a.sud cannot go to the trash and is kept\n";
  struct Case {
    int no_confirm;
    bool replace;   // the answer to "Confirm File Replace"
    std::vector<std::string> questions;
    bool says_why;
  } cases[] = {
      {0, false, {"Confirm File Replace"}, false},
      {0, true, {"Confirm File Replace", "Confirm Permanent Delete"}, true},
      {1, true, {"Confirm Permanent Delete"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("no_confirm " + std::to_string(c.no_confirm) + " replace " + std::to_string(c.replace));
    g_fake_windows.clear();
    g_no_file_confirm = c.no_confirm;
    bool replace = c.replace;
    g_fake_windows.answer_file_question = [replace](const std::string& caption) {
      return caption == "Confirm File Replace" && replace;
    };
    EXPECT_EQ(explorer_paste_entry_at(root.c_str(), "d2", 5, nullptr, wanted, sizeof wanted), 0);
    EXPECT_EQ(g_fake_windows.file_questions, c.questions);
    EXPECT_EQ(g_fake_windows.logged(why, 4), c.says_why);
    EXPECT_EQ(g_fake_windows.log.size(), c.says_why ? 1u : 0u);
    EXPECT_EQ(listing(), before);
    EXPECT_STREQ(wanted, "unchanged");
  }
}

TEST_F(ExplorerFiles, DeletingTheDirectoryOfTheCurrentPuzzleKeepsItInTheBuffer) {
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d1", 1, 0), 1);
  EXPECT_FALSE(g_fake_windows.logged("Puzzle saved in buffer\n"));
  EXPECT_EQ(g_puzzle_num, 1);
  ASSERT_EQ(explorer_delete_entry_at(root.c_str(), "d2", 3, 0), 1);
  EXPECT_TRUE(g_fake_windows.logged("Puzzle saved in buffer\n", 4));
  EXPECT_EQ(g_puzzle_num, -1);
  EXPECT_EQ(read_bytes(trash->dir() / "files/d2/cur.sud"), raw_puzzle_file(numbered_entries(2)));
}

TEST_F(ExplorerFiles, RenameNewFileAndNewDirectory) {
  char offer[FILE_PATH_LEN];
  ASSERT_EQ(explorer_rename_check(root.c_str(), "d1/a.sud", "a.sud", 2, offer, sizeof offer), 1);
  EXPECT_STREQ(offer, "a");
  EXPECT_EQ(explorer_rename_entry_at(root.c_str(), "d1/a.sud", "a.sud", "a", wanted, sizeof wanted), 0);
  ASSERT_EQ(explorer_rename_entry_at(root.c_str(), "d1/a.sud", "a.sud", "z", wanted, sizeof wanted), 1);
  EXPECT_STREQ(wanted, "d1/z.sud");
  EXPECT_EQ(file_text(root + "/d1/z.sud"), "aaa");
  EXPECT_FALSE(fs::exists(root + "/d1/a.sud"));
  ASSERT_EQ(explorer_rename_entry_at(root.c_str(), "d1/sub", "sub", "deeper", wanted, sizeof wanted), 1);
  EXPECT_EQ(file_text(root + "/d1/deeper/b.sud"), "bbb");

  ASSERT_EQ(explorer_new_file_at(root.c_str(), "d1", 1, "abc.txt", wanted, sizeof wanted), 1);
  EXPECT_STREQ(wanted, "d1/abc.sud");
  PuzzleFileHeader h;
  int fd = open_puzzle_file((root + "/d1/abc.sud").c_str(), &h);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(h.count, 0);
  ASSERT_EQ(explorer_new_dir_at(root.c_str(), "", 0, "x.y"), 1);
  EXPECT_TRUE(fs::is_directory(root + "/x"));
  EXPECT_EQ(g_fake_windows.log.size(), 0u);
}

// A long typed name is cut before a file's suffix is added, and never inside a character, by
// every command that takes one.
TEST_F(ExplorerFiles, LongNamesAreCutBeforeTheSuffixOnACharacterBoundary) {
  std::string typed = "a", kept = "a", kept_dir = "a";
  for (int i = 0; i < 150; i++) typed += "é";   // 301 bytes; 196 for the name would split an é
  for (int i = 0; i < 97; i++) kept += "é";
  for (int i = 0; i < 99; i++) kept_dir += "é";  // and so would 200
  ASSERT_EQ(explorer_rename_entry_at(root.c_str(), "d1/a.sud", "a.sud", typed.c_str(), wanted, sizeof wanted), 1);
  EXPECT_EQ(std::string(wanted), "d1/" + kept + ".sud");
  EXPECT_EQ(file_text(root + "/d1/" + kept + ".sud"), "aaa");
  ASSERT_EQ(explorer_rename_entry_at(root.c_str(), "d1/sub", "sub", std::string(300, 's').c_str(), wanted,
                                     sizeof wanted),
            1);
  EXPECT_EQ(file_text(root + "/d1/" + std::string(200, 's') + "/b.sud"), "bbb");

  ASSERT_EQ(explorer_new_file_at(root.c_str(), "d2", 3, typed.c_str(), wanted, sizeof wanted), 1);
  EXPECT_EQ(std::string(wanted), "d2/" + kept + ".sud");
  EXPECT_TRUE(fs::is_regular_file(root + "/d2/" + kept + ".sud"));
  ASSERT_EQ(explorer_new_dir_at(root.c_str(), "d2", 3, typed.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(root + "/d2/" + kept_dir));
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d2/c.sud", "c.sud", 3, 0), 1);
  ASSERT_EQ(explorer_paste_entry_at(root.c_str(), "", 0, typed.c_str(), wanted, sizeof wanted), 1);
  EXPECT_EQ(std::string(wanted), kept + ".sud");
  EXPECT_EQ(file_text(root + "/" + kept + ".sud"), "ccc");
  EXPECT_EQ(g_fake_windows.log.size(), 0u);
}

// Every refusal logs its line and leaves the tree and the buffer as they were.
TEST_F(ExplorerFiles, RefusalsChangeNothing) {
  put_file(root + "/d1/.hidden.sud", "h");
  put_file(root + "/d1/ro.sud", "r");
  chmod((root + "/d1/ro.sud").c_str(), 0444);
  std::string deep = std::string(150, 'p') + "/" + std::string(155, 'q');  // 306 with its '/'

  fs::create_directories(root + "/" + deep);
  ASSERT_EQ(explorer_copy_entry_at(root.c_str(), "d2/c.sud", "c.sud", 3, 0), 1);
  const char* r = root.c_str();
  char out[FILE_PATH_LEN];
  struct Case {
    const char* what;
    std::function<int()> run;
    const char* message;
    int style;
  } cases[] = {
      {"copy missing", [&] { return explorer_copy_entry_at(r, "d1/no.sud", "no.sud", 2, 0); }, "No such file\n", 4},
      {"copy hidden", [&] { return explorer_copy_entry_at(r, "d1/.hidden.sud", ".hidden.sud", 2, 0); }, "Copy:readonly/system file\n", 4},
      {"cut read-only", [&] { return explorer_copy_entry_at(r, "d1/ro.sud", "ro.sud", 2, 1); }, "Copy:readonly/system file\n", 4},
      {"cut default", [&] { return explorer_copy_entry_at(r, "morvan.sud", "morvan.sud", 6, 1); }, "Puzzle file in use, not changed\n", 4},
      {"cut current", [&] { return explorer_copy_entry_at(r, "d2/cur.sud", "cur.sud", 4, 1); }, "Puzzle file in use, not changed\n", 4},
      {"cut its directory", [&] { return explorer_copy_entry_at(r, "d2", "d2", 3, 1); }, "Puzzle file in use, not changed\n", 4},
      {"delete no index", [&] { return explorer_delete_entry_at(r, "d1", -1, 0); }, "Delete, no index 21\n", 3},
      {"delete root", [&] { return explorer_delete_entry_at(r, "", 0, 1); }, "Can't Delete root\n", 4},
      {"delete missing", [&] { return explorer_delete_entry_at(r, "d1/no.sud", 2, 1); }, "Del file error 23\n", 3},
      {"delete read-only", [&] { return explorer_delete_entry_at(r, "d1/ro.sud", 2, 1); }, "Can't delete file\n", 4},
      {"delete default", [&] { return explorer_delete_entry_at(r, "morvan.sud", 6, 1); }, "Puzzle file in use, not changed\n", 4},
      {"paste no index", [&] { return explorer_paste_entry_at(r, "d1", -1, nullptr, out, sizeof out); }, "Nothing to paste\n", 4},
      {"paste into a file", [&] { return explorer_paste_entry_at(r, "d1/a.sud", 2, nullptr, out, sizeof out); }, "Not a directory\n", 4},
      {"paste into nothing", [&] { return explorer_paste_entry_at(r, "d9", 2, nullptr, out, sizeof out); }, "No such file 41\n", 3},
      {"paste as nothing", [&] { return explorer_paste_entry_at(r, "d1", 1, "", out, sizeof out); }, nullptr, 0},
      {"paste as a/b", [&] { return explorer_paste_entry_at(r, "d1", 1, "../x", out, sizeof out); }, "Invalid name\n", 4},
      {"paste over current", [&] {
         snprintf(g_file_copy_name, sizeof g_file_copy_name, "cur.sud");
         int k = explorer_paste_entry_at(r, "d2", 3, nullptr, out, sizeof out);
         snprintf(g_file_copy_name, sizeof g_file_copy_name, "c.sud");
         return k;
       }, "Puzzle file in use, not changed\n", 4},
      {"rename label elsewhere", [&] { return explorer_rename_check(r, "d1/a.sud", "b.sud", 2, out, sizeof out); }, "No filename in path\n", 3},
      {"rename missing", [&] { return explorer_rename_check(r, "d1/no.sud", "no.sud", 2, out, sizeof out); }, "No such file 12\n", 3},
      {"rename read-only", [&] { return explorer_rename_check(r, "d1/ro.sud", "ro.sud", 2, out, sizeof out); }, "File is readonly/system\n", 4},
      {"rename current", [&] { return explorer_rename_check(r, "d2/cur.sud", "cur.sud", 4, out, sizeof out); }, "Puzzle file in use, not changed\n", 4},
      {"rename onto a file", [&] { return explorer_rename_entry_at(r, "d1/a.sud", "a.sud", "sub/b", out, sizeof out); }, "Invalid name\n", 4},
      {"rename to ..", [&] { return explorer_rename_entry_at(r, "d1/sub", "sub", "..", out, sizeof out); }, "Invalid name\n", 4},
      {"rename to .", [&] { return explorer_rename_entry_at(r, "d1/sub", "sub", ".", out, sizeof out); }, "Invalid name\n", 4},
      {"rename a file to .", [&] { return explorer_rename_entry_at(r, "d1/a.sud", "a.sud", ".", out, sizeof out); }, "Invalid name\n", 4},
      {"rename to a hidden name", [&] { return explorer_rename_entry_at(r, "d1/sub", "sub", ".sub", out, sizeof out); }, "Invalid name\n", 4},
      {"rename to existing", [&] { return explorer_rename_entry_at(r, "d2/c.sud", "c.sud", "cur", out, sizeof out); }, "Name already exists\n", 4},
      {"rename too long", [&] {
         return explorer_rename_entry_at(r, (deep + "/x.sud").c_str(), "x.sud", std::string(195, 'n').c_str(), out, sizeof out);
       }, "Name length error 11\n", 3},
      {"new file no index", [&] { return explorer_new_file_at(r, "d1", -1, "n", out, sizeof out); }, "Tree index 1\n", 3},
      {"new file ..", [&] { return explorer_new_file_at(r, "d1", 1, "..", out, sizeof out); }, "Invalid name\n", 4},
      {"new file a/b", [&] { return explorer_new_file_at(r, "d1", 1, "a/b", out, sizeof out); }, "Invalid name\n", 4},
      {"new file existing", [&] { return explorer_new_file_at(r, "d2", 3, "c", out, sizeof out); }, nullptr, 0},
      {"new dir no index", [&] { return explorer_new_dir_at(r, "d1", -1, "n"); }, "Tree index 2\n", 3},
      {"new dir a/b", [&] { return explorer_new_dir_at(r, "d1", 1, "a/b"); }, "Invalid name\n", 4},
      {"new dir existing", [&] { return explorer_new_dir_at(r, "", 0, "d1"); }, "Name already exists\n", 4},
      {"new dir in nothing", [&] { return explorer_new_dir_at(r, "d9", 2, "n"); }, "Can't make directory n: No such file or directory\n", 3},
      {"rename with a newline", [&] { return explorer_rename_entry_at(r, "d1/a.sud", "a.sud", "a\nb", out, sizeof out); },
       "Invalid name: it holds a control character\n", 4},
      {"new file with a tab", [&] { return explorer_new_file_at(r, "d1", 1, "x\ty", out, sizeof out); },
       "Invalid name: it holds a control character\n", 4},
      {"new dir with a C1 control", [&] { return explorer_new_dir_at(r, "d1", 1, "x\xc2\x85y"); },
       "Invalid name: it holds a control character\n", 4},
      {"paste as with an escape", [&] { return explorer_paste_entry_at(r, "d1", 1, "x\x1b", out, sizeof out); },
       "Invalid name: it holds a control character\n", 4},
      {"new dir not UTF-8", [&] { return explorer_new_dir_at(r, "d1", 1, "x\xffy"); }, "Invalid name: not UTF-8 text\n", 4},
      {"rename to an overlong '/'", [&] { return explorer_rename_entry_at(r, "d1/sub", "sub", "x\xc0\xafy", out, sizeof out); },
       "Invalid name: not UTF-8 text\n", 4},
      {"new file in Latin-1", [&] { return explorer_new_file_at(r, "d1", 1, "\xe9t\xe9", out, sizeof out); },
       "Invalid name: not UTF-8 text\n", 4},
  };
  put_file(root + "/" + deep + "/x.sud", "x");
  std::string before = listing(), held = buffered("c.sud");
  for (const Case& c : cases) {
    g_fake_windows.clear();
    EXPECT_EQ(c.run(), 0) << c.what;
    if (c.message) {
      EXPECT_TRUE(g_fake_windows.logged(c.message, c.style)) << c.what << ": " << g_fake_windows.log_text();
    }
    EXPECT_EQ(listing(), before) << c.what;
  }
  EXPECT_EQ(buffered("c.sud"), held);
  EXPECT_EQ(g_file_copy_kind, FILE_COPY_COPIED);
  // An empty buffer refuses a paste.
  explorer_reset_copy_buffer();
  EXPECT_EQ(explorer_paste_entry_at(r, "d1", 1, nullptr, out, sizeof out), 0);
  EXPECT_TRUE(g_fake_windows.logged("Paste: no index 40\n", 3));
  chmod((root + "/d1/ro.sud").c_str(), 0644);
}

}  // namespace
