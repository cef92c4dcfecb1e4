// Save, insert, delete, copy, cut and paste of puzzle-file entries, the limits of a file, the
// failure of any write, the remembered puzzles and the givens rows.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/candidate_model.h"
#include "engine/window_words.h"
#include "support/fake_window_ops.h"
#include "files/entry_ops.h"
#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "files/settings_block.h"
#include "temp_home.h"

namespace {

// Runs the puzzle-file operations on real files in a temporary home and checks the bytes left on
// disk together with the globals and log lines. A typical test writes a raw file with
// make_current, calls an operation, then reads the outcome back through titles, ids and case_num,
// which decode the bytes themselves instead of relying on the code under test. Copy fills a
// separate file that paste reads, so a paste needs a copy, or a hand-written copy file, before it.
// Two tests reuse these operations under stress, one with a turn held against forked processes and
// one with injected I/O faults. The last tests turn to the remembered puzzles and the givens rows,
// which live in globals.
class EntryOps : public TempHome {
 protected:
  void make_current(const Bytes& image) { write_bytes(current_file(), image); }
  // Written by copy_puzzle_entries, read by paste_puzzle_entries and removed by clear_copy_file;
  // it lies in the home, not in the puzzle folder.
  std::string copy_file() const { return at("__temp__.cbf"); }
  // Titles of the current file, in order.
  std::vector<std::string> titles() {
    Bytes f = read_bytes(current_file());
    std::vector<std::string> v;
    // The header takes 128 bytes and starts with the count; entries of 2000 bytes follow, with the
    // title at offset 36. The title of entry 1 is thus read at 128 + 2000 + 36 = 2164.
    for (u32 i = 0; i < peek32(f, 0); i++) v.push_back(peek_text(f, 128 + 2000 * i + 36, 92));
    return v;
  }
  std::vector<i64> ids() {
    Bytes f = read_bytes(current_file());
    std::vector<i64> v;
    // The id is the 64-bit value at offset 16 of an entry; numbered_entries hands them out from
    // 1000 upwards.
    for (u32 i = 0; i < peek32(f, 0); i++) v.push_back((i64)peek64(f, 128 + 2000 * i + 16));
    return v;
  }
  // The second header word is the zero-based index of the file's selected entry.
  int case_num() { return (int)peek32(read_bytes(current_file()), 4); }
  using Titles = std::vector<std::string>;
};

TEST_F(EntryOps, SaveOverAnEntryKeepsTheCountAndSaveAtTheCountAppends) {
  make_current(raw_puzzle_file(numbered_entries(3)));
  i64 kept = ids()[0];
  ASSERT_EQ(save_puzzle_entry(1, "Over"), 1);
  EXPECT_EQ(titles(), (Titles{"P0", "Over", "P2"}));
  EXPECT_EQ(case_num(), 1);
  EXPECT_EQ(g_puzzle_count, 3);
  EXPECT_EQ(ids()[0], kept);
  // The saved entry's id is also left in g_puzzle_id, so memory and file agree on which puzzle is
  // current.
  EXPECT_EQ(ids()[1], g_puzzle_id);
  // The count itself, a negative number and a number far past the end all mean append. The file
  // grows from 3 to 6 entries over the three rounds, and the case number follows the new last
  // entry: 3, 4, 5.
  for (int n : {3, -1, 57}) {
    ASSERT_EQ(save_puzzle_entry(n, "End"), 1) << n;
    EXPECT_EQ(titles().back(), "End");
    EXPECT_EQ(case_num(), (int)titles().size() - 1);
    EXPECT_EQ(g_puzzle_case, case_num());
  }
  EXPECT_EQ(titles().size(), 6u);
  EXPECT_STREQ(g_puzzle_title, "End");
}

TEST_F(EntryOps, InsertPutsTheEntryBeforeNAndNeverSetsTheUrlFlag) {
  make_current(raw_puzzle_file(numbered_entries(3), 2));
  strcpy(g_puzzle_url, "http://www.example.com/1");
  // The result is the new entry's index plus one, which leaves 0 free for failure.
  ASSERT_EQ(insert_puzzle_entry(1, "New"), 2);
  EXPECT_EQ(titles(), (Titles{"P0", "New", "P1", "P2"}));
  Bytes f = read_bytes(current_file());
  // Entry 1 starts at 128 + 2000 = 2128 and its flag word lies 4 bytes in. Bit 0x2 is the URL
  // flag: it stays clear here although the URL text itself is stored at offset 1129.
  EXPECT_EQ(peek32(f, 2128 + 4), 0x1u);
  EXPECT_EQ(peek_text(f, 2128 + 1129, 100), "http://www.example.com/1");
  EXPECT_EQ(case_num(), 1);
  // An index past the end is brought back to the count, so 99 in a file of four puts the entry at
  // index 4 and returns 5. A negative index is refused, unlike in a save, where it means append.
  EXPECT_EQ(insert_puzzle_entry(99, "Last"), 5);
  EXPECT_EQ(titles().back(), "Last");
  EXPECT_EQ(insert_puzzle_entry(-1, "Never"), 0);
  EXPECT_TRUE(g_fake_windows.logged("Bad index entry\n", 3));
  EXPECT_EQ(titles().size(), 5u);

  // Saved with a URL that passes the test: the flag is set.
  ASSERT_EQ(save_puzzle_entry(0, "Saved"), 1);
  EXPECT_EQ(peek32(read_bytes(current_file()), 128 + 4), 0x3u);
}

TEST_F(EntryOps, FullFileRefusesOneMoreAndTakesTheLastOne) {
  auto entries = numbered_entries(1999);
  make_current(raw_puzzle_file(entries));
  // A copy file with one entry makes the later paste add exactly one, as the save and the insert
  // do.
  u16 one = 0;
  ASSERT_EQ(copy_puzzle_entries(&one, 1), 1);
  Bytes at_1999 = read_bytes(current_file());

  struct Op {
    const char* what;
    std::function<int()> run;
  } ops[] = {{"save", [] { return save_puzzle_entry(-1, "x"); }},
             {"insert", [] { return insert_puzzle_entry(5, "x"); }},
             {"paste", [] { return paste_puzzle_entries(5); }}};
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    // The previous operation left 2000 entries, so each one starts again from the file with room
    // for a single entry.
    make_current(at_1999);
    EXPECT_GT(op.run(), 0);
    EXPECT_EQ(peek32(read_bytes(current_file()), 0), 2000u);
    Bytes at_2000 = read_bytes(current_file());
    g_fake_windows.clear();
    // The same call now meets a full file: it must return 0 and leave the bytes alone.
    EXPECT_EQ(op.run(), 0);
    EXPECT_TRUE(g_fake_windows.logged("File limit: 2000 puzzles\n", 4));
    EXPECT_EQ(read_bytes(current_file()), at_2000);
  }
  // Saving over an entry of a full file is no new entry.
  EXPECT_EQ(save_puzzle_entry(1999, "over"), 1);
  EXPECT_EQ(read_puzzle_index(), 2000);
  EXPECT_STREQ(g_puzzle_titles[1999], "over");
}

TEST_F(EntryOps, DeleteResetsTheCaseNumberOnlyWhenItsEntryGoes) {
  struct Case {
    int case_num, deleted, expected_case;
  } cases[] = {{2, 2, 0}, {2, 0, 2}, {2, 4, 2}, {4, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    make_current(raw_puzzle_file(numbered_entries(5), c.case_num));
    // The global starts equal to the file's number, so the checks below show that both are reset,
    // or kept, together.
    g_puzzle_case = c.case_num;
    ASSERT_EQ(delete_puzzle_entry(c.deleted), 1);
    EXPECT_EQ(titles().size(), 4u);
    EXPECT_EQ(case_num(), c.expected_case);
    EXPECT_EQ(g_puzzle_case, c.expected_case);
  }
  EXPECT_EQ(titles(), (Titles{"P0", "P1", "P2", "P3"}));
  Bytes before = read_bytes(current_file());
  // Four entries are left, so index 4 is the first one past the end.
  EXPECT_EQ(delete_puzzle_entry(4), 0);
  EXPECT_EQ(delete_puzzle_entry(-1), 0);
  EXPECT_EQ(read_bytes(current_file()), before);
}

TEST_F(EntryOps, CutOfEntriesTwoAndFiveOfSix) {
  make_current(raw_puzzle_file(numbered_entries(6)));
  const u16 list[] = {5, 2};
  ASSERT_EQ(copy_puzzle_entries(list, 2), 1);
  // The third argument is an index to follow through the cut. Of the cut entries 2 and 5 only 2
  // lies before index 4, so that entry ends up at 3. The file's case number becomes the lowest cut
  // index, 2.
  EXPECT_EQ(cut_puzzle_entries(list, 2, 4), 3);
  EXPECT_EQ(titles(), (Titles{"P0", "P1", "P3", "P4"}));
  EXPECT_EQ(case_num(), 2);
  EXPECT_EQ(g_puzzle_case, 2);

  struct Case {
    std::vector<u16> list;
    int tracked, result, case_num;
    Titles left;
  } cases[] = {{{1}, 1, -1, 1, {"P0", "P2", "P3"}},
               {{3, 3}, 0, 0, 2, {"P0", "P1", "P2"}},   // the lowest cut past the end: count - 1
               {{0, 1, 2, 3}, 2, -1, 0, {}},
               {{0}, 7, -1, 0, {"P1", "P2", "P3"}}};
  for (const Case& c : cases) {
    make_current(raw_puzzle_file(numbered_entries(4)));
    EXPECT_EQ(cut_puzzle_entries(c.list.data(), (int)c.list.size(), c.tracked), c.result);
    EXPECT_EQ(titles(), c.left);
    EXPECT_EQ(case_num(), c.case_num);
  }
  make_current(raw_puzzle_file(numbered_entries(4)));
  Bytes before = read_bytes(current_file());
  // Index 4 is past the end of four entries. The whole cut is refused, the valid index 1 included,
  // and -2 keeps this failure apart from the -1 of a successful cut.
  const u16 beyond[] = {1, 4};
  EXPECT_EQ(cut_puzzle_entries(beyond, 2, 0), -2);
  EXPECT_TRUE(g_fake_windows.logged("Cut beyond end of file\n", 3));
  EXPECT_EQ(read_bytes(current_file()), before);
}

TEST_F(EntryOps, CopyTakesEachListedEntryOnceInFileOrder) {
  make_current(raw_puzzle_file(numbered_entries(5), 3));
  const u16 list[] = {4, 1, 4};
  ASSERT_EQ(copy_puzzle_entries(list, 3), 1);
  Bytes c = read_bytes(copy_file());
  // Three listed indices with one duplicate give two entries, 128 + 2 * 2000 = 4128 bytes.
  ASSERT_EQ(c.size(), 128u + 2 * 2000u);
  EXPECT_EQ(peek32(c, 0), 2u);
  // The copy's header carries over the source file's case number, even though index 3 does not
  // exist among two entries.
  EXPECT_EQ(peek32(c, 4), 3u);
  EXPECT_EQ(peek_text(c, 128 + 36, 92), "P1");
  EXPECT_EQ(peek_text(c, 2128 + 36, 92), "P4");
  EXPECT_EQ(copy_puzzle_entries(list, 0), 0);
  const u16 beyond[] = {5};
  EXPECT_EQ(copy_puzzle_entries(beyond, 1), 0);
  EXPECT_TRUE(g_fake_windows.logged("Cut beyond end of file4\n", 3));
  // The refused copies have left the earlier copy file untouched, so it can still be pasted.
  EXPECT_EQ(read_bytes(copy_file()), c);
  clear_copy_file();
  EXPECT_FALSE(file_present(copy_file()));
  clear_copy_file();  // a missing copy file is no error
}

TEST_F(EntryOps, PastedEntriesGetNewIdsAndTheOthersKeepTheirs) {
  make_current(raw_puzzle_file(numbered_entries(4)));
  const u16 all[] = {0, 1, 2, 3};
  ASSERT_EQ(copy_puzzle_entries(all, 4), 1);
  // The result is the number of entries pasted. They go in before index 2, so the originals at 2
  // and 3 move to 6 and 7 and the case number points at the first pasted one.
  ASSERT_EQ(paste_puzzle_entries(2), 4);
  EXPECT_EQ(titles(), (Titles{"P0", "P1", "P0", "P1", "P2", "P3", "P2", "P3"}));
  std::vector<i64> v = ids();
  // Eight different ids: a pasted entry must not share one with its original in the same file,
  // since the remembered puzzles are found again by id.
  EXPECT_EQ(std::set<i64>(v.begin(), v.end()).size(), 8u);
  EXPECT_EQ(v[0], 1000);
  EXPECT_EQ(v[1], 1001);
  EXPECT_EQ(v[6], 1002);
  EXPECT_EQ(v[7], 1003);
  EXPECT_EQ(case_num(), 2);
  EXPECT_EQ(paste_puzzle_entries(100), 4);  // past the end: appended
  // Eight entries were there before, so the first appended one has index 8.
  EXPECT_EQ(case_num(), 8);
  EXPECT_EQ(paste_puzzle_entries(-1), 0);
  clear_copy_file();
  Bytes before = read_bytes(current_file());
  EXPECT_EQ(paste_puzzle_entries(0), 0);
  EXPECT_TRUE(g_fake_windows.logged("Can't open copy file5\n", 3));
  EXPECT_EQ(read_bytes(current_file()), before);
}

// True once process pid has the folder's turn file open: it is inside a save there, waiting for
// the turn. The test's own descriptors must be closed in pid before this looks, or they would be
// taken for its wait. Looks for a time only a hung process reaches.
bool waits_for_turn(pid_t pid, const std::string& folder) {
  const std::string turn = folder + "/" + TURN_FILE_NAME;
  // At a millisecond of sleep a round this is at least 20 seconds before giving up.
  for (int round = 0; round < 20000; round++) {
    // The process may end, or close a descriptor, while its list is being read. With an error code
    // the lookup then yields nothing instead of throwing, and the next round tries again.
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
      if (std::filesystem::read_symlink(fd.path(), ignored).string() == turn) return true;
    }
    usleep(1000);
  }
  return false;
}

// Every rewrite of the current file that waits for another save's turn copies the file that save
// committed, so nothing it committed is lost: each operation (two appends at once too) runs in
// a process of its own while the test holds the turn and replaces the file.
TEST_F(EntryOps, EveryRewriteReadsTheFileThatTheSaveItWaitedForCommitted) {
  // Seven Q titles against the six P titles on disk at the start: an operation that read the file
  // before its turn came would leave P titles behind and fail the comparison.
  std::vector<RawEntry> committed = numbered_entries(7);
  for (size_t i = 0; i < committed.size(); i++) committed[i].title = 'Q' + std::to_string(i);
  const Titles q = {"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6"};
  std::string file = current_file();
  // Static storage lets the lambdas use the buffers without capturing them; after the fork each
  // process writes to its own copy.
  static char title[8], url[PUZZLE_URL_LEN];
  const struct {
    const char* what;
    std::vector<std::function<void()>> ops;   // each in a process of its own, at once
    Titles expected;                          // two appends: in either order
  } cases[] = {
      {"save over", {[] { save_puzzle_entry(2, "s"); }}, {"Q0", "Q1", "s", "Q3", "Q4", "Q5", "Q6"}},
      {"two appends",
       {[] { save_puzzle_entry(-1, "A"); }, [] { save_puzzle_entry(-1, "B"); }},
       {"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "A", "B"}},
      {"insert", {[] { insert_puzzle_entry(3, "i"); }}, {"Q0", "Q1", "Q2", "i", "Q3", "Q4", "Q5", "Q6"}},
      {"delete", {[] { delete_puzzle_entry(1); }}, {"Q0", "Q2", "Q3", "Q4", "Q5", "Q6"}},
      {"cut", {[] { const u16 l[] = {1, 4}; cut_puzzle_entries(l, 2, 0); }}, {"Q0", "Q2", "Q3", "Q5", "Q6"}},
      {"paste", {[] { paste_puzzle_entries(2); }}, {"Q0", "Q1", "P0", "P1", "Q2", "Q3", "Q4", "Q5", "Q6"}},
      {"title",
       {[file] { strcpy(title, "t"); set_entry_title(title, file.c_str(), 2); }},
       {"Q0", "Q1", "t", "Q3", "Q4", "Q5", "Q6"}},
      {"url", {[file] { strcpy(url, "http://a.b/c"); access_entry_url(url, file.c_str(), 2, 1); }}, q},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    make_current(raw_puzzle_file(numbered_entries(6)));
    // The paste case takes P0 and P1 from here, which stand out among the Q titles.
    write_bytes(copy_file(), raw_puzzle_file(numbered_entries(2)));
    Rewrite held;
    ASSERT_TRUE(rewrite_begin(&held, file.c_str()));
    const Bytes replaced = raw_puzzle_file(committed);
    // The replacement goes into the pending rewrite; the current file keeps its six entries until
    // the commit.
    ASSERT_TRUE(write_all(held.fd, replaced.data(), (long)replaced.size()));
    std::vector<pid_t> pids;
    for (const auto& op : c.ops) {
      // The child reports through this pipe that it has closed the descriptors inherited from the
      // test.
      int closed[2];
      ASSERT_EQ(pipe(closed), 0);
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(held.fd);   // another program: the test's turn is not its own
        close(held.lock_fd);
        close(closed[0]);
        (void)!write(closed[1], "c", 1);
        close(closed[1]);
        // On a machine so busy that the test commits later than the turn's wait, the operation
        // is refused with nothing changed; it is made again, as its user would.
        for (int tries = 0; tries < 5; tries++) {
          // The log is cleared for each try, so the search below sees only the refusal of the
          // latest one.
          g_fake_windows.clear();
          op();
          if (g_fake_windows.log_text().find("still under way") == std::string::npos) break;
        }
        // Leaves at once, without the exit handlers and the buffered output that the child
        // inherited from the test program.
        _exit(0);
      }
      // With the parent's write end closed, a child that dies early makes the read return 0
      // instead of blocking for good.
      close(closed[1]);
      char byte = 0;
      EXPECT_EQ(read(closed[0], &byte, 1), 1);   // from here on, only the child's own files are open
      close(closed[0]);
      pids.push_back(pid);
    }
    // The commit must come after the children have started to wait. One that began later would
    // simply read the new file, and the test would prove nothing.
    for (pid_t pid : pids) EXPECT_TRUE(waits_for_turn(pid, at("puzzle")));
    ASSERT_TRUE(rewrite_commit(&held));
    for (pid_t pid : pids) EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
    Titles now = titles();
    // Either append may win the turn, so the last two titles are sorted before comparing; the
    // seven in front must already be in order.
    if (c.ops.size() == 2 && now.size() == 9) std::sort(now.begin() + 7, now.end());
    EXPECT_EQ(now, c.expected);
    // A URL change shows in no title, so the stored text of entry 2 is checked as well.
    if (std::string(c.what) == "url") {
      EXPECT_EQ(peek_text(read_bytes(file), entry_offset(2) + ENTRY_BLOCK_AT + BLOCK_URL_AT, 12), "http://a.b/c");
    }
  }
}

// A failure at each write, at the fsync or at the rename of every operation leaves the file it
// changes byte for byte as it was, returns the failure value and logs an error line.
TEST_F(EntryOps, AnyFailedWriteLeavesTheFileAsItWas) {
  struct Op {
    const char* what;
    std::function<int()> run;
    // What run returns when the write fails. The title and URL lambdas return a fixed 0, so for
    // them the file and the log carry the check.
    int failure;
    std::string target;
  };
  std::string file = current_file(), copy = copy_file(), backup = at("puzzle.bak");
  static char title[8];
  static char url[PUZZLE_URL_LEN];
  const Op ops[] = {
      {"save over", [] { return save_puzzle_entry(2, "s"); }, 0, file},
      {"save append", [] { return save_puzzle_entry(-1, "s"); }, 0, file},
      {"insert", [] { return insert_puzzle_entry(3, "i"); }, 0, file},
      {"delete", [] { return delete_puzzle_entry(1); }, 0, file},
      {"cut", [] { const u16 l[] = {1, 4}; return cut_puzzle_entries(l, 2, 5); }, -2, file},
      {"paste", [] { return paste_puzzle_entries(2); }, 0, file},
      {"copy", [] { const u16 l[] = {0, 5}; return copy_puzzle_entries(l, 2); }, 0, copy},
      {"title", [file] { strcpy(title, "t"); set_entry_title(title, file.c_str(), 2); return 0; }, 0, file},
      {"url", [file] { strcpy(url, "http://a.b/c"); access_entry_url(url, file.c_str(), 2, 1); return 0; }, 0, file},
      {"backup", [] { save_puzzle_backup(); return g_orgi_slot.valid; }, 0, backup},
  };
  const Bytes original = raw_puzzle_file(numbered_entries(6), 3);
  const Bytes copied = raw_puzzle_file(numbered_entries(2));
  // A filler that a real backup would differ from, so a partly or wholly written one is noticed.
  const Bytes old_backup(1762, 0x5A);
  auto reset_files = [&] {
    write_bytes(file, original);
    write_bytes(copy, copied);
    write_bytes(backup, old_backup);
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.what);
    reset_files();
    // A first run without faults counts the operation's writes, which sets how many failure points
    // the loop below has to visit.
    g_io_faults = IoFaults{};
    op.run();
    int writes = g_io_faults.writes;
    ASSERT_GT(writes, 0);
    // Makes sure the operation really changes its target; otherwise finding it unchanged after a
    // failure would mean nothing.
    ASSERT_NE(read_bytes(op.target), op.target == file ? original : op.target == copy ? copied : old_backup);
    const Bytes before = op.target == file ? original : op.target == copy ? copied : old_backup;
    // With three writes, for example, k = 1 to 3 fails that write, 4 fails the fsync and 5 the
    // rename.
    for (int k = 1; k <= writes + 2; k++) {
      SCOPED_TRACE(k);
      reset_files();
      g_io_faults = IoFaults{};
      if (k <= writes) g_io_faults.write_fail_at = k;
      else if (k == writes + 1) g_io_faults.fail_fsync = 1;
      else g_io_faults.fail_rename = 1;
      g_fake_windows.clear();
      // Set to match the file, so a failed operation that had already updated them would be
      // caught.
      g_puzzle_count = 6;
      g_puzzle_case = 3;
      int result = op.run();
      // Faults are switched off before the checks, which use the file layer themselves.
      g_io_faults = IoFaults{};
      EXPECT_EQ(result, op.failure);
      EXPECT_EQ(g_puzzle_count, 6);
      EXPECT_EQ(g_puzzle_case, 3);
      EXPECT_GE(error_lines(), 1);
      EXPECT_EQ(read_bytes(op.target), before);
      // For the copy and the backup the target is another file, and the current one must survive
      // their failure too.
      EXPECT_EQ(read_bytes(file), original);
      // The temporary file sits beside its target, in the puzzle folder or in the home, and a
      // failed rewrite has to remove it from either.
      EXPECT_FALSE(file_present(at("puzzle/___temp.tmp")));
      EXPECT_FALSE(file_present(at("___temp.tmp")));
    }
  }
}

TEST_F(EntryOps, BackupRemembersThePuzzleAndFindsItAgain) {
  make_current(raw_puzzle_file(numbered_entries(4)));
  g_puzzle_num = 2;
  g_list_sel = 2;
  // Entry 2 of the numbered file has id 1002, so number and id agree when the backup is taken.
  g_puzzle_id = 1002;
  save_puzzle_backup();
  ASSERT_TRUE(g_orgi_slot.valid);

  // Still where it was.
  g_puzzle_num = 0;
  // 14 means that the puzzle was found and selected again, 13 further down that it could not be,
  // and 0 that nothing was remembered.
  EXPECT_EQ(haveorgiload(), 14);
  EXPECT_EQ(g_puzzle_num, 2);
  EXPECT_FALSE(g_orgi_slot.valid);  // used once
  EXPECT_EQ(haveorgiload(), 0);
  EXPECT_TRUE(g_fake_windows.logged("haveorgiload(0)\n", 4));

  // Moved: found again by its id.
  save_puzzle_backup();
  // With entry 0 gone, id 1002 sits at index 1, and both the puzzle number and the list selection
  // must follow it there.
  ASSERT_EQ(delete_puzzle_entry(0), 1);
  EXPECT_EQ(haveorgiload(), 14);
  EXPECT_EQ(g_puzzle_num, 1);
  EXPECT_EQ(g_list_sel, 1);
  EXPECT_TRUE(g_fake_windows.logged("Puzzle number reassigned\n", 1));

  // Its file deleted: back to the default file, in the buffer only.
  save_puzzle_backup();
  strcpy(g_puzzle_file, "elsewhere.sud");
  std::filesystem::remove(current_file());
  EXPECT_EQ(haveorgiload(), 13);
  EXPECT_TRUE(g_fake_windows.logged("Puzzle file is morvan.sud\n", 1));
  EXPECT_STREQ(g_puzzle_file, "morvan.sud");
  EXPECT_EQ(std::string(g_puzzle_dir), at("puzzle"));
  EXPECT_EQ(g_puzzle_num, -1);
  EXPECT_EQ(g_list_sel, 0);
}

TEST_F(EntryOps, LastPuzzleIsRememberedWithItsFile) {
  make_current(raw_puzzle_file(numbered_entries(3)));
  remember_last_puzzle(0);
  EXPECT_TRUE(g_fake_windows.logged("Save last:can't do that\n", 3));
  EXPECT_EQ(havelastload(), 0);

  g_puzzle_num = 1;
  g_list_sel = 1;
  g_puzzle_id = 1001;
  remember_last_puzzle(1);
  EXPECT_EQ(g_fake_windows.count("set_frame_title"), 1);
  EXPECT_TRUE(is_last_puzzle_file());
  strcpy(g_puzzle_file, "other.sud");
  EXPECT_FALSE(is_last_puzzle_file());
  strcpy(g_puzzle_dir, (home + "/./puzzle").c_str());  // the same file by another path
  strcpy(g_puzzle_file, "morvan.sud");
  EXPECT_TRUE(is_last_puzzle_file());

  // The id is still 1001 while the number says 2. The slot therefore holds a pair that does not
  // match, and the lookup must trust the id.
  g_puzzle_num = 2;
  remember_last_puzzle(0);
  EXPECT_EQ(g_last_slot.num, 2);
  EXPECT_EQ(havelastload(), 14);  // entry 2 has another id: found again by the id
  EXPECT_EQ(g_puzzle_num, 1);
  // Unlike the backup slot, this one survives a successful load; it is dropped once its id is no
  // longer in the file.
  EXPECT_TRUE(g_last_slot.valid);
  ASSERT_EQ(delete_puzzle_entry(1), 1);
  EXPECT_EQ(havelastload(), 13);
  EXPECT_EQ(g_puzzle_num, -1);
  EXPECT_FALSE(g_last_slot.valid);
}

TEST_F(EntryOps, SlotsHoldTheLongestPaths) {
  // One character less than each buffer, so the text and its terminator fill it exactly and a
  // shorter slot field would cut the path.
  std::string dir(PUZZLE_DIR_LEN - 1, 'd');
  std::string name(PUZZLE_FILE_LEN - 1, 'f');
  strcpy(g_puzzle_dir, dir.c_str());
  strcpy(g_puzzle_file, name.c_str());
  g_puzzle_num = 0;
  remember_last_puzzle(1);
  EXPECT_EQ(std::string(g_last_slot.dir), dir);
  EXPECT_EQ(std::string(g_last_slot.file), name);
}

TEST_F(EntryOps, GivensRowsEncodeThePlacedDigits) {
  memset(g_can_state, CAN_OPEN, sizeof g_can_state);
  auto place = [](int r, int c, int digit) {
    // A placed digit is marked true on its own candidate and clears the other eight of the cell.
    for (int d = 0; d < 9; d++) g_can_state[can_index(r, c, d)] = d == digit - 1 ? CAN_TRUE : 0;
  };
  place(0, 0, 1);
  place(0, 8, 9);
  place(4, 3, 5);
  store_givens_rows();
  // A row is kept as a decimal number in which column c weighs 10 to the power c: 1 in column 0
  // and 9 in column 8 give 1 + 900000000. In row 4, digit 5 in column 3 gives 5000, and a row
  // without placed digits gives 0.
  EXPECT_EQ(g_givens_rows[0], 900000001u);
  EXPECT_EQ(g_givens_rows[4], 5000u);
  EXPECT_EQ(g_givens_rows[1], 0u);

  g_can_state[can_index(4, 3, 4)] = CAN_OPEN;  // a given no longer placed
  char text[82];
  // The text comes from the stored rows, so the 5 still appears; the result 1 tells that a given
  // is not placed on the grid at the moment. Columns run left to right here, the reverse of how
  // the stored number reads.
  EXPECT_EQ(format_givens_rows(text), 1);
  EXPECT_EQ(std::string(text).substr(0, 9), "100000009");
  EXPECT_EQ(text[4 * 9 + 3], '5');

  // Restoring places the givens again and clears their cells' other candidates, while a cell
  // without a given keeps its open ones. After that the rows and the grid agree and the result is
  // 0.
  restore_givens_rows();
  EXPECT_EQ(g_can_state[can_index(4, 3, 4)], CAN_TRUE);
  EXPECT_EQ(g_can_state[can_index(4, 3, 0)], 0);
  EXPECT_EQ(g_can_state[can_index(1, 1, 6)], CAN_OPEN);
  EXPECT_EQ(format_givens_rows(text), 0);
}

}  // namespace
