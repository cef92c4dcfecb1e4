/*
 * Formats node bitsets as rows of characters and appends them to the dump text. dump_path_matrix
 * and dump_set_rows pick the bitsets, labels and mask, and print_bit_matrix turns each into one
 * line. g_print_filter is shared state: it limits the printed nodes when BM_ALL_NODES is absent,
 * and dump_path_matrix can replace it.
 */
#include "engine/bit_dumps.h"

#include <cstdio>

#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/perm_ring.h"
#include "engine/set_notation.h"
#include "files/dump_file.h"

NodeBitset g_print_filter;

constexpr int DUMP_MAX_PERMS = 1000;   // perm rows dump_path_matrix writes at most

void print_bit_matrix(const char* label, const NodeBitset& bits, const NodeBitset& mask, int from, int to,
                      const char* tail, char fill, int flags) {
  // g_inode can exceed MAX_NODES on a crowded grid, while the bitsets and row hold only MAX_NODES
  // nodes.
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  if (from < 0) from = 0;
  if (to > limit) to = limit;
  char row[MAX_NODES + 1];
  int n = 0;
  for (int node = from; node < to; node++) {
    // A filtered node takes no column, so columns line up between rows printed with the same
    // filter but do not equal node numbers.
    if (!(flags & BM_ALL_NODES) && !bit_test(g_print_filter, node)) continue;
    char c = '0';
    // The mask is tested first, so a node outside it shows fill even when its bit is set. Position
    // digits follow the printed column n: the tenth printed column shows 1 again.
    if (!bit_test(mask, node)) c = fill;
    else if (bit_test(bits, node)) c = (flags & BM_POSITION_DIGITS) ? (char)('1' + n % 9) : '1';
    row[n++] = c;
  }
  row[n] = 0;
  char line[MAX_NODES + 200];
  snprintf(line, sizeof line, "%s %s %s\n", label ? label : "", row, tail ? tail : "");
  append_dump_text(line, 0);
}

static NodeBitset all_nodes() {
  NodeBitset b;
  for (u32& w : b.w) w = ~0u;
  return b;
}

void dump_path_matrix(int path, int filtered, const NodeBitset* filter_bits) {
  if (path != -1 && (path < 0 || path >= g_npaths)) return;
  // The filter stays in place for later calls.
  if (filtered == 1 && filter_bits) g_print_filter = *filter_bits;
  int flags = filtered == 1 ? 0 : BM_ALL_NODES;
  // In filtered mode the mask equals the print filter, so masked-out nodes are skipped rather than
  // drawn as '.'.
  const NodeBitset mask = filtered == 1 ? g_print_filter : all_nodes();
  char label[24];
  // One row per listed set; name gives its letter case.
  auto set_rows = [&](const i16* sets, int count, NameText (*name)(int)) {
    for (int i = 0; i < count; i++) {
      int s = sets[i];
      if (s < 0 || s >= NSETS) continue;
      snprintf(label, sizeof label, " %s ", name(s).s);
      print_bit_matrix(label, g_set_bits[s], mask, 0, g_inode, "", '.', flags);
    }
  };
  if (path != -1) {
    set_rows(path_truth_list(path), g_paths[path].ntruths, set_name_lower);
    set_rows(path_link_list(path), g_paths[path].nlinks, set_name);
  }
  int size = current_generation_size();
  // i counts rows while at walks the ring slots, since a generation need not start at slot 0.
  for (int i = 0, at = g_gen_start; i < size && i < DUMP_MAX_PERMS; i++, at = ring_advance(at)) {
    snprintf(label, sizeof label, " %3d ", i);
    print_bit_matrix(label, g_perms[at], mask, 0, g_inode, "", '.', flags);
  }
}

void dump_set_rows(int set, const NodeBitset& a, const NodeBitset& b, const NodeBitset& c, int flags) {
  if (set < 0 || set >= NSETS) return;
  const NodeBitset mask = all_nodes();
  char name[16];
  snprintf(name, sizeof name, "%s  ", set_name_lower(set).s);
  print_bit_matrix("\n tM  ", b, mask, 0, g_inode, "", '.', flags);
  print_bit_matrix(" M2  ", c, mask, 0, g_inode, "", '.', flags);
  print_bit_matrix(name, a, mask, 0, g_inode, "", '.', flags);
  print_bit_matrix("mulm ", g_covered_twice, mask, 0, g_inode, "", '.', flags);
  print_bit_matrix(" rM  ", g_set_bits[set], mask, 0, g_inode, "", '.', flags);
  print_bit_matrix("DDM  ", g_set_bits[set], mask, 0, g_inode, "", '.', flags);
}
