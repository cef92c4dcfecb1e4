/*
 * Remembers the solutions found below each search state as nodes and edges, so that a state that
 * comes back can be replayed instead of searched again. After dlx_memo_begin has readied the
 * tables, a state is hashed and looked up; a new one gets a node, is opened at its depth, collects
 * pending edges as columns are noted, and is closed, which moves those edges into the permanent
 * array. The replay functions then walk these edges and write columns straight into the caller's
 * stack. When a table cannot grow, full stops further recording, while nodes already complete keep
 * their edges.
 */
#include "engine/dlx_memo.h"

#include <atomic>
#include <cstring>
#include <new>

constexpr int MEMO_FIRST_NODES = 64;   // room of a new memo; it doubles as searches need
constexpr int MEMO_FIRST_EDGES = 256;

// Replaces *table by room entries, the first used of them copied.
template <typename T>
static bool grow(T** table, long long used, long long room) {
  // Entries past used are left uninitialised, and the byte copy needs T to be trivially copyable.
  // On failure the old table is still in place and its recorded room still holds.
  T* p = new (std::nothrow) T[(size_t)room];
  if (!p) return false;
  if (used > 0) memcpy((void*)p, (const void*)*table, sizeof(T) * (size_t)used);
  delete[] *table;
  *table = p;
  return true;
}

// A memo whose matrix was freed, kept for the next one: its tables have grown to what searches
// need, and fresh tables of that size would cost their page faults again on every evaluation.
static std::atomic<DlxMemo*> g_spare_memo{nullptr};

static void free_memo(DlxMemo* memo) {
  if (!memo) return;
  delete[] memo->nodes;
  delete[] memo->keys;
  delete[] memo->edges;
  delete[] memo->pending;
  delete[] memo->slots;
  delete[] memo->recording;
  delete[] memo->pending_from;
  delete[] memo->replay_edge;
  delete[] memo->replay_end;
  delete memo;
}

void dlx_memo_free(DlxMemo* memo) {
  if (!memo) return;
  DlxMemo* none = nullptr;
  // The exchange succeeds only while no spare is held, so one memo at most is kept and another is
  // freed at once.
  if (!g_spare_memo.compare_exchange_strong(none, memo)) free_memo(memo);
}

static DlxMemo* new_memo() {
  DlxMemo* memo = new (std::nothrow) DlxMemo();
  if (!memo) return nullptr;
  memo->node_room = MEMO_FIRST_NODES;
  memo->key_room = MEMO_FIRST_NODES;
  memo->edge_room = MEMO_FIRST_EDGES;
  memo->slot_mask = 2 * MEMO_FIRST_NODES - 1;
  memo->nodes = new (std::nothrow) DlxMemoNode[MEMO_FIRST_NODES];
  memo->keys = new (std::nothrow) uint64_t[MEMO_FIRST_NODES];
  memo->edges = new (std::nothrow) DlxMemoEdge[MEMO_FIRST_EDGES];
  memo->pending_room = MEMO_FIRST_EDGES;
  memo->pending = new (std::nothrow) DlxMemoEdge[MEMO_FIRST_EDGES];
  // The parentheses zero the slots: node 0 marks an empty slot, which is why slots store the node
  // number plus one.
  memo->slots = new (std::nothrow) DlxMemoSlot[2 * MEMO_FIRST_NODES]();
  if (!memo->nodes || !memo->keys || !memo->edges || !memo->pending || !memo->slots) {
    free_memo(memo);
    return nullptr;
  }
  return memo;
}

bool dlx_memo_begin(DlxMemo** memo_ptr, int key_words, int depth_room, int max_nodes) {
  DlxMemo* memo = *memo_ptr;
  // Taking the spare and leaving null is one atomic step, so two matrices cannot get the same
  // memo.
  if (!memo) memo = g_spare_memo.exchange(nullptr);
  if (!memo) memo = new_memo();
  *memo_ptr = memo;
  if (!memo) return false;
  // Empty the hash table where the last search filled it.
  for (int k = 0; k < memo->nnodes; k++) memo->slots[memo->nodes[k].slot].node = 0;
  // The counts drop only after the loop above, which needs nnodes to find the used slots; its cost
  // follows the nodes used, not the table size.
  memo->nnodes = memo->nedges = memo->npending = 0;
  memo->full = 0;
  memo->replaying = 0;
  if (depth_room > memo->depth_room || !memo->recording) {
    long long n = (long long)depth_room + 1;
    if (!grow(&memo->recording, 0, n) || !grow(&memo->pending_from, 0, n) || !grow(&memo->replay_edge, 0, n) ||
        !grow(&memo->replay_end, 0, n)) {
      free_memo(memo);
      *memo_ptr = nullptr;
      return false;
    }
    memo->depth_room = depth_room;
  }
  for (int k = 0; k <= depth_room; k++) memo->recording[k] = -1;
  memo->key_words = key_words;
  // Wider keys leave room for fewer nodes, so the cap is the smaller of the key limit and
  // max_nodes. With max_nodes 0 the result is false, though the memo stays with the matrix.
  long long by_keys = DLX_MEMO_KEY_WORDS_MAX / key_words;
  memo->node_cap = by_keys < max_nodes ? (int)by_keys : max_nodes;
  return memo->node_cap > 0;
}

// Each word is mixed on its own (the multiplications do not wait for each other), then the sum.
uint64_t dlx_memo_hash(const uint64_t* live, int key_words, int row) {
  uint64_t h = 0x9e3779b97f4a7c15ull * (uint64_t)(row + 1);
  for (int w = 0; w < key_words; w++) {
    // Mixing in the word's position makes order count although the results are summed: words 5, 9
    // give 5 and 8 here, while 9, 5 give 9 and 4.
    uint64_t x = (live[w] ^ (uint64_t)w) * 0xff51afd7ed558ccdull;
    h += x ^ (x >> 29);
  }
  h *= 0xc4ceb9fe1a85ec53ull;
  // Multiplication carries only upwards, so the high half is folded into the low bits, which
  // choose the slot.
  return h ^ (h >> 32);
}

static bool same_state(const DlxMemo* memo, int node, const uint64_t* live, uint64_t hash, int row) {
  const DlxMemoNode& nd = memo->nodes[node];
  if (nd.hash != hash || nd.row != row) return false;
  return memcmp(memo->keys + (size_t)node * memo->key_words, live, sizeof(uint64_t) * (size_t)memo->key_words) == 0;
}

// Linear probing from the low hash bits; the tag, taken from the high bits, rejects most other
// states without touching their nodes. An empty slot ends the probe, so the table must never fill
// up. The node returned may still be incomplete, which its complete field tells.
int dlx_memo_find(const DlxMemo* memo, const uint64_t* live, uint64_t hash, int row) {
  uint32_t tag = (uint32_t)(hash >> 32);
  for (int s = (int)(hash & (uint64_t)memo->slot_mask);; s = (s + 1) & memo->slot_mask) {
    const DlxMemoSlot& slot = memo->slots[s];
    if (slot.node == 0) return -1;
    if (slot.tag == tag && same_state(memo, slot.node - 1, live, hash, row)) return slot.node - 1;
  }
}

static void insert_slot(DlxMemo* memo, int node) {
  uint64_t hash = memo->nodes[node].hash;
  int s = (int)(hash & (uint64_t)memo->slot_mask);
  while (memo->slots[s].node) s = (s + 1) & memo->slot_mask;
  memo->slots[s] = {(uint32_t)(hash >> 32), node + 1};
  memo->nodes[node].slot = s;
}

// Nodes the tables hold room for with this search's keys.
static int node_room(const DlxMemo* memo) {
  // Keys can run out before nodes when the states are wider than before: 64 key words at 3 per key
  // hold 21 nodes, even if node_room is 64.
  long long by_keys = memo->key_room / memo->key_words;
  return by_keys < memo->node_room ? (int)by_keys : memo->node_room;
}

// Doubles the room for nodes (their keys and the hash table with them), within node_cap.
static bool grow_nodes(DlxMemo* memo) {
  int used = memo->nnodes;
  if (used >= memo->node_cap) return false;
  int room = used < MEMO_FIRST_NODES ? MEMO_FIRST_NODES : used * 2;
  if (room > memo->node_cap) room = memo->node_cap;
  if (room > memo->node_room) {
    if (!grow(&memo->nodes, used, room)) return false;
    memo->node_room = room;
  }
  long long words = (long long)room * memo->key_words;
  if (words > memo->key_room) {
    if (!grow(&memo->keys, (long long)used * memo->key_words, words)) return false;
    memo->key_room = words;
  }
  // Two slots per node keep probes short and leave empty slots to end them. The size stays a power
  // of two for the mask: growing from 64 nodes under a cap of 100 gives room 100 and 256 slots. A
  // new mask moves the home slots, so every node is inserted again.
  if (room * 2 > memo->slot_mask + 1) {
    int nslots = memo->slot_mask + 1;
    while (nslots < room * 2) nslots *= 2;
    DlxMemoSlot* slots = new (std::nothrow) DlxMemoSlot[(size_t)nslots]();
    if (!slots) return false;
    delete[] memo->slots;
    memo->slots = slots;
    memo->slot_mask = nslots - 1;
    for (int k = 0; k < used; k++) insert_slot(memo, k);
  }
  return true;
}

// The caller should have looked the state up first, since no duplicate test is made here. The node
// counts as incomplete until dlx_memo_close gives it its edges.
int dlx_memo_add_node(DlxMemo* memo, const uint64_t* live, uint64_t hash, int row) {
  if (memo->full) return -1;
  if (memo->nnodes >= memo->node_cap || (memo->nnodes == node_room(memo) && !grow_nodes(memo))) {
    memo->full = 1;
    return -1;
  }
  int k = memo->nnodes++;
  DlxMemoNode& nd = memo->nodes[k];
  nd.hash = hash;
  nd.row = row;
  nd.first_edge = -1;
  nd.nedges = 0;
  nd.complete = 0;
  memcpy(memo->keys + (size_t)k * memo->key_words, live, sizeof(uint64_t) * (size_t)memo->key_words);
  insert_slot(memo, k);
  return k;
}

// Makes room for need more entries in *table (used of *room taken), doubling up to most.
template <typename T>
static bool make_room(T** table, int used, int* room, int need, int most) {
  if (used + need <= *room) return true;
  long long want = *room;
  while (want < used + need) want *= 2;
  // With room 256, 250 used and 300 needed, want goes 512, then 1024; the cap may cut it below the
  // need, which the next test catches.
  if (want > most) want = most;
  if (want < used + need || !grow(table, used, want)) return false;
  *room = (int)want;
  return true;
}

// Pending edges form one stack shared by all depths, and a state's edges start at the height saved
// here. States must therefore close deepest first.
void dlx_memo_open(DlxMemo* memo, int depth, int node) {
  memo->recording[depth] = node;
  memo->pending_from[depth] = memo->npending;
}

void dlx_memo_drop(DlxMemo* memo, int from, int to) {
  for (int k = from; k <= to; k++) memo->recording[k] = -1;
}

bool dlx_memo_note(DlxMemo* memo, int depth, int col, int child_first, int child_count) {
  if (memo->recording[depth] < 0) return true;
  if (memo->full || !make_room(&memo->pending, memo->npending, &memo->pending_room, 1, DLX_MEMO_EDGES_MAX)) {
    memo->full = 1;
    return false;
  }
  memo->pending[memo->npending++] = {col, child_first, child_count};
  return true;
}

int dlx_memo_close(DlxMemo* memo, int depth) {
  int node = memo->recording[depth];
  if (node < 0) return -1;
  memo->recording[depth] = -1;
  int from = memo->pending_from[depth], count = memo->npending - from;
  if (memo->full || !make_room(&memo->edges, memo->nedges, &memo->edge_room, count, DLX_MEMO_EDGES_MAX)) {
    memo->full = 1;
    return -1;
  }
  DlxMemoNode& nd = memo->nodes[node];
  nd.first_edge = memo->nedges;
  nd.nedges = count;
  nd.complete = 1;
  // Copying the run in one piece keeps a node's edges contiguous, so first_edge and a count
  // describe them. Lowering npending afterwards uncovers the edges of the shallower state still
  // open. A count of 0 records a state without solutions.
  memcpy(memo->edges + memo->nedges, memo->pending + from, sizeof(DlxMemoEdge) * (size_t)count);
  memo->nedges += count;
  memo->npending = from;
  return node;
}

// Walks down from the edge the replay stands on to the first solution, writing the columns.
static int descend(DlxMemo* memo, int* stack) {
  for (int level = memo->replay_level;; level++) {
    const DlxMemoEdge& e = memo->edges[memo->replay_edge[level]];
    stack[level] = e.col;
    // A negative child_first ends a solution at this edge. Otherwise the child's edge range
    // becomes the next level; it must not be empty, as its first edge is read untested.
    if (e.child_first < 0) {
      memo->replay_level = level;
      return level + 1;
    }
    memo->replay_edge[level + 1] = e.child_first;
    memo->replay_end[level + 1] = e.child_first + e.child_count;
  }
}

// The node needs at least one edge. Stack entries below base are the current prefix and stay
// untouched, and the returned length includes them.
int dlx_memo_replay_first(DlxMemo* memo, int node, int base, int* stack) {
  memo->replaying = 1;
  memo->replay_base = memo->replay_level = base;
  memo->replay_edge[base] = memo->nodes[node].first_edge;
  memo->replay_end[base] = memo->nodes[node].first_edge + memo->nodes[node].nedges;
  return descend(memo, stack);
}

int dlx_memo_replay_next(DlxMemo* memo, int* stack) {
  // Advances like an odometer: the deepest level moves to its next edge, and a level that runs out
  // passes the step to the one above. Once the base level runs out, the replay is over and 0 is
  // returned.
  for (int level = memo->replay_level;; level--) {
    if (++memo->replay_edge[level] < memo->replay_end[level]) {
      memo->replay_level = level;
      return descend(memo, stack);
    }
    if (level == memo->replay_base) {
      memo->replaying = 0;
      return 0;
    }
  }
}
