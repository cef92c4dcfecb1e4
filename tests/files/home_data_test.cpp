// A fresh home directory as the build writes it: the settings file loads, the default puzzle
// file is made from the template, and every template entry loads without an error line.
#include <cstring>
#include <filesystem>

#include "engine/candidate_model.h"
#include "engine/node_search.h"
#include "support/fake_window_ops.h"
#include "files/home_dir.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "render/pixel_buffers.h"
#include "temp_home.h"
#include "tools/home_data.h"

namespace {

class FreshHome : public TempHome {
 protected:
  void start_and_load_every_entry() {
    g_options = OptionsRecord{};
    g_colour_intensity = 0;
    g_fake_windows.clear();
    ASSERT_EQ(load_settings_files(), 1);
    EXPECT_EQ(g_colour_intensity, 205);
    EXPECT_GT(strlen(g_image_dir), 0u);
    EXPECT_EQ(g_options.solver_options & 0x0f01, 0x0f01);
    EXPECT_GT(g_options.max_truths, 0);
    EXPECT_GT(g_options.max_perms, 0);
    ASSERT_EQ(create_default_puzzle_file(g_puzzle_dir), 1);
    ASSERT_EQ(read_puzzle_index(), TEMPLATE_PUZZLES);
    EXPECT_EQ(g_puzzle_case, 0);   // a new home opens on the first puzzle
    for (int i = 0; i < TEMPLATE_PUZZLES; i++) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(g_puzzle_titles[i], g_template_puzzles[i].title);
      char title[PUZZLE_TITLE_LEN] = "";
      g_chaos_params = ChaosParams{};
      ASSERT_EQ(load_puzzle_entry(i, title, 1), 1);
      EXPECT_STREQ(title, g_template_puzzles[i].title);
      EXPECT_EQ(g_chaos_params.max_ms, 999);  // the whole block was read
      for (int cell = 0; cell < 81; cell++) {
        char ch = g_template_puzzles[i].givens[cell];
        if (ch >= '1' && ch <= '9') {
          ASSERT_EQ(g_can_state[cell * 9 + ch - '1'], 1) << cell;
        }
      }
    }
    for (auto& line : g_fake_windows.log) EXPECT_NE(line.style, 3) << line.text;
    for (auto& line : g_fake_windows.log) EXPECT_NE(line.style, 4) << line.text;
  }
};

TEST_F(FreshHome, WriterOutputLoadsWithoutAnErrorLine) {
  const char* failure = "";
  ASSERT_EQ(write_home_data(home.c_str(), &failure), 1) << failure;
  ASSERT_TRUE(file_present(at("morva.dfs")));
  EXPECT_LE(read_bytes(at("puzzle/__mnew__.su_")).size(), 9500u);
  ASSERT_TRUE(init_home_paths(home.c_str()));
  start_and_load_every_entry();
}

// The files the build wrote into its home directory, copied into a temporary home.
TEST_F(FreshHome, BuildHomeLoadsWithoutAnErrorLine) {
  std::string built = MORVA_HOME_DIR;
  if (!file_present(built + "/morva.dfs") || !file_present(built + "/puzzle/__mnew__.su_"))
    GTEST_SKIP() << "the build has not written its home directory";
  std::filesystem::copy_file(built + "/puzzle/__mnew__.su_", at("puzzle/__mnew__.su_"));
  std::filesystem::copy_file(built + "/morva.dfs", at("morva.dfs"));
  start_and_load_every_entry();
}

// The library written from the puzzle texts kept in the project: every file opens with 300
// entries, titled in order, each loading a grid with 17 or more givens and no error line.
TEST_F(FreshHome, LibraryFilesHoldThePuzzleTexts) {
  std::filesystem::create_directory(at("library"));
  const char* failure = "";
  ASSERT_EQ(write_library_files(home.c_str(), MORVA_SOURCE_DIR "/tools/data", &failure), 1) << failure;
  g_fake_windows.clear();
  for (const LibrarySet& set : g_library_sets) {
    SCOPED_TRACE(set.file_name);
    snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", at("library").c_str());
    snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", set.file_name);
    ASSERT_EQ(read_puzzle_index(), 300);
    EXPECT_EQ(g_puzzle_case, 0);
    EXPECT_EQ(std::string(g_puzzle_titles[299]), std::string(set.title_stem) + " no. 300");
    for (int i : {0, 150, 299}) {
      char title[PUZZLE_TITLE_LEN] = "";
      ASSERT_EQ(load_puzzle_entry(i, title, 1), 1);
      EXPECT_EQ(std::string(title), std::string(set.title_stem) + " no. " + std::to_string(i + 1));
      int givens = 0;
      for (int c = 0; c < 729; c++) givens += g_can_state[c] == 1;
      EXPECT_GE(givens, 17);
    }
  }
  for (auto& line : g_fake_windows.log) EXPECT_NE(line.style, 3) << line.text;
  // A missing text is reported, not written over.
  EXPECT_EQ(write_library_files(home.c_str(), at("no such dir").c_str(), &failure), 0);
  EXPECT_STREQ(failure, "can't read a library puzzle text");
}

}  // namespace
