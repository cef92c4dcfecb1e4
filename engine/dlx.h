// Exact cover with multiplicities, by dancing links (the engine's "DLX").
//
// Rows are constraints: a row of multiplicity m must be covered exactly m times. Columns are
// choices: a column of multiplicity k may be chosen at most k times; choosing a column covers
// every row it has an entry in once. The search is resumable: each dlx_solve_next returns the
// next solution, as the list of chosen column indices (columns forced with dlx_push first).
//
//            root ---- col 0 ---- col 1 ---- ...     column list: left/right through the root
//             |          |          |
//           row 0 ---- node ------ node              row list: up/down through the root;
//             |          |          |                each row ring: left/right, row header first
//           row 1 ---------------- node              each column ring: up/down, header first
//
// A node is unlinked by pointing its neighbours past it and relinked by pointing them back; the
// search restores everything in the exact reverse order, so after an enumeration ends (or
// dlx_end_search) every ring is as it was declared. Column rings are never changed.
//
// A search that runs long enough remembers what it found below each state and replays it when
// the same state comes back under another prefix (dlx_memo.h, dlx_set_memo).
//
// The library depends on nothing else in the engine. The matrix and its tables live on the heap
// (the one engine structure that does), allocated once per problem.
#pragma once

#include <cstdint>

struct DlxMemo;

// Result codes of the declaring operations: the POSIX errno values of the same meaning.
constexpr int DLX_OK = 0;
constexpr int DLX_ENOENT = 2;    // row or column not declared; nothing pushed
constexpr int DLX_ENOMEM = 12;   // more rows (columns) declared than the capacity holds
constexpr int DLX_EBUSY = 16;    // declaring closed, a search under way, or dlx_solve_next running
constexpr int DLX_EEXIST = 17;   // already declared
constexpr int DLX_EINVAL = 22;   // index or multiplicity out of range; column removed or empty

constexpr int DLX_MAX_MULT = 4096;   // largest multiplicity of a row or a column

struct DlxHeader;

// One entry of the matrix, linked into its row ring and its column ring.
struct DlxNode {
  DlxNode* left;
  DlxNode* right;
  DlxNode* up;
  DlxNode* down;
  DlxHeader* row;   // its row header (a row header: itself; a column header: the root)
  DlxHeader* col;   // its column header (a column header: itself; a row header: the root)
};

// A declared row or column, or the root. Rings mix headers and entry nodes.
struct DlxHeader : DlxNode {
  int index;   // row or column index given at declaration
  int count;   // row: entry nodes linked in its ring; column: its entries
  int mult;    // remaining multiplicity: times the row must still be covered, or the column chosen
  int implied; // column: chosen by default when it is the last column of its row (dlx_set_implied)
  int hidden;  // row: out of the row list while an implied column is all it has left
  int pool;    // place in the header pool: its bit in the matrix's live bits
};

typedef int (*DlxAcceptFn)(void* data, int depth, const int* stack);
typedef int (*DlxFilterFn)(void* data, int depth, const int* stack, int column);

struct DlxMatrix {
  DlxHeader root;
  int nheaders;          // headers taken from the pool
  int nnodes;            // nodes taken from the pool
  DlxHeader* headers;    // pool: row capacity + column capacity
  DlxNode* nodes;        // pool: row capacity x column capacity
  DlxHeader** row_hdr;   // header of each row index, null when undeclared
  DlxHeader** col_hdr;   // header of each column index, null when undeclared
  unsigned* entry_bits;  // bit row * col_cap + column per declared entry
  int ncols;
  int nrows;
  int nrows_cap_check;
  int track_min;         // follow the row whose count falls lowest during a choice (always 1)
  int declaring;         // 1 while rows, columns and entries may be declared
  int searching;         // 1 from the first dlx_solve_next until the search ends
  int busy;              // 1 while dlx_solve_next runs
  int last_depth;        // columns in the solution last returned
  int* stack;            // chosen column indices, pushed ones first
  int row_cap;
  int npushed;
  DlxNode** choice;      // node chosen at each depth
  int* filter_mark;      // per depth: height of the filtered-column stack
  DlxHeader** filtered;  // filtered-column stack
  int col_cap;
  DlxHeader* tracked_row;
  int tracked_count;
  DlxAcceptFn accept_fn;
  void* accept_data;
  DlxFilterFn filter_fn;
  void* filter_data;
  // Room of stack, choice and filter_mark (depth_cap + 1): the deepest search the declared
  // multiplicities allow, at least col_cap.
  int depth_cap;
  long long row_mult_sum;   // multiplicities declared, which bound the depth of a search
  long long col_mult_sum;
  unsigned char* spent;     // per depth: the choice took its column out of the column list
  int multi_rows;           // 1 once a row of multiplicity above 1 is declared
  int nimplied;             // implied columns declared
  int hiding;               // 1 while a search takes rows left with an implied column out of the list
  // One bit per header (by pool place), set while the row is in the row list or the column in the
  // column list: with every multiplicity 1 this is the state the search below reads. Kept only
  // while a search uses its memo (live_on); null until one does.
  uint64_t* live;
  int live_on;
  DlxMemo* memo;            // kept from search to search, null until a search uses one
  int memo_active;          // whether the search under way uses the memo (dlx.cpp MEMO_...)
  int memo_wait;            // states the search enters before it starts the memo
  int memo_states;          // states a search may remember (dlx_set_memo)
};

// Capacities of the matrix allocated last (each matrix keeps its own in row_cap / col_cap, which
// the bound tests read).
extern int g_dlx_rowcap;
extern int g_dlx_colcap;
// Deepest solution a search may build (pushed plus chosen columns); 0 = no limit.
extern int g_dlx_depth_limit;

constexpr int DLX_MAX_CAP = 1000000;          // largest row or column capacity
constexpr long long DLX_MAX_ENTRIES = 1 << 24;  // largest rows x columns (the node pool)

// A matrix for rows 0..rows-1 and columns 0..cols-1, declaring open. Null when a capacity is
// negative, above DLX_MAX_CAP, their product above DLX_MAX_ENTRIES, or memory cannot be obtained.
DlxMatrix* dlx_alloc(int rows, int cols);
void dlx_free(DlxMatrix* m);
// Declarations: DLX_EBUSY when declaring is closed, DLX_EINVAL for an index outside the capacity
// or a multiplicity outside 1..DLX_MAX_MULT, DLX_EEXIST when already declared, DLX_ENOMEM (after
// the declaration) when the capacity is passed. An error other than DLX_ENOMEM changes nothing.
int dlx_decl_row(DlxMatrix* m, int index, int mult);
int dlx_decl_col(DlxMatrix* m, int index, int mult);
// DLX_EBUSY, DLX_EINVAL (out of range), DLX_EEXIST (entry declared), DLX_ENOENT (row or column
// undeclared), else 0.
int dlx_decl_entry(DlxMatrix* m, int row, int col);
// Forces column col into every solution: DLX_EBUSY during a search, DLX_ENOENT for an unknown
// column, DLX_EINVAL when it is no longer available or has no entries. Closes declaring.
int dlx_push(DlxMatrix* m, int col);
// Next solution (len entries, valid until the next call), or null when none is left, when called
// while it runs, or when room for the search cannot be obtained.
const int* dlx_solve_next(DlxMatrix* m, int* len);

void dlx_reset(DlxMatrix* m);
int dlx_row_count(const DlxMatrix* m);
int dlx_col_count(const DlxMatrix* m);
int dlx_declaring_open(const DlxMatrix* m);
bool dlx_row_declared(const DlxMatrix* m, int index);
bool dlx_col_declared(const DlxMatrix* m, int index);
bool dlx_entry_set(const DlxMatrix* m, int row, int col);
// Bulk declarations: decls words with bits 16-17 = 1 (row) or 2 (column) and the index in the low
// 16 bits, multiplicity 1, other words skipped; then entries with the row in the high 16 bits and
// the column in the low 16. Stops at the first failure and returns its code.
int dlx_decl_list(DlxMatrix* m, int ndecl, int nentries, const unsigned* decls, const unsigned* entries);
// Row indices of the nodes in header's vertical ring (given the root: the rows still to cover);
// out must hold them all. Returns the number written.
int dlx_list_rows(const DlxHeader* header, int* out);
// Column indices along header's horizontal ring (given the root: the columns still available).
int dlx_list_cols(const DlxHeader* header, int* out);
bool dlx_idle(const DlxMatrix* m);
int dlx_pushed_count(const DlxMatrix* m);
int dlx_get_pushed(const DlxMatrix* m, int* out);
// Undoes the last push: DLX_EBUSY during a search, DLX_ENOENT when nothing is pushed.
int dlx_pop(DlxMatrix* m);
int dlx_set_accept(DlxMatrix* m, DlxAcceptFn fn, void* data);
int dlx_set_filter(DlxMatrix* m, DlxFilterFn fn, void* data);
// Makes col, a declared column with one entry, implied: a row left with nothing but an implied
// column counts as covered by it, so the search never chooses it and the solutions leave it out.
// The solutions and their order are those of the plain search without the implied columns: a
// choice of such a column touches no other row, so skipping it changes no later choice. Ignored
// while an accept or filter function is set. DLX_EBUSY outside declaring, DLX_ENOENT for an
// unknown column, DLX_EINVAL for a column of more than one entry.
int dlx_set_implied(DlxMatrix* m, int col);
// How many states a search may remember (0: none; at most, and by default, DLX_MEMO_NODES_MAX).
// A search that runs long enough remembers the solutions below each state it searched and
// replays them when the state comes back under another prefix; once the room is used up it goes
// on searching without remembering more. The solutions and their order are the same either way.
// The memo is used only when every row and column has multiplicity 1, no accept or filter
// function is set and g_dlx_depth_limit is 0 when the search starts. DLX_EBUSY during a search,
// DLX_EINVAL for a negative count.
int dlx_set_memo(DlxMatrix* m, int states);
// Ends a search early, restoring every choice above the pushed columns: DLX_EBUSY while
// dlx_solve_next runs, else 0.
int dlx_end_search(DlxMatrix* m);
