/*
 * Packs the program's view, puzzle and search globals into a 1033-byte block and unpacks them
 * again. Encoding and decoding each spell out the byte offsets, so a field moved in one has to
 * move in the other and in the layout table. Decoding stores values straight into the globals
 * first and then repairs them in place, counting and logging each repair. The two descriptor
 * functions at the end wrap this with file input and output. Nothing here takes a lock, and both
 * directions work on the same globals.
 */
#include "files/settings_block.h"

#include <unistd.h>

#include <cmath>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/log_format.h"
#include "engine/node_search.h"
#include "engine/window_words.h"
#include "files/byte_fields.h"
#include "files/entry_ops.h"
#include "files/file_io.h"
#include "files/puzzle_file.h"
#include "render/logic_diagram.h"
#include "render/pixel_buffers.h"

u8 g_block_reserve[BLOCK_RESERVE_LEN];
u32 g_carried_a, g_carried_b;
u16 g_carried_c, g_carried_d;
u8 g_carried_e[6];

constexpr int EDIT_PATH_SLOTS = 4999;    // paths the edit buffer can hold: g_cur_path below it
constexpr float MAX_VIEW_ANGLE = 64.0f;  // radians; the view's angles stay far inside it
constexpr int LAST_SET_ID = NSETS - 1;

// Block layout, offset: field (reserved fields are filled from g_block_reserve).
//    0 16 -           16 A      20 B      24 4 -    28 view flags   32 2 -     34 show flags
//   35 1 -           36 show flags 2      37 1 -    38 C    40 D    42 ncand truth
//   44 givens 0-7    76 vset mode   78 work truths  120 givens 8    124 4 -    128 zoom
//  132 logic mode   136 filter     140 E1-E6        146 13 -        159 cell colours
//  240 angle b      244 angle a    248 angle c      252 cur path    256 lines style
//  260 display flags 264 8 -       272 URL[100]     372 saved truths 414 saved links
//  456 12 -         468 pointer x  470 pointer y    472 work links  514 search parameters
//  546 diagram view 547 10 -       557 nbase  561 ncover  565 diagram state
//  569 base ids[100] 769 cover ids[100]             969 64 tail
struct ReservedField {
  int at, len;
};
// Every length here has to stay within BLOCK_RESERVE_LEN (64), because the encoder copies that
// many bytes from the start of g_block_reserve; the longest is 16. The 64-byte tail at 969 is not
// listed, as it is copied whole.
static const ReservedField RESERVED[] = {{0, 16}, {24, 4}, {32, 2}, {35, 1}, {37, 1},
                                         {124, 4}, {146, 13}, {264, 8}, {456, 12}, {547, 10}};

// Word i covers set ids 16 * i to 16 * i + 15, lowest id in the lowest bit. Id 35 is therefore bit
// 3 of word 2, stored at p + 4.
static void put_set_bits(u8* p, const SetBitset& bits) {
  for (int i = 0; i < SET_WORDS; i++) put_u16(p + 2 * i, bits.w[i]);
}
static void get_set_bits(SetBitset& bits, const u8* p) {
  for (int i = 0; i < SET_WORDS; i++) bits.w[i] = get_u16(p + 2 * i);
}

void encode_settings_block(u8* p) {
  memset(p, 0, SETTINGS_BLOCK_SIZE);
  // Each reserved field receives the leading bytes of the reserve, not bytes of its own: the 16
  // bytes at 0 equal the first 16 of the tail at 969, and the 4 bytes at 24 equal its first 4.
  for (const ReservedField& r : RESERVED) memcpy(p + r.at, g_block_reserve, (size_t)r.len);
  memcpy(p + 969, g_block_reserve, BLOCK_RESERVE_LEN);
  put_u32(p + 16, g_carried_a);
  put_u32(p + 20, g_carried_b);
  put_u32(p + 28, (u32)g_view_flags);
  put_u8(p + 34, (u8)g_show_flags);
  put_u8(p + 36, (u8)g_show_flags2);
  put_u16(p + 38, g_carried_c);
  put_u16(p + 40, g_carried_d);
  put_u16(p + 42, g_ncand_truth);
  // Rows 0-7 lie together at 44-75, row 3 for instance at 44 + 12 = 56. Row 8 is stored apart at
  // 120, after the working truths, so the loop must stop at 8.
  for (int r = 0; r < 8; r++) put_u32(p + 44 + 4 * r, g_givens_rows[r]);
  put_u16(p + 76, (u16)g_vset_mode);
  put_set_bits(p + 78, g_work_truths);
  put_u32(p + 120, g_givens_rows[8]);
  put_f32(p + 128, g_zoom);
  put_u32(p + 132, (u32)g_logic_mode);
  put_u32(p + 136, (u32)g_filter);
  memcpy(p + 140, g_carried_e, 6);
  memcpy(p + 159, g_cell_colour, NCELLS);
  put_f32(p + 240, g_angle_b);
  put_f32(p + 244, g_angle_a);
  put_f32(p + 248, g_angle_c);
  put_u32(p + 252, (u32)g_cur_path);
  put_u32(p + 256, (u32)g_lines_style);
  put_u32(p + 260, (u32)g_display_flags);
  put_text(p + BLOCK_URL_AT, PUZZLE_URL_LEN, g_puzzle_url);
  put_set_bits(p + 372, g_saved_truths);
  put_set_bits(p + 414, g_saved_links);
  put_u16(p + 468, (u16)g_pointer_x);
  put_u16(p + 470, (u16)g_pointer_y);
  put_set_bits(p + 472, g_work_links);
  const ChaosParams& c = g_chaos_params;
  put_u32(p + 514, c.options);
  put_u32(p + 518, c.max_perms);
  put_u32(p + 522, c.retrace_kperms);
  // The order in this array fixes the file offsets: entry i lands at 526 + 2 * i, so cand1, entry
  // 4, goes to 534, where the decoder reads it. The casts keep the bits of negative selectors, and
  // -1 is stored as 0xFFFF.
  const u16 halves[8] = {c.max_ms, c.retrace_ms, c.max_len, c.retrace_len,
                         (u16)c.cand1, (u16)c.cand2, c.start_set, c.end_set};
  for (int i = 0; i < 8; i++) put_u16(p + 526 + 2 * i, halves[i]);
  put_u8(p + 542, c.truth_choice);
  put_u8(p + 543, (u8)g_chaos_flag);
  put_u8(p + 544, c.trace_mode);
  put_u8(p + 545, c.trace_seed);
  put_u8(p + 546, (u8)g_diagram_view);
  put_u32(p + 557, (u32)g_saved_nbase);
  put_u32(p + 561, (u32)g_saved_ncover);
  put_u32(p + 565, (u32)g_saved_diag_state);
  for (int i = 0; i < MAX_DIAGRAM_IDS; i++) {
    put_u16(p + 569 + 2 * i, (u16)g_saved_base_ids[i]);
    put_u16(p + 769 + 2 * i, (u16)g_saved_cover_ids[i]);
  }
}

// Only logs and returns 1, so that callers can add it to their count; the caller itself stores the
// replacement value.
static int reset_value(const char* what) {
  log_printf(4, "Settings block: bad %s reset\n", what);
  return 1;
}

// Clears the bits past the last set id, the links outside the 324 constraint sets (a link on a
// virtual set would be evaluated as a constraint it is not), and the links that are also truths
// (a set is never both). Returns the number of values reset.
static int check_set_pair(SetBitset& truths, SetBitset& links, const char* what) {
  // The last word starts at id 16 * (SET_WORDS - 1), which is 320 for the 42-byte fields of the
  // layout. Links end at id 323, so their mask keeps 324 - 320 = 4 bits, 0x000F.
  constexpr u16 LAST_WORD_MASK = (1u << (NSETS - 16 * (SET_WORDS - 1))) - 1;
  constexpr u16 LAST_LINK_WORD_MASK = (1u << (NCONSTRAINTS - 16 * (SET_WORDS - 1))) - 1;
  // Tested before the masks are applied, since afterwards the stray bits are gone and the reset
  // would go unreported.
  bool bad = (truths.w[SET_WORDS - 1] & ~LAST_WORD_MASK) || (links.w[SET_WORDS - 1] & ~LAST_LINK_WORD_MASK);
  truths.w[SET_WORDS - 1] &= LAST_WORD_MASK;
  links.w[SET_WORDS - 1] &= LAST_LINK_WORD_MASK;
  for (int i = 0; i < SET_WORDS; i++) {
    if (truths.w[i] & links.w[i]) bad = true;
    // Truths win over links: with truths 0x0006 and links 0x000C the shared bit 0x0004 is dropped
    // and links become 0x0008. However many bits change, the pair counts as one reset.
    links.w[i] &= (u16)~truths.w[i];
  }
  return bad ? reset_value(what) : 0;
}

// Accepts a candidate index, -9 to -1, or the single value 999; -10 and NCANDS are both refused.
static bool valid_candidate_selector(i16 v) { return (v >= 0 && v < NCANDS) || (v >= -9 && v <= -1) || v == 999; }

static int check_full_block_values(bool url_ended) {
  int n = 0;
  if (!url_ended) n += reset_value("URL end");
  if (!std::isfinite(g_zoom)) {
    g_zoom = 1.0f;
    n += reset_value("zoom");
  }
  float* angles[3] = {&g_angle_a, &g_angle_b, &g_angle_c};
  // The finite test is needed beside the range test because a NaN compares false with everything
  // and would pass the limit. Each angle is reset and counted by itself.
  for (float* a : angles)
    if (!std::isfinite(*a) || std::fabs(*a) > MAX_VIEW_ANGLE) {
      *a = 0.0f;
      n += reset_value("view angle");
    }
  // The block holds this as a u32, so a stored value of 0x80000000 or more arrives here as a
  // negative int.
  if (g_cur_path < 0 || g_cur_path >= EDIT_PATH_SLOTS) {
    g_cur_path = 0;
    n += reset_value("current path");
  }
  if (g_diagram_view < 0 || g_diagram_view > 2) {
    g_diagram_view = 0;
    n += reset_value("diagram view");
  }
  // The counts are checked before the ids so that the loops never index past MAX_DIAGRAM_IDS
  // entries: a count of 101 skips both loops. Ids beyond the counts are not examined. One bad
  // count or id discards the whole diagram, as a part of it would not be the saved one.
  bool diagram_ok = g_saved_nbase >= 0 && g_saved_nbase <= MAX_DIAGRAM_IDS && g_saved_ncover >= 0 &&
                    g_saved_ncover <= MAX_DIAGRAM_IDS;
  for (int i = 0; diagram_ok && i < g_saved_nbase; i++)
    diagram_ok = g_saved_base_ids[i] >= 0 && g_saved_base_ids[i] <= LAST_SET_ID;
  for (int i = 0; diagram_ok && i < g_saved_ncover; i++)
    diagram_ok = g_saved_cover_ids[i] >= 0 && g_saved_cover_ids[i] <= LAST_SET_ID;
  if (!diagram_ok) {
    g_saved_nbase = g_saved_ncover = 0;
    g_saved_diag_state = 0;
    memset(g_saved_base_ids, 0, sizeof g_saved_base_ids);
    memset(g_saved_cover_ids, 0, sizeof g_saved_cover_ids);
    n += reset_value("stored diagram");
  }
  // Runs after the diagram check, which has already set the state to 0 for a discarded diagram, so
  // that case is not counted twice.
  if (g_saved_diag_state != 0 && g_saved_diag_state != 1 && g_saved_diag_state != 3) {
    g_saved_diag_state = 0;
    n += reset_value("diagram state");
  }
  ChaosParams& c = g_chaos_params;
  if (!valid_candidate_selector(c.cand1)) {
    c.cand1 = CHAOS_PARAMS_INITIAL.cand1;
    n += reset_value("first search candidate");
  }
  if (!valid_candidate_selector(c.cand2)) {
    c.cand2 = CHAOS_PARAMS_INITIAL.cand2;
    n += reset_value("second search candidate");
  }
  // Both fields are unsigned, so only the upper limit needs a test. One bad end resets both, which
  // keeps the initial range together as a pair.
  if (c.start_set > LAST_SET_ID || c.end_set > LAST_SET_ID) {
    c.start_set = CHAOS_PARAMS_INITIAL.start_set;
    c.end_set = CHAOS_PARAMS_INITIAL.end_set;
    n += reset_value("search set range");
  }
  if (c.truth_choice > 3) {
    c.truth_choice = CHAOS_PARAMS_INITIAL.truth_choice;
    n += reset_value("search truth choice");
  }
  if (c.trace_mode > 3) {
    c.trace_mode = CHAOS_PARAMS_INITIAL.trace_mode;
    n += reset_value("search trace mode");
  }
  for (int r = 0; r < 9; r++)
    if (g_givens_rows[r] > MAX_GIVENS_ROW) {
      g_givens_rows[r] = 0;
      n += reset_value("givens row");
    }
  n += check_set_pair(g_saved_truths, g_saved_links, "stored truths and links");
  return n;
}

// Looks only at the raw word and changes no global, so it can be called before decoding to choose
// the full argument.
int block_is_full(const u8* block) {
  u32 view = get_u32(block + BLOCK_VIEW_FLAGS_AT);
  return view != 0 && view != 2;
}

// The three fields of a partial read are taken and their sets repaired before the early return, so
// both kinds of read get that check. With full 0 the other globals keep their present values.
int decode_settings_block(const u8* p, int full) {
  get_set_bits(g_work_truths, p + 78);
  memcpy(g_cell_colour, p + 159, NCELLS);
  get_set_bits(g_work_links, p + 472);
  int n = check_set_pair(g_work_truths, g_work_links, "working truths and links");
  if (!full) return n;

  memcpy(g_block_reserve, p + 969, BLOCK_RESERVE_LEN);
  g_carried_a = get_u32(p + 16);
  g_carried_b = get_u32(p + 20);
  g_view_flags = (int)get_u32(p + 28);
  // Only the low byte of each show-flags word is in the block, so the higher bits of the running
  // value are kept: 0x1234 with a stored 0x56 becomes 0x1256.
  g_show_flags = (g_show_flags & ~0xff) | get_u8(p + 34);
  g_show_flags2 = (g_show_flags2 & ~0xff) | get_u8(p + 36);
  g_carried_c = get_u16(p + 38);
  g_carried_d = get_u16(p + 40);
  g_ncand_truth = get_u16(p + 42);
  for (int r = 0; r < 8; r++) g_givens_rows[r] = get_u32(p + 44 + 4 * r);
  g_vset_mode = get_u16(p + 76);
  g_givens_rows[8] = get_u32(p + 120);
  g_zoom = get_f32(p + 128);
  g_logic_mode = (int)get_u32(p + 132);
  g_filter = (int)get_u32(p + 136);
  memcpy(g_carried_e, p + 140, 6);
  g_angle_b = get_f32(p + 240);
  g_angle_a = get_f32(p + 244);
  g_angle_c = get_f32(p + 248);
  g_cur_path = (int)get_u32(p + 252);
  g_lines_style = (int)get_u32(p + 256);
  g_display_flags = (int)get_u32(p + 260);
  bool url_ended = get_text(g_puzzle_url, PUZZLE_URL_LEN, p + BLOCK_URL_AT, PUZZLE_URL_LEN);
  get_set_bits(g_saved_truths, p + 372);
  get_set_bits(g_saved_links, p + 414);
  // Read as signed to undo the u16 cast of the encoder: -5 is stored as 0xFFFB and comes back as
  // -5.
  g_pointer_x = get_i16(p + 468);
  g_pointer_y = get_i16(p + 470);
  ChaosParams& c = g_chaos_params;
  c.options = get_u32(p + 514);
  c.max_perms = get_u32(p + 518);
  c.retrace_kperms = get_u32(p + 522);
  c.max_ms = get_u16(p + 526);
  c.retrace_ms = get_u16(p + 528);
  c.max_len = get_u16(p + 530);
  c.retrace_len = get_u16(p + 532);
  c.cand1 = get_i16(p + 534);
  c.cand2 = get_i16(p + 536);
  c.start_set = get_u16(p + 538);
  c.end_set = get_u16(p + 540);
  c.truth_choice = get_u8(p + 542);
  g_chaos_flag = get_u8(p + 543);
  c.trace_mode = get_u8(p + 544);
  c.trace_seed = get_u8(p + 545);
  g_diagram_view = get_u8(p + 546);
  g_saved_nbase = get_i32(p + 557);
  g_saved_ncover = get_i32(p + 561);
  g_saved_diag_state = get_i32(p + 565);
  for (int i = 0; i < MAX_DIAGRAM_IDS; i++) {
    g_saved_base_ids[i] = get_i16(p + 569 + 2 * i);
    g_saved_cover_ids[i] = get_i16(p + 769 + 2 * i);
  }
  return n + check_full_block_values(url_ended);
}

// A read may deliver fewer bytes than asked, say 1000 and then 33, hence the loop. Decoding waits
// for the whole block, which is what leaves the globals alone on failure. The result is 1 even
// when the decoder had to reset values.
int read_settings_block(int fd) {
  u8 block[SETTINGS_BLOCK_SIZE];
  long got = 0;
  while (got < SETTINGS_BLOCK_SIZE) {
    ssize_t r = read(fd, block + got, (size_t)(SETTINGS_BLOCK_SIZE - got));
    if (r <= 0) return 0;
    got += r;
  }
  decode_settings_block(block, 1);
  return 1;
}

// Encoding only reads the globals, so a failed write leaves the settings in memory as they were.
int write_settings_block(int fd) {
  u8 block[SETTINGS_BLOCK_SIZE];
  encode_settings_block(block);
  return write_all(fd, block, SETTINGS_BLOCK_SIZE);
}
