#include "files/compact_notation.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"

namespace {

constexpr int NGROUPS = 243;   // row-digit, column-digit and cell sets

// The text being written, bounded by its size; a piece that does not fit is refused whole.
struct Writer {
  char* dest;
  int size;
  int len = 0;
  int line = 0;   // characters of the current line

  // Room for text plus the closing "\n" and NUL.
  bool fits(int n) const { return len + n + 2 <= size; }
  void put(const char* text, int n) {
    memcpy(dest + len, text, n);
    len += n;
    line += n;
    dest[len] = 0;
  }
  bool new_line() {
    static const char BREAK[] = "\n     ";
    if (!fits((int)sizeof BREAK - 1)) return false;
    put(BREAK, (int)sizeof BREAK - 1);
    line = 0;
    return true;
  }
};

// The group text of set g with the positions in mask (bit k = position k, 0-based).
int group_text(char* out, int g, int mask, bool assign) {
  char list[10];
  int n = 0;
  for (int k = 0; k < 9; k++)
    if ((mask >> k) & 1) list[n++] = (char)('1' + k);
  list[n] = 0;
  const char* op = assign ? "=" : "<>";
  if (g < 81) return snprintf(out, 32, "r%dc%s%s%d, ", g / 9 + 1, list, op, g % 9 + 1);
  if (g < 162) return snprintf(out, 32, "r%sc%d%s%d, ", list, (g - 81) / 9 + 1, op, (g - 81) % 9 + 1);
  return snprintf(out, 32, "r%dc%d%s%s, ", (g - 162) / 9 + 1, (g - 162) % 9 + 1, op, list);
}

// Writes the candidates of work that carry a bit of select, group by group. Returns the number
// written; stops early when the text is full.
int write_groups(u8* work, u8 select, bool assign, Writer& w, bool breaks, bool* full) {
  int written = 0;
  for (;;) {
    u8 count[NGROUPS] = {};
    u16 mask[NGROUPS] = {};
    int remaining = 0;
    for (int c = 0; c < NCANDS; c++) {
      if (!(work[c] & select) || !(g_can_state[c] & CAN_OPEN)) continue;
      int row = can_row(c), col = can_col(c), digit = can_digit(c);
      int gr = row * 9 + digit, gc = 81 + col * 9 + digit, gn = 162 + row * 9 + col;
      count[gr]++, mask[gr] |= (u16)(1u << col);
      count[gc]++, mask[gc] |= (u16)(1u << row);
      count[gn]++, mask[gn] |= (u16)(1u << digit);
      remaining++;
    }
    if (!remaining) return written;
    int best = 0;
    for (int g = 1; g < NGROUPS; g++)
      if (count[g] > count[best]) best = g;
    char text[32];
    int n = group_text(text, best, mask[best], assign);
    if (breaks && w.line > COMPACT_LINE_WIDTH && !w.new_line()) {
      *full = true;
      return written;
    }
    if (!w.fits(n)) {
      *full = true;
      return written;
    }
    w.put(text, n);
    written += count[best];
    // The written candidates leave the copy.
    for (int k = 0; k < 9; k++) {
      if (!((mask[best] >> k) & 1)) continue;
      int c;
      if (best < 81) c = can_index(best / 9, k, best % 9);
      else if (best < 162) c = can_index(k, (best - 81) / 9, (best - 81) % 9);
      else c = can_index((best - 162) / 9, (best - 162) % 9, k);
      work[c] &= (u8)~select;
    }
  }
}

}  // namespace

int format_compact_candidates(const u8* marks, char* dest, int dest_size, int flags) {
  if (!dest || dest_size < 1) return 0;
  dest[0] = 0;
  if (!marks || dest_size < 2) return 0;
  u8 work[NCANDS];
  memcpy(work, marks, sizeof work);
  Writer w{dest, dest_size};
  bool breaks = flags & COMPACT_LINE_BREAKS, full = false;
  int eliminated = 0, assigned = 0;
  if (flags & COMPACT_ELIMS) eliminated = write_groups(work, 0x03, false, w, breaks, &full);
  if ((flags & COMPACT_ASSIGNS) && !full) {
    bool any = false;
    for (int c = 0; c < NCANDS && !any; c++) any = (work[c] & 0x04) && (g_can_state[c] & CAN_OPEN);
    if (any && breaks && eliminated > 5 && w.line > 0 && !w.new_line()) full = true;
    if (!full) assigned = write_groups(work, 0x04, true, w, breaks, &full);
  }
  // The last group's comma becomes a blank.
  for (int i = w.len - 1; i >= 0 && i >= w.len - 5; i--)
    if (dest[i] == ',') {
      dest[i] = ' ';
      break;
    }
  if (breaks) {
    dest[w.len++] = '\n';
    dest[w.len] = 0;
  }
  return eliminated + assigned;
}
