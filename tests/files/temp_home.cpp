/*
 * Builds puzzle-file images byte by byte and gives each test a fresh home directory with the
 * program's globals reset. The poke and peek helpers assemble integers with shifts, so the images
 * are little-endian whatever the host's byte order. Entry images are appended to a 128-byte header
 * to form a whole file. The fixture's setup points the program at the new directory before
 * clearing its state, and its teardown undoes this in turn.
 */
#include "temp_home.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "files/dump_file.h"
#include "files/entry_ops.h"
#include "files/file_io.h"
#include "files/home_dir.h"
#include "files/puzzle_file.h"
#include "files/settings_block.h"

Bytes read_bytes(const std::string& path) {
  // Opening at the end lets tellg give the size. A file that can't be opened and an empty one both
  // yield an empty vector.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes b((size_t)in.tellg());
  in.seekg(0);
  in.read((char*)b.data(), (std::streamsize)b.size());
  return b;
}

void write_bytes(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)data.data(), (std::streamsize)data.size());
}

bool file_present(const std::string& path) { return std::filesystem::exists(path); }

void poke32(Bytes& b, size_t at, u32 v) {
  for (int i = 0; i < 4; i++) b[at + i] = (u8)(v >> (8 * i));
}
u32 peek32(const Bytes& b, size_t at) {
  u32 v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | b[at + i];
  return v;
}
u16 peek16(const Bytes& b, size_t at) { return (u16)(b[at] | b[at + 1] << 8); }
u64 peek64(const Bytes& b, size_t at) { return (u64)peek32(b, at + 4) << 32 | peek32(b, at); }
std::string peek_text(const Bytes& b, size_t at, size_t len) {
  std::string s;
  // Stops at the first zero byte or after len bytes, so a field filled to its end needs no
  // terminator.
  for (size_t i = 0; i < len && b[at + i]; i++) s += (char)b[at + i];
  return s;
}

Bytes raw_entry(const RawEntry& e) {
  Bytes b(2000, 0);
  poke32(b, 0, (u32)e.marker);
  poke32(b, 4, e.flags);
  poke32(b, 8, (u32)e.version);
  poke32(b, 16, (u32)(u64)e.id);
  poke32(b, 20, (u32)((u64)e.id >> 32));
  // At most 91 bytes are copied, so byte 127 stays zero and ends the title before the states begin
  // at 128.
  memcpy(&b[36], e.title.data(), std::min<size_t>(e.title.size(), 91));
  for (int i = 0; i < 729; i++) b[128 + i] = (u8)((i + e.seed) % 3 == 0 ? 2 : 0);
  // Must follow the loop, which may have set this cell: with seed 3, (3 + 3) % 3 is 0, so cell 3
  // held 2 and becomes 1.
  b[128 + e.seed % 729] = 1;
  poke32(b, 857 + 28, 1);                       // view flags: whole block
  poke32(b, 857 + 128, 0x3f800000);             // zoom 1.0
  poke32(b, 857 + 76, 1);                       // virtual-set mode 1
  memcpy(&b[857 + 272], e.url.data(), std::min<size_t>(e.url.size(), 99));
  return b;
}

Bytes raw_puzzle_file(const std::vector<RawEntry>& entries, int case_num, int count) {
  Bytes b(128, 0);
  // A count of 0 or more is written as given, even if it differs from the entries that follow.
  poke32(b, 0, (u32)(count < 0 ? (int)entries.size() : count));
  poke32(b, 4, (u32)case_num);
  poke32(b, 8, 1);
  for (const RawEntry& e : entries) {
    Bytes one = raw_entry(e);
    b.insert(b.end(), one.begin(), one.end());
  }
  return b;
}

std::vector<RawEntry> numbered_entries(int n) {
  std::vector<RawEntry> v;
  for (int i = 0; i < n; i++) {
    RawEntry e;
    e.title = std::to_string(i);
    e.title.insert(e.title.begin(), 'P');
    e.id = 1000 + i;
    e.seed = (u8)i;
    v.push_back(e);
  }
  return v;
}

void TempHome::SetUp() {
  // mkdtemp replaces the X's in place, so this has to be a writable array.
  char pattern[] = "/tmp/morva-files-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home = pattern;
  std::filesystem::create_directory(home + "/puzzle");
  reset_engine_state();
  ASSERT_TRUE(init_home_paths(home.c_str()));
  g_io_faults = IoFaults{};
  close_dump_files();
  g_puzzle_num = -1;
  g_puzzle_count = g_puzzle_case = g_file_version = 0;
  g_puzzle_id = 0;
  g_puzzle_version = 0;
  g_puzzle_url[0] = 0;
  g_orgi_slot = PuzzleSlot{};
  g_last_slot = PuzzleSlot{};
  memset(g_block_reserve, 0, sizeof g_block_reserve);
}

void TempHome::TearDown() {
  close_dump_files();
  g_io_faults = IoFaults{};
  // With an error code, remove_all reports failure there instead of throwing out of the teardown.
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  init_home_paths(".");
}

int TempHome::error_lines() {
  std::lock_guard<std::mutex> hold(g_fake_windows.lock);
  int n = 0;
  for (auto& line : g_fake_windows.log) n += line.style == 3;
  return n;
}
