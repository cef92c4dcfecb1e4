// The settings block of a puzzle entry: every field at its offset, the reserved fields, the
// partial block, and the reset of values that a damaged block holds out of range.
#include <cmath>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/node_search.h"
#include "engine/window_words.h"
#include "support/fake_window_ops.h"
#include "files/entry_ops.h"
#include "files/puzzle_file.h"
#include "files/settings_block.h"
#include "render/logic_diagram.h"
#include "render/pixel_buffers.h"
#include "temp_home.h"

namespace {

// Distinct values in every field the block carries.
void fill_block_globals() {
  // Each of the 64 bytes gets its own value, 0xC0 up to 0xFF, so a reserved byte that lands one
  // place off shows up in a comparison.
  for (int i = 0; i < 64; i++) g_block_reserve[i] = (u8)(0xC0 + i);
  g_carried_a = 0xA1A2A3A4;
  g_carried_b = 0xB1B2B3B4;
  g_carried_c = 0xC1C2;
  g_carried_d = 0xD1D2;
  for (int i = 0; i < 6; i++) g_carried_e[i] = (u8)(0xE1 + i);
  g_view_flags = 0x5;
  g_show_flags = 0x5A;
  g_show_flags2 = 0x3C;
  g_ncand_truth = 0x1FE;
  // Every row is a nine-digit number that fits in 32 bits: row 0 gives 100000000 and row 8 gives
  // 900000008. The different last digits tell the rows apart.
  for (int r = 0; r < 9; r++) g_givens_rows[r] = 100000000u * (u32)(r + 1) + (u32)r;
  g_vset_mode = 3;
  g_work_truths.w[0] = 0x0011;
  // A set number is word * 16 + bit, so bit 5 of word 20 is 20 * 16 + 5 = 325. This is the highest
  // set the decoder takes; the damage table shows 326 being refused.
  g_work_truths.w[20] = 0x0020;  // set 325
  g_work_links.w[3] = 0x8000;
  g_zoom = 0.75f;
  g_logic_mode = 0x8000 | 0x1000;
  g_filter = 0x1C3;
  for (int i = 0; i < NCELLS; i++) g_cell_colour[i] = (u8)(i % 16);
  g_angle_a = -0.5f;
  g_angle_b = -1.225f;
  g_angle_c = 0.25f;
  g_cur_path = 17;
  g_lines_style = 0x4;
  g_display_flags = 0x2100200;
  strcpy(g_puzzle_url, "http://forum.example.org/viewtopic.php?t=1");
  g_saved_truths.w[1] = 0x0102;
  g_saved_links.w[2] = 0x0304;
  g_pointer_x = -12;
  g_pointer_y = 345;
  // The values must all be acceptable to the decoder, otherwise the round trip would come back
  // with defaults. The negative eighth value is cand2, which may hold a digit selector in place of
  // a candidate.
  g_chaos_params = ChaosParams{127, 9999, 3500000, 999, 777, 100, 77, 626, -7, 162, 242, 1, 2, 255};
  g_chaos_flag = 5;
  g_diagram_view = 2;
  // The two counts say how many leading ids are in use, so the ids set below at base index 1 and
  // cover index 2 are both the last used ones.
  g_saved_nbase = 2;
  g_saved_ncover = 3;
  g_saved_diag_state = 3;
  for (int i = 0; i < 100; i++) g_saved_base_ids[i] = g_saved_cover_ids[i] = 0;
  g_saved_base_ids[0] = 5;
  g_saved_base_ids[1] = 325;
  g_saved_cover_ids[2] = 300;
}

class Block : public TempHome {};

TEST_F(Block, FieldsLieAtTheirOffsetsAndReadBackUnchanged) {
  fill_block_globals();
  Bytes block(SETTINGS_BLOCK_SIZE);
  encode_settings_block(block.data());
  EXPECT_EQ(peek32(block, 16), 0xA1A2A3A4u);
  EXPECT_EQ(peek32(block, 20), 0xB1B2B3B4u);
  EXPECT_EQ(peek32(block, 28), 5u);
  EXPECT_EQ(block[34], 0x5A);
  EXPECT_EQ(block[36], 0x3C);
  EXPECT_EQ(peek16(block, 38), 0xC1C2);
  EXPECT_EQ(peek16(block, 42), 0x1FE);
  EXPECT_EQ(peek32(block, 44), 100000000u);
  // The ninth row is not next to the other eight: 44 + 8 * 4 would be 76, but that offset holds
  // g_vset_mode.
  EXPECT_EQ(peek32(block, 120), 900000008u);
  EXPECT_EQ(peek16(block, 76), 3);
  EXPECT_EQ(peek16(block, 78), 0x0011);
  // Word 20 of the bitset starts 20 * 2 = 40 bytes into the field.
  EXPECT_EQ(peek16(block, 78 + 40), 0x0020);
  EXPECT_EQ(peek32(block, 128), 0x3F400000u);  // 0.75f
  EXPECT_EQ(peek32(block, 136), 0x1C3u);
  EXPECT_EQ(block[140], 0xE1);
  // Cell colours start at 159 with one byte per cell; cell 17 was given 17 % 16 = 1.
  EXPECT_EQ(block[159 + 17], 1);
  EXPECT_EQ(peek32(block, 244), 0xBF000000u);  // angle a -0.5f after angle b
  EXPECT_EQ(peek32(block, 252), 17u);
  EXPECT_EQ(peek_text(block, 272, 100), "http://forum.example.org/viewtopic.php?t=1");
  EXPECT_EQ(peek16(block, 372 + 2), 0x0102);
  EXPECT_EQ(peek16(block, 414 + 4), 0x0304);
  EXPECT_EQ((i16)peek16(block, 468), -12);
  EXPECT_EQ(peek16(block, 472 + 6), 0x8000);
  EXPECT_EQ(peek32(block, 514), 127u);
  EXPECT_EQ(peek32(block, 522), 3500000u);
  EXPECT_EQ(peek16(block, 526), 999);
  EXPECT_EQ((i16)peek16(block, 536), -7);  // cand2
  EXPECT_EQ(peek16(block, 540), 242);
  EXPECT_EQ(block[543], 5);
  EXPECT_EQ(block[546], 2);
  EXPECT_EQ(peek32(block, 561), 3u);
  // The base ids are 100 words from 569, so the cover ids follow at 569 + 200 = 769, and their 200
  // bytes end where the reserve tail begins, at 969.
  EXPECT_EQ(peek16(block, 569 + 2), 325);
  EXPECT_EQ(peek16(block, 769 + 4), 300);
  for (int i = 0; i < 64; i++) ASSERT_EQ(block[969 + i], 0xC0 + i);
  // The other reserved fields take the first bytes of the tail.
  const int reserved[][2] = {{0, 16}, {24, 4}, {32, 2}, {35, 1}, {37, 1},
                             {124, 4}, {146, 13}, {264, 8}, {456, 12}, {547, 10}};
  for (auto& r : reserved)
    for (int i = 0; i < r[1]; i++) ASSERT_EQ(block[r[0] + i], 0xC0 + i) << r[0];

  // The copy is made before decoding, so the final comparison is against the encoded bytes even if
  // the decoder touches its buffer.
  Bytes copy = block;
  memset(g_block_reserve, 0, sizeof g_block_reserve);
  g_cur_path = 0;
  g_zoom = 1.0f;
  g_fake_windows.clear();
  // The second argument 1 asks for the full block. The result 0 together with an empty log means
  // that no value had to be reset.
  EXPECT_EQ(decode_settings_block(block.data(), 1), 0);
  EXPECT_EQ(g_fake_windows.log.size(), 0u);
  EXPECT_EQ(g_chaos_params.cand2, -7);  // a digit selector reads back as the digit's complement
  Bytes again(SETTINGS_BLOCK_SIZE);
  encode_settings_block(again.data());
  EXPECT_EQ(again, copy);
}

TEST_F(Block, PartialBlockTakesOnlyWorkingSetsAndCellColours) {
  fill_block_globals();
  Bytes block(SETTINGS_BLOCK_SIZE);
  encode_settings_block(block.data());
  // Fields the partial decode must restore are cleared, while path, zoom and URL get values unlike
  // those in the block, so taking one of them by mistake is noticed.
  g_work_truths = SetBitset{};
  g_work_links = SetBitset{};
  memset(g_cell_colour, 0, sizeof g_cell_colour);
  g_cur_path = 0;
  g_zoom = 1.0f;
  strcpy(g_puzzle_url, "kept");
  decode_settings_block(block.data(), 0);
  EXPECT_EQ(g_work_truths.w[0], 0x0011);
  EXPECT_EQ(g_work_links.w[3], 0x8000);
  EXPECT_EQ(g_cell_colour[5], 5);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(g_zoom, 1.0f);
  EXPECT_STREQ(g_puzzle_url, "kept");

  // The values 0 and 2 both leave bit 0 of the view flags clear, while 1 sets it; other bits do
  // not make a block full.
  for (u32 view : {0u, 2u}) {
    poke32(block, 28, view);
    EXPECT_FALSE(block_is_full(block.data()));
  }
  poke32(block, 28, 1);
  EXPECT_TRUE(block_is_full(block.data()));
}

// A damaged block: each value out of range comes back as its default with a line, and the rest
// of the block is still taken.
TEST_F(Block, OutOfRangeValuesAreResetToTheirDefaults) {
  // One damage: value is written over width bytes at offset at, line is the middle of the expected
  // log text, and check looks at the globals after decoding. The lambdas capture nothing, which
  // lets them convert to plain function pointers.
  struct Case {
    const char* line;
    int at;
    int width;
    u32 value;
    bool (*check)();
  } cases[] = {
      {"zoom", 128, 4, 0x7FC00000u, [] { return g_zoom == 1.0f; }},  // NaN
      {"view angle", 244, 4, 0x7F800000u, [] { return g_angle_a == 0.0f; }},  // infinity
      {"view angle", 248, 4, 0x4B000000u, [] { return g_angle_c == 0.0f; }},  // 8388608
      {"current path", 252, 4, (u32)-1, [] { return g_cur_path == 0; }},
      {"current path", 252, 4, 4999, [] { return g_cur_path == 0; }},
      {"diagram view", 546, 1, 3, [] { return g_diagram_view == 0; }},
      {"stored diagram", 557, 4, 101, [] { return g_saved_nbase == 0 && g_saved_ncover == 0; }},
      {"stored diagram", 561, 4, (u32)-5, [] { return g_saved_ncover == 0 && g_saved_diag_state == 0; }},
      {"stored diagram", 569 + 2, 2, 326, [] { return g_saved_nbase == 0 && g_saved_base_ids[1] == 0; }},
      {"stored diagram", 769, 2, 0xFFFF, [] { return g_saved_ncover == 0; }},
      {"diagram state", 565, 4, 2, [] { return g_saved_diag_state == 0; }},
      {"first search candidate", 534, 2, 729, [] { return g_chaos_params.cand1 == 626; }},
      {"second search candidate", 536, 2, (u16)-10, [] { return g_chaos_params.cand2 == 414; }},
      {"search set range", 538, 2, 326, [] { return g_chaos_params.start_set == 162 && g_chaos_params.end_set == 242; }},
      {"search truth choice", 542, 1, 4, [] { return g_chaos_params.truth_choice == 1; }},
      {"search trace mode", 544, 1, 200, [] { return g_chaos_params.trace_mode == 2; }},
      {"givens row", 120, 4, 1000000000u, [] { return g_givens_rows[8] == 0; }},
      {"working truths and links", 78 + 40, 2, 0x0040, [] { return g_work_truths.w[20] == 0; }},
      {"working truths and links", 472, 2, 0x0011, [] { return g_work_links.w[0] == 0; }},
      {"stored truths and links", 414 + 2, 2, 0x0102, [] { return g_saved_links.w[1] == 0; }},
  };
  fill_block_globals();
  Bytes good(SETTINGS_BLOCK_SIZE);
  encode_settings_block(good.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.at));
    Bytes block = good;
    // Bytes go in low end first: 326 is 0x0146 and is stored as 0x46, 0x01.
    for (int i = 0; i < c.width; i++) block[c.at + i] = (u8)(c.value >> (8 * i));
    g_fake_windows.clear();
    EXPECT_GE(decode_settings_block(block.data(), 1), 1);
    EXPECT_TRUE(g_fake_windows.logged(std::string("Settings block: bad ") + c.line + " reset\n", 4));
    EXPECT_TRUE(c.check());
    EXPECT_EQ(g_view_flags, 5);  // the rest of the block was taken
    EXPECT_EQ(g_pointer_y, 345);
  }
}

TEST_F(Block, UrlWithoutEndIsCutTo99Characters) {
  Bytes block(SETTINGS_BLOCK_SIZE, 0);
  // The field is exactly 100 bytes, so this leaves no NUL in it; the decoder has to give up the
  // last character to end the text.
  memset(&block[272], 'u', 100);
  decode_settings_block(block.data(), 1);
  EXPECT_EQ(strlen(g_puzzle_url), 99u);
  EXPECT_TRUE(g_fake_windows.logged("Settings block: bad URL end reset\n", 4));
}

}  // namespace
