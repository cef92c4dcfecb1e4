// Candidate nodes, weak links, node numbering, node bitsets and peers.
// Rebuilt each engine pass in the order init_candidate_nodes, build_set_records, make_all_links,
// prepare_candidates.
#pragma once
#include "engine/core_types.h"

// Most links a node may hold. On the 9x9 grid a node has at most 32 (8 partners in each of its
// four sets); the arrays keep one spare entry.
constexpr int MAXLINK = 36;
constexpr int NO_NODE = 730;   // g_can_to_node of a candidate that is not open

struct CandidateNode {
  u8* state;                    // the candidate's byte in g_can_state
  CandidateNode* link[MAXLINK + 1];
  u16 link_set[MAXLINK + 1];    // set shared with each linked node
  u16 set[4];                   // R, C, N, B set ids
  i16 index;                    // candidate index
  u16 nlinks;
  int visit;                    // == g_visit_stamp when visited in the current search pass
  u8 row, column, digit, box, box_pos;
};

extern CandidateNode g_can_node[NCANDS];
extern int g_inode;
extern i16 g_can_to_node[NCANDS];
extern i16 g_node_to_can[NCANDS];
extern int g_nplaced;
extern int g_bitset_words;
extern NodeBitset g_set_bits[NSETS];
extern u16 g_set_count[NSETS];   // open members per set; the virtual sets may pass 255
extern NodeBitset g_peer_bits[NCANDS];
extern int g_visit_stamp;

void init_candidate_nodes();
void make_all_links();
// Links a and b through the set plane + i * 9 + j. Refuses (and logs) a link that would take
// either node past MAXLINK; returns 1 when linked, 0 when refused.
int makelink(CandidateNode* a, CandidateNode* b, int i, int j, int plane);
int index_candidates();
int prepare_candidates();
void make_all_cans();

// Node bitset helpers; all touch only the g_bitset_words words in use.
void bits_clear(NodeBitset& b);
inline void bit_set(NodeBitset& b, int n) { b.w[n >> 5] |= 1u << (n & 31); }
inline void bit_clear(NodeBitset& b, int n) { b.w[n >> 5] &= ~(1u << (n & 31)); }
inline bool bit_test(const NodeBitset& b, int n) { return (b.w[n >> 5] >> (n & 31)) & 1u; }
// Nodes in the bitset, counting only the first g_inode (at most MAX_NODES) bits.
int popcount_bits(const NodeBitset& bits);
// Lowest node >= n in the bitset, -1 when none (also for n < 0 handled as 0, n past the words in use).
int next_bit_from(const NodeBitset& bits, int n);
int first_bit(const NodeBitset& bits);
