// The image settings: default picture names, typed names, the image file index and directory.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "files/image_settings.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "support/fake_window_ops.h"

namespace {

// Checks the rules for picture names, the image file index and the image directory, on fixed cases
// and then on random input. The tests share the program's globals: the puzzle count, the options
// record, the image directory and the fake window log. Each test therefore sets or clears what it
// reads, and some put a value back at the end. Refusals are checked twice, by the old value
// staying in place and by the line logged. The helper here fills its buffer with '#' up to a final
// NUL, so a call that writes nothing still returns a readable string.
std::string default_name(const char* title, int index, int size = IMAGE_NAME_LEN) {
  char out[IMAGE_NAME_LEN];
  memset(out, '#', sizeof out);
  out[sizeof out - 1] = 0;
  default_image_name(out, size, title, index);
  return out;
}

TEST(ImageSettings, DefaultNameFromTitleAndIndex) {
  struct Case {
    const char* title;
    int index;
    const char* expected;
  } cases[] = {
      {"Ab", 7, "Ab__007"},          // missing characters
      {"Easy one", 12, "Easy012"},   // only four characters
      {"a b", 1234, "a_b_1234"},     // a blank; an index past three digits
      {"", 0, "____000"},
      {nullptr, 5, "____005"},
      {"../x", 3, ".._x003"},        // a title never adds a directory to the name
      {"a\\\tb", 9, "a__b009"},
  };
  for (const Case& c : cases) EXPECT_EQ(default_name(c.title, c.index), c.expected) << (c.title ? c.title : "null");
  // A size of 5 counts the NUL, so four characters remain and the index is lost entirely.
  EXPECT_EQ(default_name("Ab", 7, 5), "Ab__");   // cut to the room given
  EXPECT_EQ(default_name("Ab", 7, 0), std::string(IMAGE_NAME_LEN - 1, '#'));   // nothing written
}

TEST(ImageSettings, TitleOfRowOnlyForRowsOfTheFile) {
  static const char* titles[3] = {"first", "second", "third"};
  int count = g_puzzle_count;
  for (int i = 0; i < 3; i++) g_puzzle_titles[i] = titles[i];
  // Three titles are stored but the count says two, so row 2 must give an empty text although its
  // slot holds "third".
  g_puzzle_count = 2;
  EXPECT_STREQ(image_title_of_row(1), "second");
  for (int row : {-1, 2, MAX_PUZZLES, 1 << 30}) EXPECT_STREQ(image_title_of_row(row), "") << row;
  g_puzzle_count = count;
}

TEST(ImageSettings, TypedNameRefusedWhenEmptyOrLeavingTheDirectory) {
  g_fake_windows.clear();
  // The starting text shows that a refused name leaves the destination untouched.
  char out[IMAGE_NAME_LEN] = "before";
  EXPECT_EQ(take_image_name("", out, sizeof out), 0);
  EXPECT_EQ(take_image_name("sub/name", out, sizeof out), 0);
  EXPECT_EQ(take_image_name("../name", out, sizeof out), 0);
  EXPECT_STREQ(out, "before");
  EXPECT_TRUE(g_fake_windows.logged("Image name is empty: nothing saved\n", 3));
  EXPECT_TRUE(g_fake_windows.logged("Image name must not contain '/': nothing saved\n", 3));

  EXPECT_EQ(take_image_name("grid 01", out, sizeof out), 1);
  EXPECT_STREQ(out, "grid 01");
  // Too long a name is cut and accepted, unlike a directory path, which is refused when it does
  // not fit.
  std::string long_name(400, 'n');
  EXPECT_EQ(take_image_name(long_name.c_str(), out, sizeof out), 1);
  EXPECT_EQ(strlen(out), (size_t)IMAGE_NAME_LEN - 1);   // 227 characters kept
}

TEST(ImageSettings, IndexTakesOnlyValuesOfTheDialogRange) {
  g_fake_windows.clear();
  g_options.image_counter = 42;
  EXPECT_EQ(take_image_index(-1), 0);   // cancelled: silent
  EXPECT_TRUE(g_fake_windows.log.empty());
  // 70000 would become 4464 if it were narrowed to 16 bits before the range check, and would then
  // pass as valid.
  for (long bad : {-2L, 10000L, 70000L}) {
    EXPECT_EQ(take_image_index(bad), 0) << bad;
    EXPECT_EQ(g_options.image_counter, 42) << bad;
  }
  EXPECT_TRUE(g_fake_windows.logged("Image file index 10000 is outside 0 to 9999: not changed\n", 3));
  for (long good : {0L, 9999L}) {
    EXPECT_EQ(take_image_index(good), 1);
    EXPECT_EQ(g_options.image_counter, good);
  }
  // Advancing is not held to the dialog's range: it steps from 9999 to 10000, a value that typing
  // refuses, and wraps to 0 only after 65535.
  advance_image_index();
  EXPECT_EQ(g_options.image_counter, 10000);
  g_options.image_counter = 0xffff;
  advance_image_index();
  EXPECT_EQ(g_options.image_counter, 0);
}

TEST(ImageSettings, DirectoryMustFitTheSettingsField) {
  g_fake_windows.clear();
  snprintf(g_image_dir, sizeof g_image_dir, "./images/");
  std::string fits = "/tmp/" + std::string(OPTIONS_IMAGE_DIR_LEN - 6, 'd');   // 199 characters
  std::string too_long = fits + "e";
  EXPECT_EQ(take_image_dir(too_long.c_str()), 0);
  EXPECT_EQ(take_image_dir(""), 0);
  EXPECT_EQ(take_image_dir(nullptr), 0);
  EXPECT_STREQ(g_image_dir, "./images/");
  EXPECT_TRUE(g_fake_windows.logged("Image directory path longer than 199 characters: not changed\n", 3));
  EXPECT_EQ(take_image_dir(fits.c_str()), 1);
  EXPECT_EQ(std::string(g_image_dir), fits);
  // The settings record keeps the whole path.
  snprintf(g_options.image_dir, sizeof g_options.image_dir, "%.199s", g_image_dir);
  EXPECT_EQ(std::string(g_options.image_dir), fits);
  // The directory is global, so the long path must not stay behind for later tests.
  snprintf(g_image_dir, sizeof g_image_dir, "./images/");
}

// Random titles and typed names: names stay inside their buffers and never hold a '/'.
TEST(ImageSettings, RandomTitlesAndNamesStayBounded) {
  // The fixed seed repeats the same titles and names on every run, so a failing round can be
  // reproduced.
  std::mt19937 rng(1207);
  char title[12], out[IMAGE_NAME_LEN], typed[300];
  for (int round = 0; round < 3000; round++) {
    int length = (int)(rng() % sizeof title);
    // Zero bytes are possible here, so a title may end before its drawn length.
    for (int i = 0; i < length; i++) title[i] = (char)(rng() % 256);
    title[length] = 0;
    int index = (int)(rng() % 70000);
    // Sizes run from 1, room for the NUL alone, to 12. The longest name, four characters and a
    // five-digit index, needs 10, so both cut and whole names occur.
    int size = 1 + (int)(rng() % 12);
    memset(out, 'Z', sizeof out);
    default_image_name(out, size, title, index);
    // The 'Z' fill makes a missing NUL visible: the count would run on past the size given and
    // fail the next check.
    size_t n = strnlen(out, sizeof out);
    ASSERT_LT(n, (size_t)size);
    ASSERT_EQ(memchr(out, '/', n), nullptr);

    int typed_length = (int)(rng() % (sizeof typed));
    // Bytes run from 1 to 255, so the typed name has exactly the drawn length, and a length of 0
    // tests the empty name.
    for (int i = 0; i < typed_length; i++) typed[i] = (char)(1 + rng() % 255);
    typed[typed_length] = 0;
    g_fake_windows.clear();
    if (take_image_name(typed, out, sizeof out)) {
      ASSERT_EQ(strchr(out, '/'), nullptr);
      ASSERT_LT(strlen(out), (size_t)IMAGE_NAME_LEN);
    } else {
      // A refusal logs exactly one line, which is why the log is cleared before each call.
      ASSERT_EQ(g_fake_windows.log.size(), 1u);
    }
  }
}

}  // namespace
