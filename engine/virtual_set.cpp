/*
 * Collects the open candidates marked for set 324 into a node bitset and a record in candidate
 * order, then derives the word and mask list from the bitset. The same walk gathers the UR markers
 * for find_aurs. GBS works on the truth and link bitsets of the current logic instead, cleaning
 * them while it lists their ids in ascending order.
 */
#include "engine/virtual_set.h"

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/window_ops.h"
#include "solver/aur.h"

int g_vset_count;

void clear_v_set() {
  g_vset_count = g_vset_word = g_vset_min_true = g_vset_min_false = 0;
  bits_clear(g_set_bits[VSET_MARKED]);
  g_set_used[VSET_MARKED] = SU_EMPTY;
  g_set_count[VSET_MARKED] = 0;
  g_set_members[VSET_MARKED].count = 0;
  g_set_rec[VSET_MARKED].nopen = 0;
}

void build_v_set() {
  clear_v_set();
  SetRecord& rec = g_set_rec[VSET_MARKED];
  rec.row = rec.column = rec.digit = rec.box = 255;
  int markers[AUR_MAX_MARKERS];
  int nmarkers = 0, members_left = 0, markers_left = 0;
  for (int can = 0; can < NCANDS; can++) {
    u8 state = g_can_state[can];
    int node = g_can_to_node[can];
    if ((state & CAN_OPEN) && (state & CAN_VSET) && node != NO_NODE && node < MAX_NODES) {
      if (g_vset_count < VSET_MAX_MEMBERS) {
        bit_set(g_set_bits[VSET_MARKED], node);
        rec.open_node[g_vset_count] = &g_can_node[can];
        rec.open_member[g_vset_count] = rec.member[g_vset_count] = (i16)can;
        g_vset_count++;
      } else {
        members_left++;
      }
    }
    // Unlike a member, a UR marker is taken whether or not its candidate is open.
    if (state & CAN_AUR) {
      if (nmarkers < AUR_MAX_MARKERS) markers[nmarkers++] = can;
      else markers_left++;
    }
  }
  if (members_left)
    log_printf(4, "Virtual set: %d marked candidates past VSET_MAX_MEMBERS (%d) left out\n", members_left,
               VSET_MAX_MEMBERS);
  if (markers_left)
    log_printf(4, "UR markers: %d past AUR_MAX_MARKERS (%d) left out\n", markers_left, AUR_MAX_MARKERS);
  find_aurs(markers, nmarkers);
  rec.nopen = (i16)g_vset_count;
  g_set_count[VSET_MARKED] = (u16)g_vset_count;
  if (g_vset_count) g_set_used[VSET_MARKED] &= (u8)~SU_EMPTY;
  SetMemberList& list = g_set_members[VSET_MARKED];
  const NodeBitset& bits = g_set_bits[VSET_MARKED];
  // One entry per node, so entries may share a word: node 70 gives word 2 and mask 1 << 6.
  for (int n = first_bit(bits); n >= 0; n = next_bit_from(bits, n + 1)) {
    list.word[list.count] = (u32)(n >> 5);
    list.mask[list.count] = 1u << (n & 31);
    list.count++;
  }
}

int GBS(i16* list, int capacity, int flags) {
  if (!list || capacity <= 0 || !g_truth_bits || !g_link_bits) return 0;
  int n = 0;
  // Cleaning ends with the listing: once capacity ids are stored, later sets keep their bits. With
  // flags 0 nothing is stored, so all sets are cleaned.
  for (int s = 0; s < NSETS && n < capacity; s++) {
    bool truth = set_bit_test(*g_truth_bits, s), link = set_bit_test(*g_link_bits, s);
    if (!truth && !link) continue;
    if (g_set_count[s] == 0) {
      set_bit_clear(*g_truth_bits, s);
      set_bit_clear(*g_link_bits, s);
      continue;
    }
    // The truth side wins, so a set that was both is not listed when flags ask for links alone.
    if (truth && link) {
      set_bit_clear(*g_link_bits, s);
      log_message("GBS:clear\n", 3);
      link = false;
    }
    if ((truth && (flags & 1)) || (link && (flags & 2))) list[n++] = (i16)s;
  }
  return n;
}
