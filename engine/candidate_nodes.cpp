/*
 * Numbers the open candidates and builds the links, set bitsets and peers that depend on them.
 * init_candidate_nodes sets the fixed coordinates and empties the links, build_set_records must
 * follow, and make_all_links then joins the nodes. prepare_candidates renumbers from the state
 * bytes, carries assumptions across and derives the peers. Bitsets hold node numbers, which can
 * change at each renumbering, while candidate indices stay fixed.
 */
#include "engine/candidate_nodes.h"

#include <cstring>

#include "engine/assumptions.h"
#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/perm_ring.h"
#include "engine/found_logics.h"
#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "solver/aur.h"

CandidateNode g_can_node[NCANDS];
int g_inode;
i16 g_can_to_node[NCANDS];
i16 g_node_to_can[NCANDS];
int g_nplaced;
int g_bitset_words = NODE_WORDS;
NodeBitset g_set_bits[NSETS];
u16 g_set_count[NSETS];
NodeBitset g_peer_bits[NCANDS];
int g_visit_stamp;

void init_candidate_nodes() {
  for (int can = 0; can < NCANDS; can++) {
    CandidateNode& nd = g_can_node[can];
    int row = can / 81, col = can / 9 % 9, digit = can % 9, box = row / 3 * 3 + col / 3;
    nd.state = &g_can_state[can];
    nd.index = (i16)can;
    nd.row = (u8)row;
    nd.column = (u8)col;
    nd.digit = (u8)digit;
    nd.box = (u8)box;
    nd.box_pos = (u8)(row % 3 * 3 + col % 3);
    nd.set[0] = (u16)(PLANE_R + row * 9 + digit);
    nd.set[1] = (u16)(PLANE_C + col * 9 + digit);
    nd.set[2] = (u16)(PLANE_N + row * 9 + col);
    nd.set[3] = (u16)(PLANE_B + box * 9 + digit);
    // makelink appends, so without this reset the links of the previous pass would remain.
    nd.nlinks = 0;
  }
  init_set_members();
}

// Both ends are checked before either is written, which keeps links symmetric. Two candidates that
// share two sets get one entry for each set.
int makelink(CandidateNode* a, CandidateNode* b, int i, int j, int plane) {
  if (a->nlinks >= MAXLINK || b->nlinks >= MAXLINK) {
    log_message("makelink:links> MAXLINK\n", 3);
    return 0;
  }
  u16 set_id = (u16)(plane * 81 + i * 9 + j);
  a->link[a->nlinks] = b;
  a->link_set[a->nlinks++] = set_id;
  b->link[b->nlinks] = a;
  b->link_set[b->nlinks++] = set_id;
  return 1;
}

// Partners come from the open members of the candidate's four sets (build_set_records has run),
// sorted by partner index and then by plane, which is the order a pairwise walk would give.
void make_all_links() {
  for (int i = 0; i < NCANDS; i++) {
    if (!(g_can_state[i] & 0x02)) continue;
    CandidateNode* a = &g_can_node[i];
    int partner[4 * 9], plane[4 * 9], n = 0;
    for (int k = 0; k < 4; k++) {
      const SetRecord& rec = g_set_rec[a->set[k]];
      for (int m = 0; m < rec.nopen; m++) {
        int j = rec.open_member[m];
        // Each pair turns up from both ends. Taking only the higher partner links it once, as
        // makelink fills both sides.
        if (j <= i) continue;
        int at = n++;
        // Insertion sort by partner, then plane. The same digit in two cells of one row and one
        // box arrives through planes 0 and 3, and the row entry stays first.
        while (at > 0 && (partner[at - 1] > j || (partner[at - 1] == j && plane[at - 1] > k))) {
          partner[at] = partner[at - 1];
          plane[at] = plane[at - 1];
          at--;
        }
        partner[at] = j;
        plane[at] = k;
      }
    }
    for (int m = 0; m < n; m++) {
      CandidateNode* b = &g_can_node[partner[m]];
      int set_id = a->set[plane[m]];
      makelink(a, b, set_id % 81 / 9, set_id % 9, plane[m]);
    }
  }
}

int index_candidates() {
  for (int i = 0; i < NCANDS; i++) g_can_to_node[i] = NO_NODE;
  memset(g_set_count, 0, sizeof g_set_count);
  memset(g_set_bits, 0, sizeof g_set_bits);
  g_inode = 0;
  g_nplaced = 0;
  for (int can = 0; can < NCANDS; can++) {
    u8 state = g_can_state[can];
    if (state == 1) {
      g_nplaced++;
      continue;
    }
    if (!(state & 0x02)) continue;
    int n = g_inode++;
    g_can_to_node[can] = (i16)n;
    g_node_to_can[n] = (i16)can;
    const CandidateNode& nd = g_can_node[can];
    for (int k = 0; k < 4; k++) {
      int s = nd.set[k];
      g_set_count[s]++;
      // Numbering and counts go on past MAX_NODES, but bits stop there, so a set's count can
      // exceed the bits it holds.
      if (n < MAX_NODES) bit_set(g_set_bits[s], n);
    }
  }
  return g_inode;
}

// Assumptions survive a renumbering by candidate: remember them, renumber, put them back.
enum : u8 { REMEMBER_OFF = 1, REMEMBER_ON = 2 };

// Reads the old g_inode and g_node_to_can, so it must run before index_candidates overwrites them.
static void remember_assumptions(u8* marks) {
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int n = 0; n < limit; n++) {
    int can = g_node_to_can[n];
    if (bit_test(g_mark_off_bits, n)) marks[can] |= REMEMBER_OFF;
    if (bit_test(g_mark_on_bits, n)) marks[can] |= REMEMBER_ON;
  }
}

// A candidate no longer open, or numbered past what a bitset holds, is dropped.
static void restore_assumptions(const u8* marks) {
  memset(&g_mark_off_bits, 0, sizeof g_mark_off_bits);
  memset(&g_mark_on_bits, 0, sizeof g_mark_on_bits);
  for (int can = 0; can < NCANDS; can++) {
    if (!marks[can]) continue;
    int n = g_can_to_node[can];
    if (n == NO_NODE || n >= MAX_NODES) continue;
    if (marks[can] & REMEMBER_OFF) bit_set(g_mark_off_bits, n);
    if (marks[can] & REMEMBER_ON) bit_set(g_mark_on_bits, n);
  }
}

int prepare_candidates() {
  u8 marks[NCANDS];
  bool assumed = g_assume_flags != 0;
  if (assumed) {
    memset(marks, 0, sizeof marks);
    remember_assumptions(marks);
  }
  index_candidates();
  if (assumed) {
    restore_assumptions(marks);
    refresh_assumptions();
  }
  // Too many candidates for the bitsets: the numbering is kept, but peers and virtual sets are
  // cleared instead of built.
  if (g_inode > MAX_NODES) {
    log_printf(4, "Edit only for %d cand.\n", g_inode);
    log_printf(4, "Max candidates is %d\n", MAX_NODES);
    g_bitset_words = NODE_WORDS;
    clear_aur_count();
    clear_v_set();
    memset(g_peer_bits, 0, sizeof g_peer_bits);  // peers of an earlier numbering are stale
    return g_inode;
  }
  // Rounds up to whole words: 200 nodes need 7 words and 320 need all 10.
  g_bitset_words = (g_inode + 31) / 32;
  build_v_set();
  rebuild_set_members();
  make_all_cans();
  return g_inode;
}

// Peers are the union of the candidate's four sets. Those sets contain the candidate itself, so
// its own bit is removed at the end. Closed candidates are left with no peers in the words in use.
void make_all_cans() {
  int words = g_bitset_words;
  for (int can = 0; can < NCANDS; can++) {
    NodeBitset& peers = g_peer_bits[can];
    for (int w = 0; w < words; w++) peers.w[w] = 0;
    if (!(g_can_state[can] & 0x02)) continue;
    const CandidateNode& nd = g_can_node[can];
    for (int k = 0; k < 4; k++)
      for (int w = 0; w < words; w++) peers.w[w] |= g_set_bits[nd.set[k]].w[w];
    int n = g_can_to_node[can];
    if (n < MAX_NODES) bit_clear(peers, n);
  }
}

void bits_clear(NodeBitset& b) {
  for (int w = 0; w < g_bitset_words; w++) b.w[w] = 0;
}

int popcount_bits(const NodeBitset& bits) {
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  int full = limit >> 5, count = 0;
  for (int w = 0; w < full; w++) count += popcount(bits.w[w]);
  // Counts the partial last word: with 70 nodes, full is 2 and the mask 0x3f keeps 6 bits. At 320
  // nodes this is skipped, since w[10] would lie past the array.
  if (limit & 31) count += popcount(bits.w[full] & ((1u << (limit & 31)) - 1));
  return count;
}

int next_bit_from(const NodeBitset& bits, int n) {
  if (n < 0) n = 0;
  int words = g_bitset_words;
  for (int w = n >> 5; w < words; w++) {
    u32 x = bits.w[w];
    // Only the first word needs its lower bits removed: from n = 37 the search starts in word 1 at
    // bit 5.
    if (w == n >> 5) x &= ~0u << (n & 31);
    if (x) return w * 32 + lowest_bit_index(x);
  }
  return -1;
}

int first_bit(const NodeBitset& bits) { return next_bit_from(bits, 0); }
