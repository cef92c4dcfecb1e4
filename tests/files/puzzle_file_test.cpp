// The puzzle file format: writing an entry at its offsets, reading the index, loading in the
// three modes, the load fixes, new and default files, title and URL edits, and damaged files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/node_search.h"
#include "engine/window_words.h"
#include "support/fake_window_ops.h"
#include "files/entry_ops.h"
#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "files/settings_block.h"
#include "render/logic_diagram.h"
#include "render/pixel_buffers.h"
#include "support/temp_name_states.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

class PuzzleFile : public TempHome {
 protected:
  void make_current(const Bytes& image) { write_bytes(current_file(), image); }
  void grid_pattern(int seed) {
    for (int i = 0; i < NCANDS; i++) g_can_state[i] = (u8)((i * 7 + seed) % 5 == 0 ? 1 : (i % 3 ? 2 : 0x42));
  }
  char title[PUZZLE_TITLE_LEN] = "";
};

TEST_F(PuzzleFile, SavedEntryLiesAtItsOffsets) {
  make_current(raw_puzzle_file({}));
  grid_pattern(3);
  strcpy(g_puzzle_url, "http://www.example.com/p?1");
  g_view_flags = 5;
  ASSERT_EQ(save_puzzle_entry(-1, "First puzzle"), 1);
  Bytes f = read_bytes(current_file());
  ASSERT_EQ(f.size(), 128u + 2000u);
  EXPECT_EQ(peek32(f, 0), 1u);  // count
  EXPECT_EQ(peek32(f, 8), 1u);  // file version
  EXPECT_EQ(peek32(f, 128 + 0), 99998u);
  EXPECT_EQ(peek32(f, 128 + 4), 0x3u);  // id and URL
  EXPECT_EQ(peek32(f, 128 + 8), 63u);
  EXPECT_EQ((i64)peek64(f, 128 + 16), g_puzzle_id);
  EXPECT_EQ(g_puzzle_id, (i64)(i32)(u32)g_puzzle_id);  // a sign-extended 32-bit id
  EXPECT_EQ(peek_text(f, 128 + 36, 92), "First puzzle");
  EXPECT_EQ(memcmp(&f[128 + 128], g_can_state, NCANDS), 0);
  EXPECT_EQ(peek32(f, 128 + 857 + 28), 5u);
  EXPECT_EQ(peek_text(f, 128 + 1129, 100), "http://www.example.com/p?1");
  EXPECT_EQ(g_puzzle_version, 1);
  EXPECT_TRUE(g_fake_windows.logged("Save 146 clues, 583 cand.\n", 0));
}

TEST_F(PuzzleFile, EntrySavedAndLoadedGivesTheSameGridTitleUrlAndBlock) {
  make_current(raw_puzzle_file(numbered_entries(2)));
  grid_pattern(1);
  g_view_flags = 1;
  g_zoom = 0.5f;
  g_vset_mode = 2;
  g_logic_mode = LM_SET_EDIT | LM_LINK_BARS_ELIMS;
  g_display_flags = 0x2000000 | 0x200 | 0x100000;
  g_carried_e[0] = 1;
  g_chaos_params.start_set = 5;
  g_chaos_params.end_set = 9;
  g_cur_path = 4;
  strcpy(g_puzzle_url, "http://example.org/x.html");
  for (int i = 0; i < 64; i++) g_block_reserve[i] = (u8)i;
  char long_title[120];
  memset(long_title, 't', sizeof long_title - 1);
  long_title[sizeof long_title - 1] = 0;
  ASSERT_EQ(save_puzzle_entry(1, long_title), 1);
  EXPECT_EQ(strlen(g_puzzle_title), 91u);
  Bytes grid(g_can_state, g_can_state + NCANDS);
  Bytes block(SETTINGS_BLOCK_SIZE);
  encode_settings_block(block.data());
  i64 id = g_puzzle_id;

  grid_pattern(2);
  g_zoom = 1.0f;
  g_cur_path = 0;
  g_puzzle_url[0] = 0;
  memset(g_block_reserve, 0, sizeof g_block_reserve);
  g_puzzle_id = 0;
  ASSERT_EQ(load_puzzle_entry(1, title, 1), 1);
  EXPECT_EQ(Bytes(g_can_state, g_can_state + NCANDS), grid);
  EXPECT_EQ(std::string(title), std::string(91, 't'));
  EXPECT_STREQ(g_puzzle_url, "http://example.org/x.html");
  EXPECT_EQ(g_puzzle_id, id);
  EXPECT_EQ(g_puzzle_version, 1);
  EXPECT_EQ(g_keep_logic, 1);
  Bytes loaded(SETTINGS_BLOCK_SIZE);
  encode_settings_block(loaded.data());
  EXPECT_EQ(loaded, block);
  EXPECT_EQ(peek32(read_bytes(current_file()), 4), 1u);  // case_num follows the load
}

TEST_F(PuzzleFile, IndexListsTitlesUrlFlagsAndInvalidEntries) {
  auto entries = numbered_entries(3);
  entries[1].marker = 12345;
  entries[2].flags = 0x3;
  make_current(raw_puzzle_file(entries, 2));
  EXPECT_EQ(read_puzzle_index(), 3);
  EXPECT_EQ(g_puzzle_count, 3);
  EXPECT_EQ(g_puzzle_case, 2);
  EXPECT_EQ(g_file_version, 1);
  EXPECT_STREQ(g_puzzle_titles[0], "P0");
  EXPECT_STREQ(g_puzzle_titles[1], " <no puzzle> ");
  EXPECT_STREQ(g_puzzle_titles[2], "P2");
  EXPECT_STREQ(g_puzzle_titles[3], "");
  EXPECT_EQ(g_puzzle_urlflag[2], 1);
  EXPECT_EQ(g_puzzle_urlflag[0], 0);
  EXPECT_EQ(load_puzzle_entry(1, title, 1), 0);
  EXPECT_TRUE(g_fake_windows.logged("Invalid file entry\n", 3));
}

TEST_F(PuzzleFile, CaseNumOutsideTheFileIsShownAsTheCount) {
  struct Case {
    int case_num;
    int shown;
    bool fixed;
  } cases[] = {{-1, 3, true}, {4, 3, true}, {3, 3, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.case_num);
    Bytes image = raw_puzzle_file(numbered_entries(3), c.case_num);
    make_current(image);
    g_fake_windows.clear();
    EXPECT_EQ(read_puzzle_index(), 3);
    EXPECT_EQ(g_puzzle_case, c.shown);
    EXPECT_EQ(g_fake_windows.logged("fix case_num\n", 0), c.fixed);
    EXPECT_EQ(read_bytes(current_file()), image);
  }
}

TEST_F(PuzzleFile, OldWrongVersionIsReportedAndReadAnyway) {
  Bytes image = raw_puzzle_file(numbered_entries(1));
  poke32(image, 8, 7);
  make_current(image);
  EXPECT_EQ(read_puzzle_index(), 1);
  EXPECT_EQ(g_file_version, 7);
  EXPECT_TRUE(g_fake_windows.logged("Old or wrong file version.", 3));
}

TEST_F(PuzzleFile, PartialBlockRestoresOnlyWorkingSetsAndCellColoursInSetEditMode) {
  auto entries = numbered_entries(1);
  Bytes image = raw_puzzle_file(entries);
  poke32(image, 128 + 857 + 28, 2);           // view flags 2
  poke32(image, 128 + 857 + 252, 9);          // a current path that must not be taken
  image[128 + 857 + 78] = 0x0f;               // working truths
  image[128 + 857 + 159 + 4] = 7;             // a cell colour
  make_current(image);
  g_logic_mode = LM_CAND_EDIT | LM_COVER_VIEW | LM_AUTO_LINKS;
  g_cur_path = 3;
  ASSERT_EQ(load_puzzle_entry(0, title, 1), 1);
  EXPECT_EQ(g_work_truths.w[0], 0x0f);
  EXPECT_EQ(g_cell_colour[4], 7);
  EXPECT_EQ(g_cur_path, 3);
  EXPECT_EQ(g_logic_mode & (LM_SET_EDIT | LM_CAND_EDIT | LM_COVER_VIEW), LM_SET_EDIT);
  EXPECT_TRUE(g_logic_mode & LM_AUTO_LINKS);
}

TEST_F(PuzzleFile, LoadFlagsALogicThatTheEntryCarried) {
  // Entry 0 carries truths in a full block, entry 1 in a partial block, entry 2 none.
  Bytes image = raw_puzzle_file(numbered_entries(3));
  for (int e = 0; e < 3; e++) poke32(image, 128 + e * 2000 + 857 + 28, e == 1 ? 0 : 4);
  image[128 + 857 + 78] = 0x0f;
  image[128 + 2000 + 857 + 78] = 0x30;
  make_current(image);
  struct Case {
    int entry, mode, flagged;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    g_work_truths = SetBitset{};
    g_logic_loaded = 5;
    ASSERT_EQ(load_puzzle_entry(c.entry, title, c.mode), 1);
    EXPECT_EQ(g_logic_loaded, c.flagged) << c.entry << " mode " << c.mode;
  }
  // A refused load leaves the flag as it was.
  g_logic_loaded = 0;
  EXPECT_EQ(load_puzzle_entry(7, title, 1), 0);
  EXPECT_EQ(g_logic_loaded, 0);
  // The backup carries the working truths too.
  g_work_truths = SetBitset{};
  g_work_truths.w[3] = 0x100;
  save_puzzle_backup();
  g_work_truths = SetBitset{};
  ASSERT_EQ(load_puzzle_entry(0, title, 3), 1);
  EXPECT_EQ(g_logic_loaded, 1);
}

// Where the current file lies: the file itself, or a link to it. make puts the file's bytes where
// they belong and returns the path of the file that holds them.
struct FileSite {
  const char* what;
  std::string (*make)(const std::string& current, const Bytes& image);
};

std::string file_elsewhere(const std::string& current, const Bytes& image) {
  const fs::path elsewhere = fs::path(current).parent_path().parent_path() / "elsewhere";
  fs::create_directories(elsewhere);
  write_bytes((elsewhere / "real.sud").string(), image);
  return (elsewhere / "real.sud").string();
}

const FileSite FILE_SITES[] = {
    {"the file itself",
     [](const std::string& current, const Bytes& image) {
       write_bytes(current, image);
       return current;
     }},
    {"a link to a file in another folder",
     [](const std::string& current, const Bytes& image) {
       std::string real = file_elsewhere(current, image);
       fs::create_symlink(real, current);
       return real;
     }},
    {"a relative link to a file in another folder",
     [](const std::string& current, const Bytes& image) {
       std::string real = file_elsewhere(current, image);
       fs::create_symlink("../elsewhere/real.sud", current);
       return real;
     }},
    {"a link to a file in its own folder",
     [](const std::string& current, const Bytes& image) {
       const std::string real = fs::path(current).replace_filename("real.sud").string();
       write_bytes(real, image);
       fs::create_symlink("real.sud", current);
       return real;
     }},
    {"a link to a link",
     [](const std::string& current, const Bytes& image) {
       std::string real = file_elsewhere(current, image);
       const std::string middle = fs::path(real).replace_filename("middle.sud").string();
       fs::create_symlink("real.sud", middle);
       fs::create_symlink(middle, current);
       return real;
     }},
};

// What lies at the current file's name, its folder's save files and the other folder's.
std::string describe_site(const std::string& current) {
  const fs::path puzzle = fs::path(current).parent_path(), elsewhere = puzzle.parent_path() / "elsewhere";
  std::string text = describe_path(current).rfind("link", 0) == 0 ? describe_path(current) : "a file";
  for (const fs::path& folder : {puzzle, elsewhere})
    for (const char* name : {TEMP_FILE_NAME, TURN_FILE_NAME})
      if (fs::exists(fs::symlink_status(folder / name))) text += std::string(", ") + (folder / name).string();
  return text;
}

// An entry without an id gets one on its first load: the id, its flag and the case number are
// stored into the file that holds the entry, through any link to it, which stays the link it was;
// nothing else of the file changes, and the URL flag is kept. The next load keeps the id.
TEST_F(PuzzleFile, EntryWithoutIdGetsOneOnItsFirstLoadAndKeepsItsUrlFlag) {
  const std::string current = current_file();
  for (const FileSite& site : FILE_SITES) {
    for (int n : {0, 3}) {
      SCOPED_TRACE(std::string(site.what) + ", entry " + std::to_string(n));
      std::vector<RawEntry> entries = numbered_entries(6);
      entries[n].flags = 0x2;
      entries[n].id = 0;
      std::error_code ignored;
      fs::remove(current, ignored);
      fs::remove_all(at("elsewhere"), ignored);
      const std::string real = site.make(current, raw_puzzle_file(entries, 5));
      const std::string before = describe_site(current);
      g_fake_windows.clear();
      ASSERT_EQ(load_puzzle_entry(n, title, 1), 1);
      EXPECT_EQ(g_fake_windows.log_text().find("Puzzle id"), std::string::npos) << g_fake_windows.log_text();
      EXPECT_NE(g_puzzle_id, 0);
      EXPECT_EQ(g_puzzle_version, 1);
      entries[n].flags = 0x3;
      entries[n].id = g_puzzle_id;
      EXPECT_EQ(read_bytes(real), raw_puzzle_file(entries, n));
      EXPECT_EQ(describe_site(current), before);
      const i64 id = g_puzzle_id;
      ASSERT_EQ(load_puzzle_entry(n, title, 1), 1);
      EXPECT_EQ(g_puzzle_id, id);  // kept from now on
      EXPECT_EQ(read_bytes(real), raw_puzzle_file(entries, n));
      fs::remove(real);
    }
  }
}

// While another save holds the turn of the folder where the entry's file lies, or of the folder of
// a link to it, the load goes on with its new id in memory, says that the id was not stored, and
// writes nothing into the file, its case number neither.
TEST_F(PuzzleFile, ANewIdIsNotStoredWhileAnotherSaveHoldsTheTurn) {
  const std::string current = current_file();
  const struct {
    const char* what;
    const FileSite& site;
    bool links_folder;   // the save holds the turn of the link's folder, not the file's
  } cases[] = {
      {"the file itself", FILE_SITES[0], false},
      {"a link, the turn of the file's folder held", FILE_SITES[1], false},
      {"a link, the turn of its own folder held", FILE_SITES[1], true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RawEntry> entries = numbered_entries(6);
    entries[3].flags = entries[3].id = 0;
    const Bytes image = raw_puzzle_file(entries);
    std::error_code ignored;
    fs::remove(current, ignored);
    fs::remove_all(at("elsewhere"), ignored);
    const std::string real = c.site.make(current, image);
    const std::string other = (fs::path(c.links_folder ? current : real).parent_path() / "other.sud").string();
    Rewrite held;
    ASSERT_TRUE(rewrite_begin(&held, other.c_str()));
    g_fake_windows.clear();
    g_puzzle_id = 0;
    EXPECT_EQ(load_puzzle_entry(3, title, 1), 1);
    EXPECT_NE(g_puzzle_id, 0);
    EXPECT_STREQ(title, "P3");
    EXPECT_EQ(read_bytes(real), image);
    EXPECT_TRUE(g_fake_windows.logged("Puzzle id of entry 3 kept in memory only, not stored in " + current +
                                          ": another save in its folder is still under way\n",
                                      4))
        << g_fake_windows.log_text();
    EXPECT_EQ(error_lines(), 0) << g_fake_windows.log_text();
    rewrite_abandon(&held);
    fs::remove(real);
  }
}

// The other program of the test below: it waits on go_pipe, changes the file, and answers on
// done_pipe. The load runs it between its read and the store of the new id, when it asks for the
// folder's turn; other_program_asked says that it did.
int g_go_pipe[2], g_done_pipe[2];
bool g_other_program_asked;
void let_the_other_program_change_the_file() {
  g_other_program_asked = true;
  char byte = 'g';
  (void)!write(g_go_pipe[1], &byte, 1);
  (void)!read(g_done_pipe[0], &byte, 1);
}

// Waits for the child pid to end, up to a time only a hung child reaches; one still running then
// is killed. true when it ended by itself.
bool ends_in_time(pid_t pid) {
  constexpr int HUNG_MS = 30000, STEP_MS = 10;
  for (int waited = 0; waited < HUNG_MS; waited += STEP_MS) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    usleep(STEP_MS * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

// A load stores the id it gave an entry without one only into that entry, still at its place and
// as it was read: another program that changes the file between the load's read and its store
// leaves every entry its own title, grid and (lack of) id, and the load goes on with the new id
// in memory. A change elsewhere in the file lets the id be stored.
TEST_F(PuzzleFile, ANewIdIsStoredOnlyIntoTheEntryThatWasRead) {
  std::vector<RawEntry> entries = numbered_entries(6);
  for (RawEntry& e : entries) e.flags = e.id = 0;
  const std::string file = current_file();
  static char renamed[8];
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> titles;
    bool stored;   // the id lands in entry "P3"
  } cases[] = {
      {"insert at 0", [] { insert_puzzle_entry(0, "X"); }, {"X", "P0", "P1", "P2", "P3", "P4", "P5"}, false},
      {"delete 0", [] { delete_puzzle_entry(0); }, {"P1", "P2", "P3", "P4", "P5"}, false},
      {"title of the entry changed",
       [file] { strcpy(renamed, "T"); set_entry_title(renamed, file.c_str(), 3); },
       {"P0", "P1", "P2", "T", "P4", "P5"}, false},
      {"append", [] { save_puzzle_entry(-1, "X"); }, {"P0", "P1", "P2", "P3", "P4", "P5", "X"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    make_current(raw_puzzle_file(entries));
    ASSERT_EQ(pipe(g_go_pipe), 0);
    ASSERT_EQ(pipe(g_done_pipe), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      // Only the test's ends stay open here: a load that never asks lets the read end at once.
      close(g_go_pipe[1]);
      close(g_done_pipe[0]);
      char byte;
      if (read(g_go_pipe[0], &byte, 1) == 1) c.change();
      (void)!write(g_done_pipe[1], &byte, 1);
      _exit(0);
    }
    close(g_go_pipe[0]);
    close(g_done_pipe[1]);
    g_fake_windows.clear();
    g_other_program_asked = false;
    g_io_faults.at_turn = let_the_other_program_change_the_file;
    int loaded = load_puzzle_entry(3, title, 1);
    g_io_faults = IoFaults{};
    close(g_go_pipe[1]);
    close(g_done_pipe[0]);
    EXPECT_TRUE(ends_in_time(other)) << "the other program did not end";
    EXPECT_TRUE(g_other_program_asked) << "the load stored the id without asking for its folder's turn";
    EXPECT_EQ(loaded, 1);
    EXPECT_STREQ(title, "P3");
    EXPECT_NE(g_puzzle_id, 0);
    EXPECT_EQ(error_lines(), 0) << g_fake_windows.log_text();
    EXPECT_EQ(g_fake_windows.logged("Puzzle id of entry 3 kept in memory only, not stored in " + file +
                                        ": the file was changed since the entry was read\n",
                                    4),
              !c.stored)
        << g_fake_windows.log_text();

    Bytes f = read_bytes(current_file());
    ASSERT_EQ(peek32(f, 0), c.titles.size());
    for (size_t i = 0; i < c.titles.size(); i++) {
      SCOPED_TRACE(i);
      const size_t at = 128 + 2000 * i;
      EXPECT_EQ(peek_text(f, at + 36, 92), c.titles[i]);
      if (c.titles[i] == "X") continue;
      const int seed = c.titles[i] == "T" ? 3 : c.titles[i][1] - '0';
      const Bytes grid = raw_entry(entries[seed]);
      EXPECT_TRUE(std::equal(grid.begin() + 128, grid.begin() + 857, f.begin() + at + 128));
      const bool has_new_id = c.stored && c.titles[i] == "P3";
      EXPECT_EQ(peek32(f, at + 4), has_new_id ? 0x1u : 0u);
      EXPECT_EQ((i64)peek64(f, at + 16), has_new_id ? g_puzzle_id : 0);
    }
  }
}

TEST_F(PuzzleFile, OldEntryVersionGetsTheOldDefaultsAndIsReported) {
  auto entries = numbered_entries(1);
  entries[0].version = 40;
  make_current(raw_puzzle_file(entries));
  g_logic_mode = LM_CAND_EDIT;
  ASSERT_EQ(load_puzzle_entry(0, title, 1), 1);
  EXPECT_TRUE(g_fake_windows.logged("fix file\n", 2));
  EXPECT_TRUE(g_fake_windows.logged("Puzzle Version 40\n", 1));
  const u8 expected[6] = {1, 15, 1, 0, 10, 1};
  EXPECT_EQ(memcmp(g_carried_e, expected, 6), 0);
  EXPECT_TRUE(g_logic_mode & LM_SET_EDIT);
}

TEST_F(PuzzleFile, LoadFixesRunInEveryModeForAVersionedEntry) {
  Bytes image = raw_puzzle_file(numbered_entries(1));
  poke32(image, 128 + 857 + 128, 0x40000000);  // zoom 2.0
  image[128 + 857 + 468] = 0xE8;              // pointer x 1000
  image[128 + 857 + 469] = 0x03;
  poke32(image, 128 + 857 + 132, 0x10000000 | 0x80000 | 0x400);
  make_current(image);
  ASSERT_EQ(load_puzzle_entry(0, title, 1), 1);
  EXPECT_EQ(g_zoom, 1.0f);
  EXPECT_EQ(g_pointer_x, 0);
  EXPECT_EQ(g_logic_mode & (0x10000000 | 0x400 | 0x1000), 0x1000);
  EXPECT_TRUE(g_fake_windows.logged("Allow Strong Links=On\n", 4));
  EXPECT_EQ(g_vset_mode & 0xf, 1);
  EXPECT_EQ(g_display_flags & 0x2100200, 0x2100200);

  // Mode 0: the grid only, but the fixes still run.
  g_zoom = 3.0f;
  g_cur_path = 7;
  grid_pattern(9);
  ASSERT_EQ(load_puzzle_entry(0, title, 0), 1);
  EXPECT_EQ(memcmp(g_can_state, &image[256], NCANDS), 0);
  EXPECT_EQ(g_cur_path, 7);
  EXPECT_EQ(g_zoom, 1.0f);
}

TEST_F(PuzzleFile, RefusedLoadsChangeNothing) {
  make_current(raw_puzzle_file(numbered_entries(2)));
  grid_pattern(5);
  Bytes grid(g_can_state, g_can_state + NCANDS);
  strcpy(title, "before");
  EXPECT_EQ(load_puzzle_entry(2, title, 1), 0);
  EXPECT_TRUE(g_fake_windows.logged("Too many puzzles\n", 3));
  EXPECT_EQ(load_puzzle_entry(-1, title, 1), 0);
  EXPECT_STREQ(title, "test case<0.");
  make_current(raw_puzzle_file({}));
  EXPECT_EQ(load_puzzle_entry(0, title, 1), 0);
  EXPECT_EQ(g_entry_version, 0);
  std::filesystem::remove(current_file());
  EXPECT_EQ(load_puzzle_entry(0, title, 1), 0);
  EXPECT_TRUE(g_fake_windows.logged("Can't load puzzle-1\n", 5));
  EXPECT_EQ(Bytes(g_can_state, g_can_state + NCANDS), grid);
}

// Damaged headers: refused with a line; the grid, the index and the file stay as they were.
TEST_F(PuzzleFile, DamagedFilesAreRefused) {
  Bytes good = raw_puzzle_file(numbered_entries(3));
  struct Case {
    const char* what;
    const char* line;
    Bytes image;
  } cases[] = {
      {"header cut", "Puzzle file too short\n", Bytes(good.begin(), good.begin() + 100)},
      {"count above 2000", "Too many puzzles in file\n", good},
      {"negative count", "Bad puzzle count in file\n", good},
      {"last entry cut", "Puzzle file truncated: 3 entries need 6018 bytes, 6017 found\n",
       Bytes(good.begin(), good.begin() + 6017)},
      {"count past the entries", "Puzzle file truncated: 4 entries need 8018 bytes, 6128 found\n", good},
  };
  poke32(cases[1].image, 0, 2001);
  poke32(cases[2].image, 0, (u32)-1);
  poke32(cases[4].image, 0, 4);
  grid_pattern(4);
  Bytes grid(g_can_state, g_can_state + NCANDS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_current(c.image);
    g_fake_windows.clear();
    EXPECT_EQ(read_puzzle_index(), 0);
    EXPECT_TRUE(g_fake_windows.logged(c.line, 3));
    EXPECT_EQ(g_puzzle_count, 0);
    EXPECT_EQ(load_puzzle_entry(0, title, 1), 0);
    EXPECT_EQ(save_puzzle_entry(0, "x"), 0);
    EXPECT_EQ(delete_puzzle_entry(0), 0);
    EXPECT_EQ(check_entry_id(nullptr, 0), -1);
    EXPECT_EQ(Bytes(g_can_state, g_can_state + NCANDS), grid);
    EXPECT_EQ(read_bytes(current_file()), c.image);
  }
  // A last entry that ends after its data bytes is complete.
  make_current(Bytes(good.begin(), good.begin() + 128 + 2 * 2000 + 1890));
  EXPECT_EQ(read_puzzle_index(), 3);
  EXPECT_EQ(load_puzzle_entry(2, title, 1), 1);
}

TEST_F(PuzzleFile, BackupFileLoadsInModeThreeAndRefusesAnyOtherSize) {
  grid_pattern(6);
  g_view_flags = 9;
  g_zoom = 0.5f;
  save_puzzle_backup();
  Bytes backup = read_bytes(at("puzzle.bak"));
  ASSERT_EQ(backup.size(), 1762u);
  EXPECT_EQ(memcmp(backup.data(), g_can_state, NCANDS), 0);
  EXPECT_EQ(peek32(backup, 729 + 28), 9u);
  Bytes grid(g_can_state, g_can_state + NCANDS);

  grid_pattern(7);
  g_view_flags = 0;
  ASSERT_EQ(load_puzzle_entry(-5, title, 3), 1);
  EXPECT_EQ(Bytes(g_can_state, g_can_state + NCANDS), grid);
  EXPECT_EQ(g_view_flags, 9);
  EXPECT_EQ(g_zoom, 0.5f);

  for (size_t size : {1761ul, 1763ul, 0ul}) {
    Bytes damaged = backup;
    damaged.resize(size, 0xAA);
    write_bytes(at("puzzle.bak"), damaged);
    grid_pattern(8);
    Bytes before(g_can_state, g_can_state + NCANDS);
    g_fake_windows.clear();
    EXPECT_EQ(load_puzzle_entry(0, title, 3), 0);
    EXPECT_TRUE(g_fake_windows.logged("Restore file damaged: " + std::to_string(size) + " bytes, not 1762\n", 3));
    EXPECT_EQ(Bytes(g_can_state, g_can_state + NCANDS), before);
  }
  std::filesystem::remove(at("puzzle.bak"));
  EXPECT_EQ(load_puzzle_entry(0, title, 3), 0);
  EXPECT_TRUE(g_fake_windows.logged("Can't open restore file\n", 3));
}

TEST_F(PuzzleFile, NewFileIsAnEmptyHeaderAndAnExistingFileIsNeverReplaced) {
  g_puzzle_count = 9;
  ASSERT_EQ(create_puzzle_file(g_puzzle_dir, "new.sud"), 1);
  Bytes f = read_bytes(at("puzzle/new.sud"));
  Bytes expected(128, 0);
  expected[8] = 1;
  EXPECT_EQ(f, expected);
  EXPECT_EQ(g_puzzle_count, 0);
  write_bytes(at("puzzle/new.sud"), {1, 2, 3});
  EXPECT_EQ(create_puzzle_file(g_puzzle_dir, "new.sud"), 0);
  EXPECT_TRUE(g_fake_windows.logged("Puzzle file exists.\n", 3));
  EXPECT_EQ(read_bytes(at("puzzle/new.sud")), Bytes({1, 2, 3}));
}

TEST_F(PuzzleFile, DefaultFileIsCopiedFromATemplateOfAtMost9500Bytes) {
  std::string tmpl = at("puzzle/__mnew__.su_");
  Bytes four = raw_puzzle_file(numbered_entries(4));
  // 9500 bytes: four entries and a tail of zeros; 9501 bytes is one too many.
  Bytes exact = four;
  exact.resize(9500, 0);
  write_bytes(tmpl, exact);
  ASSERT_EQ(create_default_puzzle_file(g_puzzle_dir), 1);
  EXPECT_EQ(read_bytes(current_file()), exact);

  std::filesystem::remove(current_file());
  Bytes big = exact;
  big.push_back(0);
  write_bytes(tmpl, big);
  EXPECT_EQ(create_default_puzzle_file(g_puzzle_dir), 0);
  EXPECT_FALSE(file_present(current_file()));

  // A failed copy leaves no partial file for the next start to accept.
  write_bytes(tmpl, four);
  g_io_faults.write_fail_at = 1;
  EXPECT_EQ(create_default_puzzle_file(g_puzzle_dir), 0);
  g_io_faults = IoFaults{};
  EXPECT_FALSE(file_present(current_file()));
  g_io_faults.fail_rename = 1;
  EXPECT_EQ(create_default_puzzle_file(g_puzzle_dir), 0);
  g_io_faults = IoFaults{};
  EXPECT_FALSE(file_present(current_file()));
  EXPECT_FALSE(file_present(at("puzzle/___temp.tmp")));

  // A user's directory at the temp name stays, and the failure says which file was not made.
  std::filesystem::create_directory(at("puzzle/___temp.tmp"));
  write_bytes(at("puzzle/___temp.tmp/kept"), {7});
  g_fake_windows.clear();
  EXPECT_EQ(create_default_puzzle_file(g_puzzle_dir), 0);
  EXPECT_TRUE(g_fake_windows.logged("Can't make " + current_file() + " from the template\n", 3))
      << g_fake_windows.log_text();
  EXPECT_EQ(read_bytes(at("puzzle/___temp.tmp/kept")), Bytes({7}));
  EXPECT_FALSE(file_present(current_file()));
  std::filesystem::remove_all(at("puzzle/___temp.tmp"));

  // A damaged template is refused; an existing default file is never replaced.
  Bytes damaged = four;
  poke32(damaged, 0, 5);
  write_bytes(tmpl, damaged);
  EXPECT_EQ(create_default_puzzle_file(g_puzzle_dir), 0);
  write_bytes(tmpl, four);
  write_bytes(current_file(), {9});
  EXPECT_EQ(create_default_puzzle_file(g_puzzle_dir), 0);
  EXPECT_EQ(read_bytes(current_file()), Bytes({9}));
}

TEST_F(PuzzleFile, TitleAndUrlEditsRewriteOneEntry) {
  make_current(raw_puzzle_file(numbered_entries(3)));
  std::string path = current_file();
  char name[120];
  memset(name, 'n', sizeof name - 1);
  name[sizeof name - 1] = 0;
  set_entry_title(name, path.c_str(), 1);
  EXPECT_EQ(strlen(name), 91u);  // cut in the caller's buffer too
  Bytes f = read_bytes(path);
  EXPECT_EQ(peek_text(f, 2128 + 36, 92), std::string(91, 'n'));
  EXPECT_EQ(peek_text(f, 128 + 36, 92), "P0");

  char url[PUZZLE_URL_LEN] = "http://www.example.com/a";
  access_entry_url(url, path.c_str(), 2, 1);
  f = read_bytes(path);
  EXPECT_EQ(peek32(f, 4128 + 4), 0x3u);
  EXPECT_EQ(peek_text(f, 4128 + 1129, 100), "http://www.example.com/a");
  char back[PUZZLE_URL_LEN];
  access_entry_url(back, path.c_str(), 2, 0);
  EXPECT_STREQ(back, "http://www.example.com/a");
  strcpy(url, "not a link");
  access_entry_url(url, path.c_str(), 2, 1);
  EXPECT_EQ(peek32(read_bytes(path), 4128 + 4), 0x1u);

  auto entries = numbered_entries(2);
  entries[1].marker = 0;
  make_current(raw_puzzle_file(entries));
  Bytes image = read_bytes(path);
  struct Case {
    int n;
    const char* line;
    int style;
  } cases[] = {{-1, "Bad index entry\n", 4}, {2, "Beyond end of pfile\n", 4}, {1, "Invalid file entry\n", 4}};
  for (const Case& c : cases) {
    g_fake_windows.clear();
    char t[8] = "x";
    set_entry_title(t, path.c_str(), c.n);
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style)) << c.n;
    access_entry_url(url, path.c_str(), c.n, 1);
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style)) << c.n;
    EXPECT_EQ(read_bytes(path), image);
  }
  make_current(raw_puzzle_file({}));
  char t[8] = "x";
  set_entry_title(t, path.c_str(), 0);
  EXPECT_TRUE(g_fake_windows.logged("Empty puzzle file\n", 4));
  set_entry_title(t, at("puzzle/none.sud").c_str(), 0);
  EXPECT_TRUE(g_fake_windows.logged("Can't open puzzle file\n", 5));
}

TEST_F(PuzzleFile, EntriesAreFoundByTheirIds) {
  auto entries = numbered_entries(4);
  entries[3].flags = 0;  // an id field, but no id flag
  make_current(raw_puzzle_file(entries));
  g_puzzle_id = 1002;
  EXPECT_EQ(check_entry_id(nullptr, 2), 2);
  EXPECT_EQ(check_entry_id(nullptr, 1), -1);
  EXPECT_EQ(check_entry_id(nullptr, 9), -1);
  g_puzzle_id = 1003;
  EXPECT_EQ(check_entry_id(nullptr, 3), -1);
  EXPECT_EQ(find_entry_by_id(nullptr, 1003, 0), 3);
  EXPECT_EQ(find_entry_by_id(current_file().c_str(), 1001, 0), 1);
  EXPECT_EQ(find_entry_by_id(nullptr, 1001, 1), -1);
  EXPECT_EQ(find_entry_by_id(at("puzzle/none.sud").c_str(), 1, 0), -2);
  EXPECT_EQ(check_entry_id(at("puzzle/none.sud").c_str(), 0), -2);
}

TEST_F(PuzzleFile, UrlTest) {
  struct Case {
    const char* text;
    int url;
  } cases[] = {{"http://a.b", 1}, {"see http://forum.org/x", 1}, {"http://", 0},
               {"http://localhost", 0}, {"www.example.com", 0}, {"", 0}, {"a.b", 0},
               {"https://a.b/c", 1}, {"https:/a.b", 0}, {"ftp://a.b", 0}};
  for (const Case& c : cases) EXPECT_EQ(is_url(c.text), c.url) << c.text;
}

// Random damage to a puzzle file and to the backup file: every reader stays inside its buffers,
// a refusal logs a line and changes neither the grid nor the file.
TEST_F(PuzzleFile, MutatedFilesAreReadSafely) {
  std::mt19937 rng(2027);
  auto entries = numbered_entries(3);
  entries[1].flags = 0;  // the load gives it an id
  const Bytes good = raw_puzzle_file(entries, 1);
  grid_pattern(2);
  save_puzzle_backup();
  const Bytes good_backup = read_bytes(at("puzzle.bak"));
  for (int iter = 0; iter < 1500; iter++) {
    Bytes image = good;
    switch (iter % 5) {
      case 0:
        image.resize(rng() % image.size());
        break;
      case 1:
        for (int k = 0; k < 20; k++) image[rng() % image.size()] = (u8)rng();
        break;
      case 2:
        poke32(image, 0, (u32)rng() % 8 == 0 ? (u32)-(int)(rng() % 5) : (u32)(rng() % 2200));
        poke32(image, 4, (u32)rng());
        break;
      case 3:
        image.resize(rng() % 9000);
        for (u8& b : image) b = (u8)rng();
        break;
      default:  // a settings block full of noise
        for (int k = 857; k < 1890; k++) image[128 + 2000 * (iter % 3) + k] = (u8)rng();
        break;
    }
    make_current(image);
    grid_pattern(iter % 4);
    Bytes grid(g_can_state, g_can_state + NCANDS);
    g_fake_windows.clear();
    int count = read_puzzle_index();
    ASSERT_GE(count, 0);
    ASSERT_LE(count, MAX_PUZZLES);
    for (int i = 0; i < count; i++) ASSERT_LE(strlen(g_puzzle_titles[i]), 91u);
    ASSERT_EQ(read_bytes(current_file()), image);
    int n = (int)(rng() % 4);
    int loaded = load_puzzle_entry(n, title, (int)(rng() % 2));
    if (!loaded) {
      ASSERT_EQ(Bytes(g_can_state, g_can_state + NCANDS), grid);
      ASSERT_EQ(read_bytes(current_file()), image);
    } else {
      ASSERT_LE(strlen(title), 91u);
      ASSERT_LT(strlen(g_puzzle_url), (size_t)PUZZLE_URL_LEN);
      ASSERT_TRUE(g_zoom > 0.0f && g_zoom <= 1.0f);
      ASSERT_TRUE(g_cur_path >= 0 && g_cur_path < 4999);
      ASSERT_TRUE(g_saved_nbase >= 0 && g_saved_nbase <= 100);
    }
    check_entry_id(nullptr, n);
    find_entry_by_id(nullptr, (u32)rng(), 0);

    Bytes backup = good_backup;
    if (iter % 3 == 0) backup.resize(rng() % 2000, (u8)rng());
    for (int k = 0; k < 30 && !backup.empty(); k++) backup[rng() % backup.size()] = (u8)rng();
    write_bytes(at("puzzle.bak"), backup);
    grid = Bytes(g_can_state, g_can_state + NCANDS);
    g_fake_windows.clear();
    if (load_puzzle_entry(0, title, 3)) {
      ASSERT_EQ(backup.size(), 1762u);
      ASSERT_TRUE(std::isfinite(g_angle_a) && std::isfinite(g_angle_b) && std::isfinite(g_angle_c));
      ASSERT_TRUE(g_diagram_view >= 0 && g_diagram_view <= 2);
    } else {
      ASSERT_EQ(Bytes(g_can_state, g_can_state + NCANDS), grid);
      ASSERT_FALSE(g_fake_windows.log.empty());
    }
    ASSERT_EQ(read_bytes(at("puzzle.bak")), backup);
  }
}

}  // namespace
