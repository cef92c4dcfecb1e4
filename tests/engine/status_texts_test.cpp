/*
 * Checks the label and value texts of the statistics display, which are built from global counters
 * and mode words. Each test sets those globals, calls set_stats_labels or format_status_texts and
 * reads the resulting string arrays. The two calls are linked: the labels last chosen decide which
 * values a later format call writes, and changing labels rewrites the values as well.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "solver/aur.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

class StatusTexts : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
};

// Repeating mode 1 sends no second notification, so the four calls end with a count of 3, one for
// each change of labels.
TEST_F(StatusTexts, LabelsAreAnnouncedOncePerMode) {
  set_stats_labels(1);
  set_stats_labels(1);
  EXPECT_EQ(g_fake_windows.count("gui_notify"), 1);
  EXPECT_STREQ(g_stats_labels[2], "Searchs");
  set_stats_labels(2);
  EXPECT_STREQ(g_stats_labels[2], "Loops");
  EXPECT_STREQ(g_stats_labels[7], "");
  set_stats_labels(0);
  EXPECT_STREQ(g_stats_labels[9], "Virtual Cand.");
  EXPECT_EQ(g_fake_windows.count("gui_notify"), 3);
  EXPECT_EQ(g_stats_mode & 0x2, 0x2);
}

// A search shows its own counters beside the search labels, also when the pass that ends it
// asks for the edit values; a change of labels rewrites the values with them.
TEST_F(StatusTexts, ValuesStandBesideTheLabelsShown) {
  // Three different numbers, so a value in the wrong row shows up.
  g_search_count = 1234;
  g_npaths = 56;
  g_inode = 78;
  set_stats_labels(1);
  EXPECT_EQ(g_fake_windows.count("gui_notify"), 1);
  EXPECT_STREQ(g_stats_labels[2], "Searchs");
  EXPECT_STREQ(g_status_texts[2], "1234");
  g_search_count = 1300;
  // Argument 0 asks for the edit values, yet the search labels are still shown, so the search
  // counters must stay.
  format_status_texts(0);
  const struct {
    int row;
    const char *label, *value;
  } rows[] = {{1, "Editing Mode", "--"}, {2, "Searchs", "1300"}, {6, "Paths", "56"}, {9, "Candidates", "78"}};
  for (const auto& r : rows) {
    EXPECT_STREQ(g_stats_labels[r.row], r.label);
    EXPECT_STREQ(g_status_texts[r.row], r.value) << r.label;
  }
  g_logic_mode = LM_SET_EDIT;
  // The node count moves from row 9 to row 4 along with its label.
  set_stats_labels(0);
  EXPECT_STREQ(g_stats_labels[4], "Candidates");
  EXPECT_STREQ(g_status_texts[4], "78");
  EXPECT_STREQ(g_status_texts[1], "Truths");
}

// Auto links take precedence over plain set editing, and a mode word without edit bits reads as
// Cover. Filter values past the known ones give None.
TEST_F(StatusTexts, FilterAndEditingModeTexts) {
  const struct {
    int filter, mode;
    const char *filter_text, *mode_text;
  } cases[] = {
      {0, LM_SET_EDIT, "Cell", "Truths"},
      {1, LM_SET_EDIT | LM_AUTO_LINKS, "Hatch", "Auto"},
      {2, LM_CAND_EDIT, "Hide", "Cand."},
      {3, LM_COVER_VIEW, "Truth", "Cover"},
      {4, 0, "None", "Cover"},
      {7 | 0x40, 0, "None", "Cover"},
  };
  for (const auto& c : cases) {
    g_filter = c.filter;
    g_logic_mode = c.mode;
    format_status_texts(0);
    EXPECT_STREQ(g_status_texts[0], c.filter_text);
    EXPECT_STREQ(g_status_texts[1], c.mode_text);
  }
  // Argument 1 blanks the editing mode whatever g_logic_mode holds.
  format_status_texts(1);
  EXPECT_STREQ(g_status_texts[1], "--");
  EXPECT_STREQ(g_status_texts[10], "");
}

// A count of zero gives "--" for any status. Otherwise the low part picks the text and 0x100
// appends "-0": 0x101 with two gives "2 URs-0", while the unknown code 9 leaves only the suffix.
TEST_F(StatusTexts, AurAndCoverGroupTexts) {
  const struct {
    int naurs, status;
    const char* text;
  } aurs[] = {
      {0, 1, "--"}, {2, 1, "2 URs"}, {2, 0x101, "2 URs-0"}, {1, 2, "MUG"}, {1, 3, "pMUG"},
      {1, 4, "BUG-Lt"}, {1, 5, "BUG"}, {1, 9, ""}, {1, 0x109, "-0"},
  };
  for (const auto& a : aurs) {
    g_naurs = a.naurs;
    g_aur_status = a.status;
    format_status_texts(0);
    EXPECT_STREQ(g_status_texts[7], a.text) << a.naurs << " " << a.status;
  }
  // The group text appears only in cover view: 0 reads None, and 3 reads 1/3.
  g_naurs = 0;
  g_logic_mode = LM_SET_EDIT;
  format_status_texts(0);
  EXPECT_STREQ(g_status_texts[8], "--");
  g_logic_mode = LM_COVER_VIEW;
  g_cover_group = 0;
  format_status_texts(0);
  EXPECT_STREQ(g_status_texts[8], "None");
  g_cover_group = 3;
  format_status_texts(0);
  EXPECT_STREQ(g_status_texts[8], "1/3");
  g_cover_group = 0;
}

}  // namespace
