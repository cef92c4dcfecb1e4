// Memo of one exact-cover search: the solutions found below a search state, kept so that the
// search, meeting the same state again under another prefix, replays them instead of searching.
//
// A state is what the search below it reads: which rows are still in the row list, which columns
// in the column list (one bit per header, the matrix's live bits), and the row the search covers
// next. Each state searched to its end becomes a node; its edges, kept together in the order the
// search made them, are the columns chosen there, each with the edges of the state it led to or
// a mark that it completed a solution. A replay walks the edges depth first, so it gives the
// solutions in the order of the search. While a state is searched its edges wait on a stack (the
// states under way are nested, so each one's edges lie on top when it ends).
#pragma once

#include <cstdint>

constexpr int DLX_MEMO_NODES_MAX = 1 << 16;        // states one search may remember
constexpr int DLX_MEMO_EDGES_MAX = 1 << 18;        // edges of those states together
constexpr long long DLX_MEMO_KEY_WORDS_MAX = 1 << 20;  // words of their keys together

struct DlxMemoNode {
  uint64_t hash;
  int row;          // header pool index of the row covered next
  int slot;         // its place in the hash table
  int first_edge;   // its edges: first_edge .. first_edge + nedges - 1
  int nedges;
  int complete;     // 1 once the search below the state ran to its end
};

struct DlxMemoEdge {
  int col;          // column index chosen
  int child_first;  // edges of the state it led to, -1 when it completed a solution
  int child_count;
};

struct DlxMemoSlot {
  uint32_t tag;   // high half of the node's hash, compared before the node is read
  int node;       // node index + 1, 0 = empty
};

// The tables keep their room from search to search (and from matrix to matrix, see
// dlx_memo_free); each search starts them empty.
struct DlxMemo {
  int key_words;           // words of one state key in this search
  int node_cap;            // nodes this search may hold: its limit within the key room
  int full;                // 1 once a node or an edge found no room: nothing more is recorded
  DlxMemoNode* nodes;
  int nnodes, node_room;
  uint64_t* keys;          // key_words per node
  long long key_room;      // words
  DlxMemoEdge* edges;      // the edges of complete nodes
  int nedges, edge_room;
  DlxMemoEdge* pending;    // edges of the states under way, innermost on top
  int npending, pending_room;
  DlxMemoSlot* slots;      // hash table, open addressing
  int slot_mask;
  int* recording;          // per depth: node of the state being searched there, -1 none
  int* pending_from;       // per depth: where its edges start on the pending stack
  int* replay_edge;        // per depth of a replay: the edge it stands on
  int* replay_end;         // per depth of a replay: the end of that edge's group
  int depth_room;
  int replay_base;         // depth where the replay started
  int replay_level;        // depth of the edge the replay stands on
  int replaying;           // 1 while solutions come from a replay
};

// A memo ready for a new search with keys of key_words words, depths 0..depth_room and room for
// at most max_nodes states, reusing *memo when there is one. False when memory cannot be
// obtained or no state fits (search without a memo).
bool dlx_memo_begin(DlxMemo** memo, int key_words, int depth_room, int max_nodes);
// Gives the memo up with its matrix: the next search, of whatever matrix, reuses its room.
void dlx_memo_free(DlxMemo* memo);
// The node of the state (live bits and row), or -1.
int dlx_memo_find(const DlxMemo* memo, const uint64_t* live, uint64_t hash, int row);
// A new node for the state, or -1 when the memo is full.
int dlx_memo_add_node(DlxMemo* memo, const uint64_t* live, uint64_t hash, int row);
uint64_t dlx_memo_hash(const uint64_t* live, int key_words, int row);

// Recording: node is the state searched at depth.
void dlx_memo_open(DlxMemo* memo, int depth, int node);
// The choice of col at depth led to the state whose edges are child_first.. (child_count of
// them), or to a solution (child_first -1): an edge of the state recorded at depth, if any.
// False when the memo is full.
bool dlx_memo_note(DlxMemo* memo, int depth, int col, int child_first, int child_count);
// The search below depth ended: the node recorded there is complete, its edges in place. Returns
// the node, or -1 when none was recorded there.
int dlx_memo_close(DlxMemo* memo, int depth);
// Stops the recordings at depths from..to: once the memo is full they would stay partial.
void dlx_memo_drop(DlxMemo* memo, int from, int to);

// Starts replaying node (which has edges) at depth base: writes the columns of its first solution
// into stack from base on and returns the solution's length.
int dlx_memo_replay_first(DlxMemo* memo, int node, int base, int* stack);
// The next solution of the replay, its length, or 0 when the replay is over.
int dlx_memo_replay_next(DlxMemo* memo, int* stack);
