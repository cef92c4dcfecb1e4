// A temporary home directory (with its "puzzle" directory) made the program's home for one
// test, raw file helpers, and an encoder of puzzle files written straight from the documented
// byte offsets, independent of the code under test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core_types.h"

using Bytes = std::vector<u8>;

Bytes read_bytes(const std::string& path);
void write_bytes(const std::string& path, const Bytes& data);
bool file_present(const std::string& path);

// Little-endian fields of a byte image.
void poke32(Bytes& b, size_t at, u32 v);
u32 peek32(const Bytes& b, size_t at);
u16 peek16(const Bytes& b, size_t at);
u64 peek64(const Bytes& b, size_t at);
std::string peek_text(const Bytes& b, size_t at, size_t len);

// A raw entry for fixtures: title, id, the flags and version given, states with a pattern
// derived from seed, and a settings block with view flags 1 (whole block) and the URL.
struct RawEntry {
  std::string title;
  i64 id = 0;
  u32 flags = 0x1;
  i32 version = 63;
  i32 marker = 99998;
  u8 seed = 0;
  std::string url;
};
Bytes raw_entry(const RawEntry& e);
// A puzzle file of the entries, with header count and case_num (count -1: the entries' count).
Bytes raw_puzzle_file(const std::vector<RawEntry>& entries, int case_num = 0, int count = -1);
// n entries titled "P0", "P1", ... with ids 1000 + i.
std::vector<RawEntry> numbered_entries(int n);

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A path inside the home directory.
  std::string at(const std::string& name) const { return home + "/" + name; }
  // The current puzzle file ("puzzle/morvan.sud").
  std::string current_file() const { return at("puzzle/morvan.sud"); }
  // Error lines (style 3) logged so far.
  int error_lines();
  std::string home;
};
