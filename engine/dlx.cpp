#include "engine/dlx.h"

#include <cstring>
#include <new>

#include "engine/dlx_memo.h"

int g_dlx_rowcap;
int g_dlx_colcap;
int g_dlx_depth_limit;

// ---- allocation ----

template <typename T>
static T* alloc_array(long long n, bool zero) {
  if (n < 1) n = 1;
  T* p = new (std::nothrow) T[(size_t)n];
  if (p && zero) memset((void*)p, 0, sizeof(T) * (size_t)n);
  return p;
}

static void empty_root(DlxMatrix* m) {
  DlxHeader* root = &m->root;
  root->left = root->right = root->up = root->down = root;
  root->row = root->col = root;
  root->index = root->count = root->mult = 0;
}

// Words of the live bits: one bit per header, and past them a spare word for implied columns.
static int live_words(const DlxMatrix* m) { return (int)(((long long)m->row_cap + m->col_cap) / 64 + 2); }
static int spare_live_bit(const DlxMatrix* m) { return (live_words(m) - 1) * 64; }

static void clear_state(DlxMatrix* m) {
  empty_root(m);
  m->nheaders = m->nnodes = 0;
  memset(m->row_hdr, 0, sizeof(DlxHeader*) * (size_t)(m->row_cap > 0 ? m->row_cap : 1));
  memset(m->col_hdr, 0, sizeof(DlxHeader*) * (size_t)(m->col_cap > 0 ? m->col_cap : 1));
  long long bits = (long long)m->row_cap * m->col_cap;
  memset(m->entry_bits, 0, sizeof(unsigned) * (size_t)(bits / 32 + 1));
  m->ncols = m->nrows = m->nrows_cap_check = 0;
  m->track_min = 1;
  m->declaring = 1;
  m->searching = m->busy = m->last_depth = m->npushed = 0;
  m->tracked_row = nullptr;
  m->tracked_count = 0;
  m->accept_fn = nullptr;
  m->accept_data = nullptr;
  m->filter_fn = nullptr;
  m->filter_data = nullptr;
  m->row_mult_sum = m->col_mult_sum = 0;
  m->multi_rows = 0;
  m->nimplied = 0;
  m->hiding = 0;
  m->memo_active = 0;
  m->memo_states = DLX_MEMO_NODES_MAX;
  m->live_on = 0;
}

DlxMatrix* dlx_alloc(int rows, int cols) {
  if (rows < 0 || cols < 0 || rows > DLX_MAX_CAP || cols > DLX_MAX_CAP) return nullptr;
  long long cells = (long long)rows * cols;
  if (cells > DLX_MAX_ENTRIES) return nullptr;
  g_dlx_rowcap = rows;
  g_dlx_colcap = cols;
  DlxMatrix* m = new (std::nothrow) DlxMatrix();
  if (!m) return nullptr;
  m->row_cap = rows;
  m->col_cap = cols;
  m->depth_cap = cols > 0 ? cols : 1;
  m->headers = alloc_array<DlxHeader>((long long)rows + cols, false);
  m->nodes = alloc_array<DlxNode>(cells, false);
  m->row_hdr = alloc_array<DlxHeader*>(rows, true);
  m->col_hdr = alloc_array<DlxHeader*>(cols, true);
  m->entry_bits = alloc_array<unsigned>(cells / 32 + 1, true);
  m->stack = alloc_array<int>(m->depth_cap + 1, true);
  m->choice = alloc_array<DlxNode*>(m->depth_cap + 1, true);
  m->spent = alloc_array<unsigned char>(m->depth_cap + 1, true);
  m->filter_mark = alloc_array<int>(m->depth_cap + 2, true);
  m->filtered = alloc_array<DlxHeader*>(cols, true);
  if (!m->headers || !m->nodes || !m->row_hdr || !m->col_hdr || !m->entry_bits || !m->stack ||
      !m->choice || !m->spent || !m->filter_mark || !m->filtered) {
    dlx_free(m);
    return nullptr;
  }
  clear_state(m);
  return m;
}

void dlx_free(DlxMatrix* m) {
  if (!m) return;
  delete[] m->headers;
  delete[] m->nodes;
  delete[] m->row_hdr;
  delete[] m->col_hdr;
  delete[] m->entry_bits;
  delete[] m->stack;
  delete[] m->choice;
  delete[] m->spent;
  delete[] m->filter_mark;
  delete[] m->filtered;
  delete[] m->live;
  dlx_memo_free(m->memo);
  delete m;
}

void dlx_reset(DlxMatrix* m) { clear_state(m); }

// Grows the per-depth tables to the deepest search the declared multiplicities allow: every
// choice covers a row once and spends a column once, so neither sum can be passed.
static bool ensure_depth_room(DlxMatrix* m) {
  long long need = m->row_mult_sum < m->col_mult_sum ? m->row_mult_sum : m->col_mult_sum;
  if (need <= m->depth_cap) return true;
  if (need > DLX_MAX_ENTRIES) return false;
  int cap = (int)need;
  int* stack = alloc_array<int>(cap + 1, true);
  DlxNode** choice = alloc_array<DlxNode*>(cap + 1, true);
  unsigned char* spent = alloc_array<unsigned char>(cap + 1, true);
  int* marks = alloc_array<int>(cap + 2, true);
  if (!stack || !choice || !spent || !marks) {
    delete[] stack;
    delete[] choice;
    delete[] spent;
    delete[] marks;
    return false;
  }
  memcpy(stack, m->stack, sizeof(int) * (size_t)(m->depth_cap + 1));
  memcpy(choice, m->choice, sizeof(DlxNode*) * (size_t)(m->depth_cap + 1));
  memcpy(spent, m->spent, (size_t)(m->depth_cap + 1));
  memcpy(marks, m->filter_mark, sizeof(int) * (size_t)(m->depth_cap + 2));
  delete[] m->stack;
  delete[] m->choice;
  delete[] m->spent;
  delete[] m->filter_mark;
  m->stack = stack;
  m->choice = choice;
  m->spent = spent;
  m->filter_mark = marks;
  m->depth_cap = cap;
  return true;
}

// ---- declarations ----

static inline void flip_live(DlxMatrix* m, const DlxHeader* h) {
  m->live[h->pool >> 6] ^= (uint64_t)1 << (h->pool & 63);
}

// The list operations below come in two versions: LIVE keeps the live bits (a search using its
// memo), the other leaves them alone, so a search without a memo pays nothing for them.
template <bool LIVE>
static inline void flip_live_if(DlxMatrix* m, const DlxHeader* h) {
  if constexpr (LIVE) flip_live(m, h);
}

static inline bool entry_bit(const DlxMatrix* m, int row, int col) {
  long long bit = (long long)row * m->col_cap + col;
  return (m->entry_bits[bit >> 5] >> (bit & 31)) & 1u;
}

int dlx_decl_row(DlxMatrix* m, int index, int mult) {
  if (!m->declaring) return DLX_EBUSY;
  if (index < 0 || index >= m->row_cap || mult < 1 || mult > DLX_MAX_MULT) return DLX_EINVAL;
  if (m->row_hdr[index]) return DLX_EEXIST;
  DlxHeader* h = &m->headers[m->nheaders];
  DlxHeader* root = &m->root;
  h->pool = m->nheaders++;
  h->index = index;
  h->count = 0;
  h->mult = mult;
  h->implied = 0;
  h->hidden = 0;
  h->up = root->up;
  h->down = root;
  root->up->down = h;
  root->up = h;
  h->left = h->right = h;
  h->row = h;
  h->col = root;
  m->row_hdr[index] = h;
  m->nrows++;
  m->row_mult_sum += mult;
  if (mult > 1) m->multi_rows = 1;
  return ++m->nrows_cap_check > m->row_cap ? DLX_ENOMEM : DLX_OK;
}

int dlx_decl_col(DlxMatrix* m, int index, int mult) {
  if (!m->declaring) return DLX_EBUSY;
  if (index < 0 || index >= m->col_cap || mult < 1 || mult > DLX_MAX_MULT) return DLX_EINVAL;
  if (m->col_hdr[index]) return DLX_EEXIST;
  DlxHeader* h = &m->headers[m->nheaders];
  DlxHeader* root = &m->root;
  h->pool = m->nheaders++;
  h->index = index;
  h->count = 0;
  h->mult = mult;
  h->implied = 0;
  h->hidden = 0;
  h->left = root->left;
  h->right = root;
  root->left->right = h;
  root->left = h;
  h->up = h->down = h;
  h->row = root;
  h->col = h;
  m->col_hdr[index] = h;
  m->col_mult_sum += mult;
  return ++m->ncols > m->col_cap ? DLX_ENOMEM : DLX_OK;
}

int dlx_decl_entry(DlxMatrix* m, int row, int col) {
  if (!m->declaring) return DLX_EBUSY;
  if (row < 0 || row >= m->row_cap || col < 0 || col >= m->col_cap) return DLX_EINVAL;
  if (entry_bit(m, row, col)) return DLX_EEXIST;
  DlxHeader* r = m->row_hdr[row];
  DlxHeader* c = m->col_hdr[col];
  if (!r || !c) return DLX_ENOENT;
  DlxNode* x = &m->nodes[m->nnodes++];
  x->row = r;
  x->col = c;
  x->right = r;
  x->left = r->left;
  r->left->right = x;
  r->left = x;
  x->down = c;
  x->up = c->up;
  c->up->down = x;
  c->up = x;
  r->count++;
  c->count++;
  long long bit = (long long)row * m->col_cap + col;
  m->entry_bits[bit >> 5] |= 1u << (bit & 31);
  return DLX_OK;
}

int dlx_decl_list(DlxMatrix* m, int ndecl, int nentries, const unsigned* decls, const unsigned* entries) {
  for (int i = 0; i < ndecl; i++) {
    unsigned kind = (decls[i] >> 16) & 3, index = decls[i] & 0xffff;
    int r = DLX_OK;
    if (kind == 1) r = dlx_decl_row(m, (int)index, 1);
    else if (kind == 2) r = dlx_decl_col(m, (int)index, 1);
    if (r) return r;
  }
  for (int i = 0; i < nentries; i++) {
    int r = dlx_decl_entry(m, (int)(entries[i] >> 16), (int)(entries[i] & 0xffff));
    if (r) return r;
  }
  return DLX_OK;
}

// ---- removing and restoring ----

static inline void unlink_in_row(DlxNode* y) {
  y->left->right = y->right;
  y->right->left = y->left;
  y->row->count--;
}

template <bool LIVE>
static inline void relink_in_row(DlxMatrix* m, DlxNode* y) {
  DlxHeader* r = y->row;
  if (r->hidden) {
    // Undoing the unlink that left the row with its implied column: the row returns to the list.
    r->hidden = 0;
    flip_live_if<LIVE>(m, r);
    r->up->down = r;
    r->down->up = r;
  }
  y->left->right = y;
  y->right->left = y;
  r->count++;
}

template <bool LIVE>
static inline void unlink_column_header(DlxMatrix* m, DlxHeader* c) {
  flip_live_if<LIVE>(m, c);
  c->left->right = c->right;
  c->right->left = c->left;
}

template <bool LIVE>
static inline void relink_column_header(DlxMatrix* m, DlxHeader* c) {
  flip_live_if<LIVE>(m, c);
  c->left->right = c;
  c->right->left = c;
}

// Unlinks y from its row, noting a row left without entries and the row whose count fell lowest.
template <bool LIVE>
static inline void unlink_tracked(DlxMatrix* m, DlxNode* y, bool* dead) {
  unlink_in_row(y);
  DlxHeader* r = y->row;
  if (r->count == 0) *dead = true;
  if (m->hiding && r->count == 1 && r->mult == 1 && static_cast<DlxNode*>(r)->right->col->implied) {
    // Nothing but its implied column left: the row needs no choice until this is undone.
    r->hidden = 1;
    flip_live_if<LIVE>(m, r);
    r->up->down = r->down;
    r->down->up = r->up;
  }
  if (r->count < m->tracked_count) {
    m->tracked_row = r;
    m->tracked_count = r->count;
  }
}

// Takes away the column of e, whose row is full: its other nodes leave their rows.
template <bool LIVE>
static void remove_column(DlxMatrix* m, DlxNode* e, bool* dead) {
  DlxHeader* c = e->col;
  for (DlxNode* y = e->down; y != c; y = y->down) unlink_tracked<LIVE>(m, y, dead);
  unlink_column_header<LIVE>(m, c);
  for (DlxNode* y = c->down; y != e; y = y->down) unlink_tracked<LIVE>(m, y, dead);
}

template <bool LIVE>
static void restore_column(DlxMatrix* m, DlxNode* e) {
  DlxHeader* c = e->col;
  for (DlxNode* y = e->up; y != c; y = y->up) relink_in_row<LIVE>(m, y);
  relink_column_header<LIVE>(m, c);
  for (DlxNode* y = c->up; y != e; y = y->up) relink_in_row<LIVE>(m, y);
}

// Takes away a column the filter refused, with all its nodes.
template <bool LIVE>
static void remove_whole_column(DlxMatrix* m, DlxHeader* c, bool* dead) {
  unlink_column_header<LIVE>(m, c);
  for (DlxNode* y = c->down; y != c; y = y->down) unlink_tracked<LIVE>(m, y, dead);
}

template <bool LIVE>
static void restore_whole_column(DlxMatrix* m, DlxHeader* c) {
  for (DlxNode* y = c->up; y != c; y = y->up) relink_in_row<LIVE>(m, y);
  relink_column_header<LIVE>(m, c);
}

// Chooses the column of q at depth: covers each of its rows once; a row that becomes full leaves
// the row list and takes its other columns away; the column leaves the column list when its
// multiplicity is used up or one of its rows is full. Returns true at a dead end (a row left
// without a column), which the caller undoes.

template <bool LIVE>
static bool choose_column(DlxMatrix* m, DlxNode* q, int depth, bool track) {
  DlxHeader* s = q->col;
  m->stack[depth] = s->index;
  m->choice[depth] = q;
  if (track) {
    m->tracked_row = nullptr;
    m->tracked_count = m->track_min ? q->row->count + 1 : 0;
  }
  bool dead = false;
  bool spent = --s->mult == 0;
  for (DlxNode* x = s->down; x != s; x = x->down) {
    DlxHeader* r = x->row;
    if (--r->mult != 0) continue;
    flip_live_if<LIVE>(m, r);
    r->up->down = r->down;
    r->down->up = r->up;
    for (DlxNode* e = x->right; e != x; e = e->right)
      if (e != r) remove_column<LIVE>(m, e, &dead);
    spent = true;
  }
  if (spent) {
    unlink_column_header<LIVE>(m, s);
    for (DlxNode* x = s->down; x != s; x = x->down) unlink_in_row(x);
  }
  m->spent[depth] = spent;
  return dead;
}

template <bool LIVE>
static void undo_choice(DlxMatrix* m, int depth) {
  DlxNode* q = m->choice[depth];
  DlxHeader* s = q->col;
  if (m->spent[depth]) {
    for (DlxNode* x = s->up; x != s; x = x->up) relink_in_row<LIVE>(m, x);
    relink_column_header<LIVE>(m, s);
  }
  for (DlxNode* x = s->up; x != s; x = x->up) {
    DlxHeader* r = x->row;
    if (r->mult == 0) {
      for (DlxNode* e = x->left; e != x; e = e->left)
        if (e != r) restore_column<LIVE>(m, e);
      flip_live_if<LIVE>(m, r);
      r->up->down = r;
      r->down->up = r;
    }
    r->mult++;
  }
  s->mult++;
}

static inline bool linked_in_row(const DlxNode* x) { return x->right->left == x; }

// ---- the search ----

// A row in the list to be covered once more, by its only column left, an implied one: it needs
// no choice.
static inline bool implied_only(const DlxHeader* h) {
  return h->count == 1 && h->mult == 1 && static_cast<const DlxNode*>(h)->right->col->implied;
}

// First candidate node at depth n, or null when the row to cover has no column left. With
// implied columns, rows that need no choice are passed over; *settled tells that no other row
// is left (a solution).
[[gnu::always_inline]] static inline DlxNode* first_candidate(DlxMatrix* m, int n, bool implied, bool* settled) {
  if (n > m->npushed) {
    DlxNode* prev = m->choice[n - 1];
    DlxHeader* pr = prev->row;
    if (pr->mult > 0) {
      // Stay in the row: columns of a row of multiplicity above 1 come in ring order, so each
      // combination is built once.
      DlxNode* x = prev;
      while (x != pr && !linked_in_row(x)) x = x->right;
      return x == pr ? nullptr : x;
    }
  }
  DlxHeader* row = nullptr;
  if (m->tracked_row && m->tracked_row->mult > 0 && !(implied && implied_only(m->tracked_row))) {
    row = m->tracked_row;
  } else {
    // Below the pushed columns, with rows of multiplicity 1 only, no row left in the list has
    // lost its last column (that choice was undone at once), so the first row of one column is
    // the first of the fewest.
    int fewest_possible = n > m->npushed && !m->multi_rows ? 1 : 0;
    int best = m->ncols + 1;
    for (DlxNode* r = m->root.down; r != &m->root; r = r->down) {
      DlxHeader* h = static_cast<DlxHeader*>(r);
      if (h->count < best && !(implied && implied_only(h))) {
        best = h->count;
        row = h;
        if (best <= fewest_possible) break;
      }
    }
    if (!row && implied) *settled = true;
  }
  if (!row || row->count == 0) return nullptr;
  return row->right;
}

static void restore_filtered_to(DlxMatrix* m, int height, int* top) {
  while (*top > height) restore_whole_column<false>(m, m->filtered[--*top]);
}

// Current height of the filtered-column stack.
static int filtered_height(const DlxMatrix* m, int n) { return m->filter_mark[n]; }

// ---- the memo ----

// The memo replays exactly what the search would do below a state only when the live bits and
// the row covered next are all the search reads there.
constexpr int MEMO_UNUSED = 0;    // memo_active: this search does without
constexpr int MEMO_WAITING = 1;   // it will use the memo if it runs long enough
constexpr int MEMO_IN_USE = 2;
// States a search enters before it starts its memo: a small search is over before remembering
// could pay for itself.
constexpr int DLX_MEMO_AFTER = 256;

static bool memo_applies(const DlxMatrix* m) {
  return m->memo_states > 0 && !m->accept_fn && !m->filter_fn && g_dlx_depth_limit == 0 && !m->multi_rows &&
         m->col_mult_sum == m->ncols;
}

static int key_words(const DlxMatrix* m) { return (m->nheaders + 63) / 64; }

// Sets the live bits from the row and column lists; the search keeps them from here on.
static bool start_live(DlxMatrix* m) {
  if (!m->live) m->live = alloc_array<uint64_t>(live_words(m), false);
  if (!m->live) return false;
  memset(m->live, 0, sizeof(uint64_t) * (size_t)live_words(m));
  m->live_on = 1;
  for (DlxNode* r = m->root.down; r != &m->root; r = r->down) flip_live(m, static_cast<DlxHeader*>(r));
  for (DlxNode* c = m->root.right; c != &m->root; c = c->right) flip_live(m, static_cast<DlxHeader*>(c));
  return true;
}

static void start_memo(DlxMatrix* m) {
  bool ok = start_live(m) && dlx_memo_begin(&m->memo, key_words(m), m->depth_cap, m->memo_states);
  m->memo_active = ok ? MEMO_IN_USE : MEMO_UNUSED;
  m->live_on = ok;
}

static void end_memo(DlxMatrix* m) {
  m->memo_active = MEMO_UNUSED;
  m->live_on = 0;
}

// The search reached the state at depth n with edges first.. (count of them), or a solution
// (first -1): an edge of the state recorded at depth n - 1.
static void note_child(DlxMatrix* m, int n, int first, int count) {
  DlxMemo* memo = m->memo;
  if (n <= m->npushed) return;
  if (!dlx_memo_note(memo, n - 1, m->stack[n - 1], first, count)) dlx_memo_drop(memo, m->npushed, n - 1);
}

// The search below depth n ended: the state recorded there is complete.
static void finish_recording(DlxMatrix* m, int n) {
  DlxMemo* memo = m->memo;
  if (memo->recording[n] < 0) return;
  int node = dlx_memo_close(memo, n);
  if (node < 0) {
    dlx_memo_drop(memo, m->npushed, n);
    return;
  }
  if (memo->nodes[node].nedges > 0) note_child(m, n, memo->nodes[node].first_edge, memo->nodes[node].nedges);
}

static const int* solution(DlxMatrix* m, int depth, int* len) {
  m->last_depth = depth;
  if (len) *len = depth;
  m->busy = 0;
  return m->stack;
}

// Where a call of search() takes up the search.
enum SearchEntry {
  ENTER_START,    // a new search: enter the state above the pushed columns
  ENTER_RESUME,   // after the solution last returned
  ENTER_AT,       // enter the state at depth last_depth (the memo has just started)
};

// The search proper. MEMO: the memo is in use (and the live bits kept). Without it, the search
// stops when it has entered DLX_MEMO_AFTER states of a search that may use the memo, sets
// *start_memo and leaves last_depth at the state to enter next, untouched.
template <bool MEMO>
[[gnu::always_inline]] static inline const int* search(DlxMatrix* m, int* len, SearchEntry entry, bool* start_memo) {
  int n;
  DlxNode* q = nullptr;
  bool implied = m->nimplied > 0 && !m->accept_fn && !m->filter_fn;
  m->hiding = implied;
  DlxMemo* memo = MEMO ? m->memo : nullptr;
  if (entry != ENTER_RESUME) {
    n = entry == ENTER_START ? m->npushed : m->last_depth;
    goto enter;
  }
  if constexpr (MEMO) {
    if (memo->replaying) {
      int depth = dlx_memo_replay_next(memo, m->stack);
      if (depth) return solution(m, depth, len);
      n = memo->replay_base;
      goto backtrack;
    }
  }
  n = m->last_depth;
  goto backtrack;

enter:
  if constexpr (MEMO) {
    memo->recording[n] = -1;
  } else if (m->memo_active == MEMO_WAITING && --m->memo_wait == 0) {
    m->last_depth = n;
    *start_memo = true;
    return nullptr;
  }
  if (m->accept_fn && !m->accept_fn(m->accept_data, n, m->stack)) goto backtrack;
  if (g_dlx_depth_limit && n > g_dlx_depth_limit) goto backtrack;
  if (m->root.down == &m->root) {
    if constexpr (MEMO) note_child(m, n, -1, 0);
    return solution(m, n, len);
  }
  {
    bool settled = false;
    q = first_candidate(m, n, implied, &settled);
    if (settled) {
      if constexpr (MEMO) note_child(m, n, -1, 0);
      return solution(m, n, len);
    }
  }
  if (!q) goto backtrack;
  if constexpr (MEMO) {
    int row = q->row->pool;
    uint64_t hash = dlx_memo_hash(m->live, memo->key_words, row);
    int node = dlx_memo_find(memo, m->live, hash, row);
    if (node >= 0 && memo->nodes[node].complete) {
      // Searched before under another prefix: the same solutions follow.
      if (memo->nodes[node].nedges == 0) goto backtrack;
      note_child(m, n, memo->nodes[node].first_edge, memo->nodes[node].nedges);
      return solution(m, dlx_memo_replay_first(memo, node, n, m->stack), len);
    }
    if (node < 0) {
      node = dlx_memo_add_node(memo, m->live, hash, row);
      if (node < 0) dlx_memo_drop(memo, m->npushed, n);
      else dlx_memo_open(memo, n, node);
    }
  }

try_node:
  if (n >= m->depth_cap) goto next_node;  // cannot happen: the depth room covers every search
  if (choose_column<MEMO>(m, q, n, true)) {
    undo_choice<MEMO>(m, n);
    goto next_node;
  }
  n++;
  m->filter_mark[n] = m->filter_mark[n - 1];
  if (m->filter_fn) {
    bool dead = false;
    int top = m->filter_mark[n];
    for (DlxNode* c = m->root.right; c != &m->root;) {
      DlxNode* next = c->right;
      DlxHeader* h = static_cast<DlxHeader*>(c);
      if (!m->filter_fn(m->filter_data, n, m->stack, h->index)) {
        remove_whole_column<false>(m, h, &dead);
        m->filtered[top++] = h;
      }
      c = next;
    }
    m->filter_mark[n] = top;
    if (dead) goto backtrack;
  }
  goto enter;

backtrack:
  if constexpr (MEMO) finish_recording(m, n);
  if (n == m->npushed) {
    m->searching = 0;
    end_memo(m);
    if (!m->npushed) m->declaring = 1;
    m->busy = 0;
    return nullptr;
  }
  {
    int top = filtered_height(m, n);
    restore_filtered_to(m, m->filter_mark[n - 1], &top);
    m->filter_mark[n] = top;
  }
  n--;
  undo_choice<MEMO>(m, n);
  q = m->choice[n];

next_node:
  q = q->right;
  if (q == q->row) goto backtrack;  // back at the row header: no column left in this row
  goto try_node;
}

// The plain search is inlined into dlx_solve_next; these two stay out of line.
[[gnu::noinline]] static const int* search_with_memo(DlxMatrix* m, int* len, SearchEntry entry) {
  return search<true>(m, len, entry, nullptr);
}

// After the memo could not start: the memo stays unused, so the search never stops again.
[[gnu::noinline]] static const int* search_without_memo(DlxMatrix* m, int* len, SearchEntry entry) {
  bool start = false;
  return search<false>(m, len, entry, &start);
}

const int* dlx_solve_next(DlxMatrix* m, int* len) {
  if (len) *len = 0;
  if (!m || m->busy) return nullptr;
  m->busy = 1;
  SearchEntry entry = ENTER_RESUME;
  if (!m->searching) {
    if (!ensure_depth_room(m)) {
      m->busy = 0;
      return nullptr;
    }
    m->declaring = 0;
    m->searching = 1;
    m->filter_mark[m->npushed] = 0;
    m->tracked_row = nullptr;
    m->memo_active = memo_applies(m) ? MEMO_WAITING : MEMO_UNUSED;
    m->memo_wait = DLX_MEMO_AFTER;
    entry = ENTER_START;
  }
  if (m->memo_active == MEMO_IN_USE) return search_with_memo(m, len, entry);
  bool start = false;
  const int* sol = search<false>(m, len, entry, &start);
  if (!start) return sol;
  start_memo(m);
  if (m->memo_active == MEMO_IN_USE) return search_with_memo(m, len, ENTER_AT);
  return search_without_memo(m, len, ENTER_AT);
}

int dlx_end_search(DlxMatrix* m) {
  if (m->busy) return DLX_EBUSY;
  if (!m->searching) return DLX_OK;
  // During a replay the matrix stands at the depth where the replay began.
  int n = m->last_depth;
  if (m->memo_active == MEMO_IN_USE && m->memo->replaying) {
    n = m->memo->replay_base;
    m->memo->replaying = 0;
  }
  while (n > m->npushed) {
    int top = m->filter_mark[n];
    restore_filtered_to(m, m->filter_mark[n - 1], &top);
    n--;
    if (m->live_on) undo_choice<true>(m, n);
    else undo_choice<false>(m, n);
  }
  m->searching = 0;
  end_memo(m);
  if (!m->npushed) m->declaring = 1;
  return DLX_OK;
}

int dlx_push(DlxMatrix* m, int col) {
  if (m->searching || m->busy) return DLX_EBUSY;
  if (col < 0 || col >= m->col_cap || !m->col_hdr[col]) return DLX_ENOENT;
  DlxHeader* s = m->col_hdr[col];
  bool listed = false;
  for (DlxNode* c = m->root.right; c != &m->root && !listed; c = c->right) listed = c == s;
  if (!listed || s->count == 0) return DLX_EINVAL;
  if (!ensure_depth_room(m) || m->npushed >= m->depth_cap) return DLX_EINVAL;
  m->tracked_row = nullptr;
  m->tracked_count = 0;
  choose_column<false>(m, s->down, m->npushed, false);
  m->npushed++;
  m->declaring = 0;
  return DLX_OK;
}

int dlx_pop(DlxMatrix* m) {
  if (m->searching || m->busy) return DLX_EBUSY;
  if (m->npushed == 0) return DLX_ENOENT;
  m->npushed--;
  undo_choice<false>(m, m->npushed);
  if (m->npushed == 0) m->declaring = 1;
  return DLX_OK;
}

int dlx_set_accept(DlxMatrix* m, DlxAcceptFn fn, void* data) {
  if (m->searching || m->busy) return DLX_EBUSY;
  m->accept_fn = fn;
  m->accept_data = data;
  return DLX_OK;
}

int dlx_set_implied(DlxMatrix* m, int col) {
  if (!m->declaring) return DLX_EBUSY;
  if (col < 0 || col >= m->col_cap || !m->col_hdr[col]) return DLX_ENOENT;
  DlxHeader* c = m->col_hdr[col];
  if (c->count != 1) return DLX_EINVAL;
  if (!c->implied) {
    m->nimplied++;
    // An implied column is in the list exactly while its row needs covering, and a row left
    // with its implied column is settled like a covered one: its bit would only tell apart
    // states the search treats alike. It flips the spare bit, outside every key.
    c->pool = spare_live_bit(m);
  }
  c->implied = 1;
  return DLX_OK;
}

int dlx_set_memo(DlxMatrix* m, int states) {
  if (m->searching || m->busy) return DLX_EBUSY;
  if (states < 0) return DLX_EINVAL;
  m->memo_states = states < DLX_MEMO_NODES_MAX ? states : DLX_MEMO_NODES_MAX;
  return DLX_OK;
}

int dlx_set_filter(DlxMatrix* m, DlxFilterFn fn, void* data) {
  if (m->searching || m->busy) return DLX_EBUSY;
  m->filter_fn = fn;
  m->filter_data = data;
  return DLX_OK;
}

// ---- queries ----

int dlx_row_count(const DlxMatrix* m) { return m->nrows; }
int dlx_col_count(const DlxMatrix* m) { return m->ncols; }
int dlx_declaring_open(const DlxMatrix* m) { return m->declaring; }
bool dlx_row_declared(const DlxMatrix* m, int index) {
  return index >= 0 && index < m->row_cap && m->row_hdr[index];
}
bool dlx_col_declared(const DlxMatrix* m, int index) {
  return index >= 0 && index < m->col_cap && m->col_hdr[index];
}
bool dlx_entry_set(const DlxMatrix* m, int row, int col) {
  return row >= 0 && row < m->row_cap && col >= 0 && col < m->col_cap && entry_bit(m, row, col);
}
bool dlx_idle(const DlxMatrix* m) { return !m->searching; }
int dlx_pushed_count(const DlxMatrix* m) { return m->npushed; }

int dlx_get_pushed(const DlxMatrix* m, int* out) {
  for (int i = 0; i < m->npushed; i++) out[i] = m->stack[i];
  return m->npushed;
}

int dlx_list_rows(const DlxHeader* header, int* out) {
  int n = 0;
  for (const DlxNode* x = header->down; x != header; x = x->down) out[n++] = x->row->index;
  return n;
}

int dlx_list_cols(const DlxHeader* header, int* out) {
  int n = 0;
  for (const DlxNode* x = header->right; x != header; x = x->right) out[n++] = x->col->index;
  return n;
}
