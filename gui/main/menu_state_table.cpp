/*
 * Computes a list of marks from a copy of the settings words, without touching a window. Each
 * entry gives an item id with a check state, an enable state or both, and the caller applies the
 * list in order, so a later entry can correct an earlier one. Modes and counters come first; with
 * quick equal to 1 the derivation ends there, otherwise the style, size and view marks follow.
 */
#include "gui/main/menu_state_table.h"

#include <initializer_list>

namespace {

struct Marks {
  MenuState* out;
  // Entries past MENU_MARKS_MAX are dropped silently; a full derivation puts at most 64.
  void put(int id, int checked, int enabled) {
    if (out->count < MENU_MARKS_MAX) out->marks[out->count++] = {id, checked, enabled};
  }
  void check(int id, int word, int bit) { put(id, (word & bit) != 0, MARK_KEEP); }
  // Only the chosen item is listed, since checking it clears the rest of its radio group.
  void radio(int id) { put(id, 1, MARK_KEEP); }
  void enable(int id, bool on) { put(id, MARK_KEEP, on ? 1 : 0); }
  void cover_edit(bool on) {
    for (int id : {29, 28, 30}) enable(id, on);
  }
};

constexpr int MODE_SET_EDIT = 0x8000;
constexpr int MODE_CAND_EDIT = 0x4000000;
constexpr int MODE_VIEW = 0x8000000;
constexpr int MODE_AUTO_LINKS = 0x20000000;

// Items that need a draw mode: {id, modes}; the mode number is 1 set-edit, 2 candidate-edit, 4
// otherwise.
const int MODE_ITEMS[][2] = {{182, 3}, {183, 3}, {33, 1}, {24, 1}, {25, 1}};

}  // namespace

// With the solver closed, 3 eliminations and no assignments give 69, 2 assignments alone give 90,
// and both together give 91.
int apply_button_picture(int solver_open, int nelims, int nassigns) {
  if (solver_open || (nelims == 0 && nassigns == 0)) return 0;
  if (nassigns == 0) return 69;
  return nelims == 0 ? 90 : 91;
}

void derive_menu_state(const MenuStateWords& w, int quick, MenuState* out) {
  *out = {};
  // Stays -1 when quick is 1, which tells the caller to leave the slider alone.
  out->slider = -1;
  Marks m{out};
  const int display = w.display_flags, mode = w.logic_mode, options = w.option_flags;

  m.check(84, display, 0x8);
  m.check(206, display, 0x100);
  m.check(98, display, 0x800);
  m.check(99, display, 0x4);
  m.check(100, display, 0x80);
  m.check(132, display, 0x20);
  m.check(133, display, 0x2);
  m.check(196, options, 0x0020);
  m.check(197, display, 0x40000000);
  m.check(82, mode, 0x400);

  out->cat_modes_on = !(mode & MODE_VIEW);
  for (int id : {59, 61, 60}) m.enable(id, out->cat_modes_on);

  // The mode bits are tested in a fixed order, so set-edit wins if several are set;
  // MODE_AUTO_LINKS counts only within it.
  if (mode & MODE_SET_EDIT) {
    bool automatic = mode & MODE_AUTO_LINKS;
    m.radio(automatic ? 61 : 60);
    m.enable(62, !automatic);
    m.cover_edit(false);
  } else if (mode & MODE_CAND_EDIT) {
    m.radio(59);
    m.enable(62, false);
    m.cover_edit(false);
  } else if (mode & MODE_VIEW) {
    m.enable(62, false);
    m.cover_edit(true);
  } else {
    out->no_mode = 1;
  }

  m.enable(187, w.saved_diag_state != 0 && w.file_version != 0);
  m.enable(186, w.file_version != 0);

  // The numbers are single bits to match the masks in MODE_ITEMS: mask 3 enables 182 and 183 in
  // modes 1 and 2, mask 1 the others in mode 1 alone.
  int mode_number = (mode & MODE_SET_EDIT) ? 1 : (mode & MODE_CAND_EDIT) ? 2 : 4;
  for (const auto& item : MODE_ITEMS) m.enable(item[0], (item[1] & mode_number) != 0);
  // Overrides the entries just made for 33 and 24, which also need eliminations and manual links;
  // 25 keeps its entry.
  if (mode & MODE_SET_EDIT) {
    bool trim = !(mode & MODE_AUTO_LINKS) && w.nelims != 0;
    m.enable(33, trim);
    m.enable(24, trim);
  }

  m.put(212, (mode & 0x200) != 0, w.vset_count != 0);
  m.enable(180, w.assume_flags != 0);
  // Values 0 to 4 select items 102 to 106; a larger one leaves the group as it is.
  int truths = w.vset_mode & 15;
  if (truths <= 4) m.radio(102 + truths);   // the group has five items
  out->apply_picture = apply_button_picture(w.solver_open, w.nelims, w.nassigns);

  // Any value but 0 or 1 both clears and disables the item, whatever its mode bit says.
  if (w.solution_known == 0 || w.solution_known == 1)
    m.put(216, (mode & 0x400000) != 0, 1);
  else
    m.put(216, 0, 0);
  if (w.npaths > 1)
    m.put(164, (display & 0x1000000) != 0, 1);
  else
    m.put(164, 0, 0);
  m.enable(226, w.puzzle_has_url != 0);
  if (quick == 1) return;

  // The low half picks the radio item and the high bits are separate checks: 0x10014 selects 115
  // (low half 20) and also checks 116.
  switch (w.maker_type & 0xFFFF) {
    case 0: m.radio(107); break;
    case 1: m.radio(108); break;
    case 2: m.radio(109); break;
    case 3: m.radio(110); break;
    case 4: m.radio(111); break;
    case 5: m.radio(112); break;
    case 6: case 7: m.radio(113); break;
    case 8: case 9: m.radio(114); break;
    case 20: m.radio(115); break;
    default: break;
  }
  m.check(116, w.maker_type, 0x10000);
  m.check(117, w.maker_type, 0x40000);

  bool size_a = options & 0x0200, size_b = options & 0x2000;
  m.radio(size_a && size_b ? 78 : size_a ? 79 : size_b ? 80 : 81);

  float level = w.chaos_cmd == 1 ? w.slider_scale : w.logic_visibility;
  // Truncates to a whole percentage: 0.5 gives 50.
  out->slider = (int)(100.0f * level);

  m.check(39, w.show_flags, 0x08);
  m.check(40, w.show_flags, 0x04);
  m.check(45, w.show_flags2, 0x20);
  m.check(96, mode, 0x10000000);
  m.check(233, options, 0x0010);
  m.check(134, display, 0x800000);
  m.check(135, display, 0x20000);

  m.check(98, display, 0x800);
  m.check(136, display, 0x8000000);

  m.check(139, display, 0x40);
  m.check(239, options, 0x0080);
  // The caller packs picture_options into bits 16 to 23 of menu_options, so 0x40000 is its bit 4
  // and 0x20000 below its bit 2.
  m.check(147, w.menu_options, 0x40000);
  m.check(97, options, 0x0400);
  m.check(201, options, 0x0100);
  m.check(11, options, 0x8000);
  m.check(87, options, 0x0004);
  m.check(88, options, 0x0002);
  m.check(142, display, 0x400);

  // 0x2000 takes precedence over 0x8000; with neither set, 145 is chosen.
  m.radio((display & 0x2000) ? 144 : (display & 0x8000) ? 146 : 145);

  m.check(167, w.menu_options, 0x20000);
  // The mask keeps the id within 160 to 163.
  m.radio(160 + (w.picture_background & 3));
  m.check(46, options, 0x0008);
  m.check(191, options, 0x0040);
  m.check(211, mode, 0x100);
  m.check(210, mode, 0x10);
  m.check(214, options, 0x4000);
  m.check(32, mode, 0x1000);
}
