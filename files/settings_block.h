// The settings block of a puzzle entry (and of the backup file "puzzle.bak"): the view and logic
// settings in force when the puzzle was saved, 1033 bytes written field by field.
#pragma once
#include "engine/core_types.h"

constexpr int SETTINGS_BLOCK_SIZE = 1033;
constexpr int BLOCK_RESERVE_LEN = 64;       // the reserved tail, kept from the last block read
constexpr int BLOCK_VIEW_FLAGS_AT = 28;     // g_view_flags: 0 or 2 means a partial block
constexpr int BLOCK_URL_AT = 272;           // the URL text, 100 bytes
constexpr int MAX_DIAGRAM_IDS = 100;        // set ids of a stored logic diagram, per side

// The reserved tail of the last block read (zero at start); the writer fills every reserved
// field from it, so that a loaded puzzle's tail is saved back unchanged.
extern u8 g_block_reserve[BLOCK_RESERVE_LEN];
// Words carried from load to save untouched: A and B (u32), C and D (u16), E1-E6 (bytes).
extern u32 g_carried_a, g_carried_b;
extern u16 g_carried_c, g_carried_d;
extern u8 g_carried_e[6];

// Fills block (1033 bytes) from the globals it carries.
void encode_settings_block(u8* block);
// Sets the globals from block (1033 bytes). full 0 reads only the working truths, the cell
// colours and the working links. Out-of-range values (indices, counts, set ids, a zoom or
// angle that is not a finite number in range, bits past the last set id) are reset to their
// defaults with one style-4 line each, and every text ends with a NUL; a sound block is taken
// unchanged. Returns the number of values reset.
int decode_settings_block(const u8* block, int full);
// 1 when the block's view-flags word asks for the whole block to be read (not 0 or 2).
int block_is_full(const u8* block);

// Read or write the 1033 bytes at the file's current position. 1 done; 0 when the file ended
// early or the write failed (nothing is changed by a failed read).
int read_settings_block(int fd);
int write_settings_block(int fd);
