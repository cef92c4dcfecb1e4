// The explorer's puzzle-list commands on a temporary puzzle file: copy, cut, delete and paste of
// entries byte for byte (every other entry unchanged), the limits and refusals, the question
// before a delete, failures of the file layer that lose no entry, and the title and URL edits.
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/explorer_puzzle_ops.h"
#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "support/fake_window_ops.h"
#include "temp_home.h"

namespace {

// The entries of a puzzle file image, each as its 2000 bytes without the id (a paste gives new
// ids).
std::vector<Bytes> entries_of(const Bytes& file) {
  std::vector<Bytes> v;
  for (u32 i = 0; i < peek32(file, 0); i++) {
    Bytes e(file.begin() + 128 + 2000 * i, file.begin() + std::min<size_t>(file.size(), 128 + 2000 * (i + 1)));
    e.resize(2000, 0);
    memset(&e[16], 0, 8);
    v.push_back(e);
  }
  return v;
}

class ExplorerPuzzles : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    write_bytes(current_file(), raw_puzzle_file(numbered_entries(6), 2));
    original = entries_of(read_bytes(current_file()));
    g_puzzle_copy_count = 0;
    g_puzzle_num = 2;
    g_puzzle_id = 1002;
    g_list_sel = 0;
    asked = 0;
    g_fake_windows.clear();
  }
  std::vector<Bytes> now() { return entries_of(read_bytes(current_file())); }
  std::vector<Bytes> pick(std::initializer_list<int> order) {
    std::vector<Bytes> v;
    for (int i : order) v.push_back(original[i]);
    return v;
  }
  static int agree(int, int) { return ++asked, 1; }
  static int refuse(int, int) { return ++asked, 0; }
  static inline int asked = 0;
  std::vector<Bytes> original;
};

TEST_F(ExplorerPuzzles, CutAndPasteMoveEntriesAndTheCurrentMarker) {
  const int lines[] = {0, 4};
  ASSERT_EQ(explorer_cut_lines(lines, 2, 2, agree), 1);
  EXPECT_EQ(asked, 1);  // two entries: asked once
  EXPECT_EQ(now(), pick({1, 2, 3, 5}));
  EXPECT_EQ(g_puzzle_num, 1);
  EXPECT_EQ(g_list_sel, 1);
  EXPECT_EQ(g_puzzle_copy_count, 2);
  // Before the current puzzle's line: the marker moves down by the number pasted.
  ASSERT_EQ(explorer_paste_lines(1, 1, 0, 1), 2);
  EXPECT_EQ(now(), pick({1, 0, 4, 2, 3, 5}));
  EXPECT_EQ(g_puzzle_num, 3);
  EXPECT_EQ(g_list_sel, 1);
  // After the last entry, with no current line shown: the pasted entry becomes current.
  ASSERT_EQ(explorer_paste_lines(1, 5, 1, -1), 2);
  EXPECT_EQ(now(), pick({1, 0, 4, 2, 3, 5, 0, 4}));
  EXPECT_EQ(g_puzzle_num, 6);
}

// "Paste After Here" on the closing "<new case 7>" line appends: the first pasted entry becomes
// the selected line, and the current puzzle when the list shows none.
TEST_F(ExplorerPuzzles, PasteAfterTheClosingLineAppends) {
  const int lines[] = {1, 3};
  ASSERT_EQ(explorer_copy_lines(lines, 2), 1);
  ASSERT_EQ(explorer_paste_lines(1, 6, 1, -1), 2);
  EXPECT_EQ(now(), pick({0, 1, 2, 3, 4, 5, 1, 3}));
  EXPECT_EQ(g_puzzle_num, 6);
  EXPECT_EQ(g_list_sel, 6);
  g_puzzle_num = 2;
  ASSERT_EQ(explorer_paste_lines(1, 8, 1, 2), 2);
  EXPECT_EQ(g_puzzle_num, 2);   // the current puzzle lies before the pasted entries
  EXPECT_EQ(g_list_sel, 8);
}

TEST_F(ExplorerPuzzles, DeleteAsksForTheCurrentPuzzleAndForMoreThanOneEntry) {
  const int current[] = {2}, other[] = {3}, two[] = {3, 4};
  EXPECT_EQ(explorer_delete_lines(current, 1, 2, refuse), 0);
  EXPECT_EQ(explorer_delete_lines(two, 2, 2, refuse), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(now(), original);
  ASSERT_EQ(explorer_delete_lines(other, 1, 2, refuse), 1);  // one other entry: not asked
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(now(), pick({0, 1, 2, 4, 5}));
  ASSERT_EQ(explorer_delete_lines(current, 1, 2, agree), 1);
  EXPECT_EQ(g_puzzle_num, -1);  // the puzzle lives on in the buffer
  EXPECT_EQ(now(), pick({0, 1, 4, 5}));
}

TEST_F(ExplorerPuzzles, LimitsAndRefusals) {
  std::vector<int> many(600);
  std::iota(many.begin(), many.end(), 0);
  write_bytes(current_file(), raw_puzzle_file(numbered_entries(600)));
  ASSERT_EQ(explorer_copy_lines(many.data(), 600), 1);
  EXPECT_TRUE(g_fake_windows.logged("Limit 500 Items\n", 4));
  EXPECT_EQ(g_puzzle_copy_count, 500);
  g_puzzle_num = -1;
  ASSERT_EQ(explorer_delete_lines(many.data(), 600, -1, agree), 1);
  EXPECT_TRUE(g_fake_windows.logged("Limit: 500 Deletes 3\n", 4));
  EXPECT_EQ(peek32(read_bytes(current_file()), 0), 100u);

  Bytes file = read_bytes(current_file());
  g_fake_windows.clear();
  g_puzzle_copy_count = 0;
  EXPECT_EQ(explorer_paste_lines(1, 0, 0, -1), 0);
  EXPECT_TRUE(g_fake_windows.logged("Nothing to Paste\n", 4));
  g_puzzle_copy_count = 3;
  EXPECT_EQ(explorer_paste_lines(2, 0, 0, -1), 0);
  EXPECT_TRUE(g_fake_windows.logged("Select One Puzzle\n", 4));
  EXPECT_EQ(explorer_paste_lines(1, -1, 1, -1), 0);
  EXPECT_EQ(explorer_copy_lines(nullptr, 0), 0);
  EXPECT_EQ(explorer_delete_lines(many.data(), 0, -1, agree), 0);
  EXPECT_EQ(read_bytes(current_file()), file);
}

// A failing write, fsync or rename during a copy, cut, paste or delete loses no entry: the
// file stays byte for byte, a cut whose copy failed deletes nothing, and nothing stale is pasted.
TEST_F(ExplorerPuzzles, FailuresOfTheFileLayerLoseNoEntry) {
  const Bytes file = read_bytes(current_file());
  const int lines[] = {1, 3};
  const IoFaults faults[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  for (const IoFaults& f : faults) {
    g_puzzle_copy_count = 0;
    g_io_faults = f;
    EXPECT_EQ(explorer_cut_lines(lines, 2, 2, agree), 0);
    g_io_faults = IoFaults{};
    EXPECT_EQ(read_bytes(current_file()), file);
    EXPECT_EQ(g_puzzle_copy_count, 0);
    EXPECT_EQ(g_puzzle_num, 2);

    // A good copy, then a failing paste and a failing delete.
    ASSERT_EQ(explorer_copy_lines(lines, 2), 1);
    g_io_faults = f;
    EXPECT_EQ(explorer_paste_lines(1, 0, 0, 2), 0);
    g_io_faults = f;
    EXPECT_EQ(explorer_delete_lines(lines, 2, 2, agree), 0);
    g_io_faults = IoFaults{};
    EXPECT_EQ(read_bytes(current_file()), file);
    EXPECT_EQ(g_puzzle_num, 2);
  }
  // The copy from before the faults still pastes the entries copied.
  ASSERT_EQ(explorer_paste_lines(1, 6, 0, 2), 2);
  EXPECT_EQ(now(), pick({0, 1, 2, 3, 4, 5, 1, 3}));
}

TEST_F(ExplorerPuzzles, TitleAndUrlEdits) {
  struct LineCase {
    const char* line;
    int url;
    const char* title;
  } lines[] = {{"1   Alpha", 0, "Alpha"},        {"12 ==>Beta &&", 1, "Beta "},
               {"3   a&&b &&", 1, "a&&b "},      {"1000==>Long", 0, "Long"}, {"1000 Wide", 0, "Wide"},
               {"5  *Only", 0, "Only"},
               {"7", 0, ""},                     {"", 1, ""}};
  for (const LineCase& c : lines) {
    char title[100];
    explorer_line_title(c.line, c.url, title, sizeof title);
    EXPECT_STREQ(title, c.title) << c.line;
  }
  // The same text rewrites nothing; a new one is stored.
  const Bytes file = read_bytes(current_file());
  EXPECT_EQ(explorer_store_title(1, "P1", "P1"), 0);
  EXPECT_EQ(read_bytes(current_file()), file);
  ASSERT_EQ(explorer_store_title(1, "P1", "New title"), 1);
  Bytes after = read_bytes(current_file());
  EXPECT_EQ(peek_text(after, 128 + 2000 + 36, 92), "New title");
  memcpy(&after[128 + 2000 + 36], &file[128 + 2000 + 36], 92);
  EXPECT_EQ(after, file);

  // URLs: blanks removed; 99 characters stored, 100 refused.
  ASSERT_EQ(explorer_store_url(1, "https://exa mple.org/p "), 1);
  char url[PUZZLE_URL_LEN];
  access_entry_url(url, current_file().c_str(), 1, 0);
  EXPECT_STREQ(url, "https://example.org/p");
  EXPECT_EQ(g_puzzle_urlflag[1], 1);
  EXPECT_EQ(explorer_store_url(1, "https://example.org/p"), 0);
  std::string long_url = "http://a.b/" + std::string(88, 'x');
  ASSERT_EQ(long_url.size(), 99u);
  ASSERT_EQ(explorer_store_url(1, (long_url + "  ").c_str()), 1);
  access_entry_url(url, current_file().c_str(), 1, 0);
  EXPECT_EQ(url, long_url);
  const Bytes stored = read_bytes(current_file());
  EXPECT_EQ(explorer_store_url(1, (long_url + "y").c_str()), 0);
  EXPECT_TRUE(g_fake_windows.logged("URL len > 100, not saved\n", 3));
  EXPECT_EQ(read_bytes(current_file()), stored);
}

}  // namespace
