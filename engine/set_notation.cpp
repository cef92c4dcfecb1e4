/*
 * Turns set ids and candidate indices into short names, and set names back into ids. A set id is
 * plane * 81 + first index * 9 + second index, and a candidate is row * 81 + column * 9 + digit,
 * all counted from 0 while the texts count from 1. The name functions return their text by value
 * and give a fixed placeholder for bad input. write_candidate and set_list_text write into the
 * caller's buffer without knowing its size, so the caller must provide the room.
 */
#include "engine/set_notation.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/perm_ring.h"

// Indexed by plane 0-4, plus 5 for the lower-case letter.
static const char kPlaneLetters[] = "RCNBVrcnbv";

// Plane 0-4 of a set id after the flag bit is removed, -1 when it is no set.
static int plane_of(int id, int* bare) {
  int s = (int)((u32)id & ~SET_LOWER_FLAG);
  *bare = s;
  if (s < 0 || s >= NSETS) return -1;
  return s / 81;
}

static NameText invalid_set_name() {
  NameText t;
  memcpy(t.s, "***", 4);
  return t;
}

// Id 22 is plane 0 with indices 2 and 4, which gives R35. A lower flag inside the id wins over the
// argument, so set_name can return a lower-case letter too.
static NameText plane_first(int id, bool lower) {
  int s;
  int plane = plane_of(id, &s);
  if (plane < 0) return invalid_set_name();
  if ((u32)id & SET_LOWER_FLAG) lower = true;
  NameText t;
  t.s[0] = kPlaneLetters[plane + (lower ? 5 : 0)];
  t.s[1] = (char)('1' + s % 81 / 9);
  t.s[2] = (char)('1' + s % 81 % 9);
  t.s[3] = 0;
  return t;
}

// Id 22 becomes 5R3 here, while the cell id 184, with the same two indices in plane 2, becomes
// 3N5.
static NameText digit_first(int id, bool lower) {
  int s;
  int plane = plane_of(id, &s);
  if (plane < 0) return invalid_set_name();
  if ((u32)id & SET_LOWER_FLAG) lower = true;
  char letter = kPlaneLetters[plane + (lower ? 5 : 0)];
  char first = (char)('1' + s % 81 / 9), second = (char)('1' + s % 81 % 9);
  NameText t;
  if (plane == 2) {  // a cell: row, N, column
    t.s[0] = first;
    t.s[1] = letter;
    t.s[2] = second;
  } else {
    t.s[0] = second;
    t.s[1] = letter;
    t.s[2] = first;
  }
  t.s[3] = 0;
  return t;
}

NameText set_name(int id) { return plane_first(id, false); }
NameText set_name_lower(int id) { return plane_first(id, true); }
NameText set_name_digit_first(int id) { return digit_first(id, false); }
NameText set_name_digit_first_lower(int id) { return digit_first(id, true); }

// Candidate of index under the node flag, -1 when it names no candidate.
static int resolve_candidate(int index, bool node) {
  if (index < 0 || index > NCANDS - 1) return -1;
  if (!node) return index;
  if (index >= g_inode) return -1;  // a node number of an earlier numbering
  int can = g_node_to_can[index];
  if (can < 0 || can >= NCANDS) return -1;
  return can;
}

// Candidate 100 is row index 1, column index 2, digit index 1 and reads p232. The failure text
// keeps its p whatever the prefix flags say.
NameText candidate_name(int index, int flags) {
  NameText t;
  int can = resolve_candidate(index, flags & CN_NODE);
  if (can < 0) {
    memcpy(t.s, "pxxx", 5);
    return t;
  }
  char* p = t.s;
  if (!(flags & CN_NO_PREFIX)) *p++ = (flags & CN_PREFIX_A) ? 'a' : 'p';
  *p++ = (char)('1' + can / 81);
  *p++ = (char)('1' + can / 9 % 9);
  *p++ = (char)('1' + can % 9);
  *p = 0;
  return t;
}

NameText candidate_name_drc(int index, int flags) {
  NameText t;
  int can = resolve_candidate(index, flags & CN_NODE);
  if (can < 0) {
    memcpy(t.s, "pxxx", 5);
    return t;
  }
  t.s[0] = (char)('1' + can % 9);
  t.s[1] = 'r';
  t.s[2] = (char)('1' + can / 81);
  t.s[3] = 'c';
  t.s[4] = (char)('1' + can / 9 % 9);
  t.s[5] = 0;
  return t;
}

// Returns the number of characters written and adds no terminator, so the caller advances by the
// result; 0 means nothing was written. The default layout needs six characters of room.
int write_candidate(char* out, int index, int mark, int mode) {
  int can = resolve_candidate(index, mode & WC_NODE);
  if (can < 0 || !out) return 0;
  char digit = (char)('1' + can % 9), row = (char)('1' + can / 81), col = (char)('1' + can / 9 % 9);
  switch (mode & 0xfff) {
    case 1:
      out[0] = digit;
      out[1] = row;
      out[2] = col;
      out[3] = (char)mark;
      return 4;
    case 2: {
      bool letter = (mark >= 'a' && mark <= 'z') || (mark >= 'A' && mark <= 'Z');
      out[0] = letter ? (char)mark : '&';
      out[1] = '.';
      return 2;
    }
    default:
      out[0] = digit;
      out[1] = 'r';
      out[2] = row;
      out[3] = 'c';
      out[4] = col;
      out[5] = (char)mark;
      return 6;
  }
}

static int plane_base_of(char letter) {
  switch (letter) {
    case 'R': return PLANE_R;
    case 'C': return PLANE_C;
    case 'N': return PLANE_N;
    case 'B': return PLANE_B;
    case 'V': return VSET_MARKED;
  }
  return -1;
}

int parse_set_name(const char* text, const char** end_out, char base) {
  if (!text) {
    if (end_out) *end_out = text;
    return SET_NAME_INVALID;
  }
  char got[3];
  int accepted = 0, i = 0;
  // At most 20 characters are examined. Anything before the first plane letter is skipped, and
  // after it everything but plane letters and 1-9, so "r-3 5" reads as R35.
  for (; i < 20 && text[i] && accepted < 3; i++) {
    unsigned char raw = (unsigned char)text[i];
    char ch = (raw >= 'a' && raw <= 'z') ? (char)(raw - 'a' + 'A') : (char)raw;
    bool letter = plane_base_of(ch) >= 0;
    bool digit = ch >= '1' && ch <= '9';
    if (accepted == 0 ? letter : (letter || digit)) got[accepted++] = ch;
  }
  if (end_out) *end_out = text + i;
  if (accepted != 3) return SET_NAME_INVALID;
  int plane = plane_base_of(got[0]);
  // A second plane letter also fills a slot, so "RC3" fails here instead of being read as a column
  // set.
  if (got[1] < '0' || got[1] > '9' || got[2] < '0' || got[2] > '9') return SET_NAME_INVALID;
  // With base '1', R35 gives PLANE_R + 2 * 9 + 4.
  return plane + (got[1] - base) * 9 + (got[2] - base);
}

void set_list_text(const i16* ids, int count, char* out, int flags) {
  char* p = out;
  if (!(flags & SL_NO_BRACES)) *p++ = '{';
  char* body = p;
  static const int kPlaneOrder[5] = {4, 0, 1, 2, 3};  // V first, then R, C, N, B
  for (int pi = 0; pi < 5; pi++) {
    int plane = kPlaneOrder[pi];
    u8 m[9][9] = {};
    bool any = false;
    for (int i = 0; ids && i < count; i++) {
      int id = ids[i] & 0x1ff;
      if (id / 81 != plane) continue;
      int k = id - 81 * plane;
      // Marking a grid merges duplicate ids and puts the digits of each group in ascending order.
      m[k / 9][k % 9] = 1;
      any = true;
    }
    if (!any) continue;
    int max_row = 0, max_col = 0;
    for (int a = 0; a < 9; a++) {
      int rc = 0, cc = 0;
      for (int b = 0; b < 9; b++) {
        rc += m[a][b];
        cc += m[b][a];
      }
      if (rc > max_row) max_row = rc;
      if (cc > max_col) max_col = cc;
    }
    // Groups form along the index that gathers the most sets in one line, and a tie goes to the
    // second index. Digit 5 in rows 1 and 2 (ids 4 and 13) has max_col 2 against max_row 1, so it
    // prints as 5R12 instead of two groups.
    bool transposed = max_col >= max_row;
    if (transposed)
      for (int a = 0; a < 9; a++)
        for (int b = a + 1; b < 9; b++) {
          u8 t = m[a][b];
          m[a][b] = m[b][a];
          m[b][a] = t;
        }
    // Cell names put the first index before the letter, the other planes put it after, so the same
    // grid needs the opposite print order.
    if (plane == 2) transposed = !transposed;
    char letter = kPlaneLetters[plane + ((flags & SL_LOWER) ? 5 : 0)];
    for (int r = 0; r < 9; r++) {
      bool row_any = false;
      for (int k = 0; k < 9; k++) row_any |= m[r][k] != 0;
      if (!row_any) continue;
      if (transposed) {
        if (!(flags & SL_NO_POSITION)) *p++ = (char)('1' + r);
        *p++ = letter;
        for (int k = 0; k < 9; k++)
          if (m[r][k]) *p++ = (char)('1' + k);
      } else {
        for (int k = 0; k < 9; k++)
          if (m[r][k]) *p++ = (char)('1' + k);
        *p++ = letter;
        if (!(flags & SL_NO_POSITION)) *p++ = (char)('1' + r);
      }
      *p++ = ' ';
    }
  }
  // The comparison keeps an empty list from stepping back over the opening brace.
  if (p > body) p--;  // the blank after the last group
  if (!(flags & SL_NO_BRACES)) *p++ = '}';
  *p = 0;
}

// Returns the position in the set's member list of the first member that perm n of the current
// generation contains, not a candidate number; -1 also when it contains none.
int perm_candidate_of_set(int n, int set) {
  if (set < 0 || set >= NSETS || n < 0 || n >= current_generation_size()) return -1;
  const NodeBitset& perm = g_perms[ring_index_after(g_gen_start, n)];
  const SetMemberList& list = g_set_members[set];
  for (u32 j = 0; j < list.count; j++)
    if (perm.w[list.word[j]] & list.mask[j]) return (int)j;
  return -1;
}
