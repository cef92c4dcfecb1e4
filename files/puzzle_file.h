// The puzzle file format: a 128-byte header and up to 2000 entries of 2000 bytes, each one
// puzzle as its 729 candidate states, a title, an id and a settings block. This file holds the
// format, the index of titles, loading an entry, new files, the default file and the lookups.
//
//   file:   0 header (128)   128 + i * 2000 entry i
//   header: 0 i32 count   4 i32 case_num (0..count, count = none)   8 i32 version 1   12 zeros
//   entry:  0 entry header (128)   128 states (729)   857 settings block (1033)   1890 gap (110)
//   entry header: 0 i32 marker 99998   4 u32 flags (0x1 id, 0x2 URL)   8 i32 version 63
//                 16 i64 id   36 title[92], at most 91 characters
#pragma once
#include <atomic>
#include "engine/core_types.h"

constexpr int MAX_PUZZLES = 2000;           // entries one file may hold
constexpr int FILE_HEADER_SIZE = 128;
constexpr int ENTRY_SIZE = 2000;            // g_entry_size: the stride of the entries
constexpr int ENTRY_HEADER_SIZE = 128;
constexpr int ENTRY_STATES_AT = 128;
constexpr int ENTRY_BLOCK_AT = 857;
constexpr int ENTRY_USED = 1890;            // bytes of an entry that carry data; the last entry
                                            // of a file may end there
constexpr int ENTRY_TITLE_AT = 36;
constexpr int TITLE_FIELD_LEN = 92;         // title field; at most 91 characters and a NUL
constexpr int MAX_TITLE_CHARS = 91;
constexpr int ENTRY_MARKER = 99998;
constexpr int ENTRY_VERSION = 63;           // entry version this program writes
constexpr int FILE_VERSION = 1;
constexpr u32 ENTRY_HAS_ID = 0x1;
constexpr u32 ENTRY_HAS_URL = 0x2;
constexpr int PUZZLE_URL_LEN = 100;
constexpr int PUZZLE_TITLE_LEN = 200;       // g_puzzle_title
constexpr int PUZZLE_DIR_LEN = 320;         // g_puzzle_dir
constexpr int PUZZLE_FILE_LEN = 311;        // g_puzzle_file
constexpr int TEMPLATE_MAX_SIZE = 9500;     // a header and up to four entries
constexpr int BACKUP_FILE_SIZE = 729 + 1033;  // "puzzle.bak": states and a settings block

extern std::atomic<int> g_puzzle_num;   // entry to load; -1: the puzzle is only in the buffer
extern int g_puzzle_count;   // count of the current file as last read
extern int g_puzzle_case;    // case_num of the current file
extern int g_file_version;   // version of the header last read; 0 before any
extern std::atomic<int> g_load_mode;    // 1 normal, 3 grid and settings from the backup file, 0 grid only
extern char g_puzzle_title[PUZZLE_TITLE_LEN];  // "<no case>" at start
extern std::atomic<int> g_keep_logic;   // set by every successful load
// 1 when the entry just loaded carried logic (its truths), else 0 after a load; the logic
// drawing analyses it once (dropping unused truths and excess links) and clears it.
extern int g_logic_loaded;
extern i64 g_puzzle_id;      // id of the puzzle in the grid
extern int g_puzzle_version; // 1 when the entry last loaded or saved carries a URL
extern int g_entry_version;  // entry version of the puzzle last loaded (0: the file was empty)
extern char g_puzzle_url[PUZZLE_URL_LEN];
extern char g_puzzle_dir[PUZZLE_DIR_LEN];    // directory of the current puzzle file
extern char g_puzzle_file[PUZZLE_FILE_LEN];  // name of the current puzzle file

// The title index of the current file: the titles one after another in the pool, a pointer per
// entry (entries past the count point at ""), and per entry its URL flag.
extern char g_title_pool[MAX_PUZZLES * TITLE_FIELD_LEN];
extern const char* g_puzzle_titles[MAX_PUZZLES];
extern u8 g_puzzle_urlflag[MAX_PUZZLES];

struct PuzzleFileHeader {
  i32 count;
  i32 case_num;
  i32 version;
};

// The current file's path (g_puzzle_dir joined with g_puzzle_file). 0 when it does not fit.
int current_puzzle_path(char* out, int size);
// Opens a puzzle file for reading and checks its header against its size: a file shorter than
// a header, a count below 0 or above 2000, or fewer bytes than its entries need is refused with
// one style-3 line and closed. Returns the descriptor, -1 when it cannot be opened (nothing
// logged), -2 when refused.
int open_puzzle_file(const char* path, PuzzleFileHeader* header);
void encode_file_header(u8* image, const PuzzleFileHeader& header);
// Stores the version in g_file_version and logs "Old or wrong file version." (style 3) unless
// it is 1. Returns 1 when it is 1.
int check_file_version(const PuzzleFileHeader& header);

// Reads the header and the entry headers of the current file into the title index and returns
// the count. A file that cannot be opened ("No puzzle file\n") or is refused leaves an empty
// index and returns 0. A case_num outside 0..count is shown as count ("fix case_num\n").
int read_puzzle_index();
// Loads entry n of the current file (mode 1 grid and settings block, 0 grid only, 3 grid and
// block from the backup file with n ignored) and writes its title into title (room for 200).
// The whole entry is read and checked before anything changes: a refused entry leaves the grid
// and the settings as they were. The case number is stored into the file, and so is the id that
// an entry without one gets, written through a link into the file it names; an id that cannot be
// stored is kept in memory only, with a warning that says why. 1 loaded, 0 not.
int load_puzzle_entry(int n, char* title, int mode);

// Makes a new empty puzzle file dir/name; never replaces an existing file. 1 made, 0 not.
int create_puzzle_file(const char* dir, const char* name);
// Copies dir/"__mnew__.su_" (a puzzle file of at most 9500 bytes) to dir/"morvan.sud" through a
// temp file, so a failed copy leaves no partial file. 1 when the copy is complete.
int create_default_puzzle_file(const char* dir);
// Rewrites the title of entry n of the file at path; title is cut to 91 characters in place.
void set_entry_title(char* title, const char* path, int n);
// write 1: stores the 100-byte buffer as the URL of entry n and sets its URL flag to
// is_url(buffer); write 0: reads the URL into buffer (always NUL-terminated).
void access_entry_url(char* buffer, const char* path, int n, int write);
// n when entry n of the file (the current file when path is null) is valid, has an id and its
// id equals g_puzzle_id; -1 otherwise; -2 when the file cannot be opened.
int check_entry_id(const char* path, int n);
// Index of the first entry whose id equals id_high:id_low; -1 none; -2 the file cannot be opened.
int find_entry_by_id(const char* path, u32 id_low, u32 id_high);
// Writes g_puzzle_num into the current file's case_num when it is a valid entry index.
void save_case_num();

// 1 when text is longer than 4 characters and holds a '.' and "http://" or "https://".
int is_url(const char* text);
// A new entry id: the low 32 bits of the time-stamp counter, sign-extended.
i64 new_entry_id();

// One entry header, decoded.
struct EntryHeader {
  i32 marker;
  u32 flags;
  i32 version;
  i64 id;
  char title[TITLE_FIELD_LEN];  // always NUL-terminated
};
void decode_entry_header(const u8* image, EntryHeader* header);
void encode_entry_header(u8* image, const EntryHeader& header);
// Reads entry i of an open file into entry (2000 bytes; a last entry that ends after its 1890
// data bytes is padded with zeros). 1 read; 0 when fewer than 1890 bytes are there.
int read_entry(int fd, int i, u8* entry);
inline long entry_offset(int i) { return FILE_HEADER_SIZE + (long)i * ENTRY_SIZE; }
