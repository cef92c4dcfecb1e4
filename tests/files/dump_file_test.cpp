// The dump file: started afresh on the first append of a run, appended to afterwards, one
// failure report per run, and whole lines from two threads.
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "support/fake_window_ops.h"
#include "engine/bit_dumps.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/perm_ring.h"
#include "files/dump_file.h"
#include "support/engine_reset.h"
#include "support/temp_name_states.h"
#include "files/file_io.h"
#include "temp_home.h"

namespace {

class DumpFile : public TempHome {
 protected:
  std::string text(const char* name) {
    Bytes b = read_bytes(at(name));
    return std::string(b.begin(), b.end());
  }
};

TEST_F(DumpFile, FirstAppendOfARunReplacesTheOldFile) {
  write_bytes(at("mdump.txt"), Bytes{'o', 'l', 'd', '\n'});
  append_dump_text("one", 0);
  append_dump_text(" two", 1);
  dump_append("three\n");
  append_dump_text(nullptr, 1);
  EXPECT_EQ(text("mdump.txt"), "one two\nthree\n");
  close_dump_files();  // a new run
  append_dump_text("again", 1);
  EXPECT_EQ(text("mdump.txt"), "again\n");
}

TEST_F(DumpFile, SolverFileStartsAfreshAfterANullText) {
  append_solver_text("a");
  append_solver_text("b");
  EXPECT_EQ(text("solver.txt"), "a\nb\n");
  append_solver_text(nullptr);
  append_solver_text("c");
  EXPECT_EQ(text("solver.txt"), "c\n");
}

TEST_F(DumpFile, FailureIsReportedOnceAndLaterAppendsDoNothing) {
  std::filesystem::create_directory(at("mdump.txt"));  // cannot be made a file
  append_dump_text("x", 1);
  append_dump_text("y", 1);
  EXPECT_EQ(error_lines(), 2);
  EXPECT_TRUE(g_fake_windows.logged("Not written: " + at("mdump.txt") + " is in the way (left as it is)\n", 3));
  EXPECT_TRUE(g_fake_windows.logged("Can't open dumpfile\n", 3));

  std::filesystem::remove(at("mdump.txt"));
  close_dump_files();
  append_dump_text("kept", 1);
  g_io_faults.write_fail_at = 1;
  append_dump_text("lost", 1);
  append_dump_text("lost too", 1);
  EXPECT_TRUE(g_fake_windows.logged("Can't write dumpfile\n", 3));
  EXPECT_EQ(text("mdump.txt"), "kept\n");
}

// What something puts at the name after the old file is gone is never written through or
// waited on: the append is refused with a line, the thing and what a link names stay as they were.
std::string s_elsewhere;

TEST_F(DumpFile, WhatAppearsAtTheNameIsNeverWrittenThrough) {
  s_elsewhere = at("elsewhere.txt");
  const struct {
    const char* what;
    void (*plant)(const char* path);
  } cases[] = {
      {"link to a file", [](const char* path) { std::filesystem::create_symlink(s_elsewhere, path); }},
      {"dangling link",
       [](const char* path) {
         std::filesystem::remove(s_elsewhere);
         std::filesystem::create_symlink(s_elsewhere, path);
       }},
      {"fifo", [](const char* path) { mkfifo(path, 0600); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(s_elsewhere, Bytes{'k', 'e', 'p', 't'});
    write_bytes(at("mdump.txt"), Bytes{'o', 'l', 'd'});
    g_fake_windows.clear();
    close_dump_files();
    g_dump_before_create = c.plant;
    const std::string planted_at = at("mdump.txt");
    append_dump_text("never", 1);
    g_dump_before_create = nullptr;
    const std::string planted = describe_path(planted_at), elsewhere = describe_path(s_elsewhere);
    append_dump_text("nor this", 1);
    EXPECT_EQ(describe_path(planted_at), planted);
    EXPECT_EQ(describe_path(s_elsewhere), elsewhere);
    EXPECT_NE(planted, "nothing");
    if (std::string(c.what) == "dangling link") {
      EXPECT_EQ(elsewhere, "nothing");
    } else {
      EXPECT_EQ(elsewhere, "file 420: kept");
    }
    EXPECT_TRUE(g_fake_windows.logged("Not written: " + planted_at + " is in the way (left as it is)\n", 3))
        << g_fake_windows.log_text();
    EXPECT_TRUE(g_fake_windows.logged("Can't open dumpfile\n", 3));
    EXPECT_EQ(error_lines(), 2);
    std::filesystem::remove(planted_at);
  }
  close_dump_files();
}

TEST_F(DumpFile, LinesFromTwoThreadsNeverInterleave) {
  auto writer = [](char mark) {
    std::string line(60, mark);
    for (int i = 0; i < 300; i++) {
      append_dump_text(line.substr(0, 30).c_str(), 0);
      append_dump_text(line.substr(30).c_str(), 1);
    }
  };
  // Each line is written in two appends; the lock keeps each append whole.
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  std::string all = text("mdump.txt");
  EXPECT_EQ(all.size(), 2u * 300u * 61u);
  size_t runs = 0;
  for (size_t i = 0; i < all.size();) {
    size_t j = all.find_first_not_of(all[i], i);
    if (j == std::string::npos) j = all.size();
    if (all[i] != '\n') {
      EXPECT_EQ((j - i) % 30, 0u) << "at " << i;
    }
    runs++;
    i = j;
  }
  EXPECT_GT(runs, 0u);
}

// Bit rows of nodes: one character a node, the fill outside the mask, only the print filter's
// nodes unless every node is asked for; the perms of the current generation one row each.
TEST_F(DumpFile, BitRowsOfNodes) {
  reset_engine_state();
  memset(g_can_state, 0, sizeof g_can_state);
  for (int c : {0, 10, 20, 30, 40}) g_can_state[c] = CAN_OPEN;
  rebuild_candidate_model();
  ASSERT_EQ(g_inode, 5);
  auto nodes = [](std::initializer_list<int> list) {
    NodeBitset b{};
    for (int n : list) bit_set(b, n);
    return b;
  };
  const NodeBitset bits = nodes({0, 2, 3}), mask = nodes({0, 1, 2, 3});
  g_print_filter = nodes({1, 2});
  print_bit_matrix("all", bits, mask, -5, 99, "t", '.', BM_ALL_NODES);
  print_bit_matrix("pos", bits, mask, 1, 5, "", '-', BM_ALL_NODES | BM_POSITION_DIGITS);
  print_bit_matrix("flt", bits, mask, 0, 5, nullptr, '.', 0);
  g_perm_start = g_gen_start = 0;
  g_perms[0] = nodes({0});
  g_perms[1] = nodes({1, 4});
  g_perm_next = 2;
  dump_path_matrix(-1, 0, nullptr);
  dump_path_matrix(-1, 1, &g_print_filter);
  EXPECT_EQ(text("mdump.txt"),
            "all 1011. t\n"
            "pos 023- \n"
            "flt 01 \n"
            "   0  10000 \n   1  01001 \n"
            "   0  00 \n   1  10 \n");
}

}  // namespace
