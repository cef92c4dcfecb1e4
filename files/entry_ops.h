// Operations that change a puzzle file's entries (save, insert, delete, copy, cut, paste), the
// backup of the current puzzle, the memory of the last puzzle, and the givens rows.
//
// Every change rebuilds the file into a temp file beside it and renames that over the original
// only when every write and the fsync succeeded; on any failure the original stays byte for
// byte, the operation returns its failure value and logs one style-3 line.
#pragma once
#include "engine/core_types.h"
#include "files/puzzle_file.h"

constexpr u32 MAX_GIVENS_ROW = 999999999;   // nine decimal digits, one per column

// Per row the sum of digit(c) * 10^c over the columns c = 0..8 (digit 1-9 placed, 0 empty).
extern u32 g_givens_rows[9];

// A remembered puzzle: file name and directory (the sizes of the globals they copy), number,
// list selection, id and a valid flag.
struct PuzzleSlot {
  char file[PUZZLE_FILE_LEN];
  char dir[PUZZLE_DIR_LEN];
  int num;
  int list_sel;
  i64 id;
  int valid;
};
extern PuzzleSlot g_orgi_slot;   // remembered by the backup
extern PuzzleSlot g_last_slot;   // the last puzzle loaded

// Saves the grid as entry n (n -1, or at or past the count, appends). 1 saved, 0 not.
int save_puzzle_entry(int n, const char* title);
// Inserts the grid as a new entry before entry n (n past the count appends; a negative n is
// refused). n + 1 on success, 0 on failure.
int insert_puzzle_entry(int n, const char* title);
// 1 deleted, 0 not (n out of range is refused with a line).
int delete_puzzle_entry(int n);
// Deletes the copy file "__temp__.cbf" in the home directory; a missing file is no error.
void clear_copy_file();
// Writes the listed entries (in file order, each once) into the copy file. 1 copied, 0 not.
int copy_puzzle_entries(const u16* list, int count);
// Removes the listed entries. Returns the new index of entry tracked, -1 when it was cut or is
// no entry, -2 on failure.
int cut_puzzle_entries(const u16* list, int count, int tracked);
// Inserts every entry of the copy file before entry n (n past the count appends), each with a
// new id; g_puzzle_case becomes the first pasted entry. Returns the number pasted; 0 on failure
// or for n below 0.
int paste_puzzle_entries(int n);

// Remembers the current puzzle in g_orgi_slot and writes the grid and its settings block to
// "puzzle.bak" in the home directory.
void save_puzzle_backup();
// Make the puzzle remembered by the backup (haveorgiload, once) or the last puzzle current
// again: 14 when it has an entry number, 13 when not, 0 when nothing is remembered.
int haveorgiload();
int havelastload();
// flag 1: remembers the current puzzle (file, directory, number, selection, id); flag 0 updates
// only the number and selection of an existing memory. Then sets the window title.
void remember_last_puzzle(int flag);
// 1 when a last puzzle is remembered and lies in the current file.
int is_last_puzzle_file();
void forget_last_puzzle();
// A pasted or made puzzle lives only in the buffer: no entry is current (g_puzzle_num -1), the
// window title ends " <in buffer>" and the puzzle list marks every row with '*'.
void puzzle_in_buffer();

// The givens rows from the grid's placed digits, and the grid back from them.
void store_givens_rows();
void restore_givens_rows();
// Writes the givens as 81 characters ('0' empty) and a NUL; returns how many of the givens are
// no longer placed in the grid.
int format_givens_rows(char* buffer);
