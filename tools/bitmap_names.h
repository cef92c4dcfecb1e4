// The pictures of the home directory's "bitmaps" directory: the 116 button and menu pictures by
// the index the windows use, and the icons of the menus, the solver window and its trees. Paths
// are relative to the home directory. A "$" in a name marks a picture whose pixels of
// BITMAP_KEY_COLOUR are transparent.
#pragma once

// The array takes its size from this number, so both change together. An extra name fails to
// compile, but a missing one leaves a null pointer at the end, which make_bitmaps would then
// append to a path.
constexpr int BITMAP_COUNT = 116;          // pictures in BITMAP_NAMES
// Packed as 0xRRGGBB this is 0x4080C0, the background make_bitmaps fills in before it draws. The
// icon writer compares whole pixels with it, so a symbol drawn in exactly this colour would turn
// into a hole.
constexpr int BITMAP_KEY_RED = 64, BITMAP_KEY_GREEN = 128, BITMAP_KEY_BLUE = 192;

// The position is the index, so inserting or sorting names would shift every later picture. The
// digit pictures follow a pattern: digit d is at 20 + d plain, 30 + d selected and 40 + d greyed,
// so 5 is at 25, 35 and 45. none.bmp stands at 0 and again at 30, and is simply written twice. The
// names also steer the drawing: make_bitmaps picks the symbol by prefix and the state by endings
// such as "$s" and "$d", and a name it doesn't know gets only a red frame.
inline constexpr const char* BITMAP_NAMES[BITMAP_COUNT] = {
    "bitmaps/none.bmp",     "bitmaps/game8$.bmp",   "bitmaps/accept.bmp",   "bitmaps/open_s.bmp",
    "bitmaps/vuv$s.bmp",    "bitmaps/game_s.bmp",   "bitmaps/vuv$.bmp",     "bitmaps/cursor1$.bmp",
    "bitmaps/lbutl$.bmp",   "bitmaps/lbutr$.bmp",   "bitmaps/open.bmp",     "bitmaps/xx_row.bmp",
    "bitmaps/xx_col.bmp",   "bitmaps/xx_bit.bmp",   "bitmaps/xx_box.bmp",   "bitmaps/save.bmp",
    "bitmaps/lbutl$s.bmp",  "bitmaps/lbutr$s.bmp",  "bitmaps/lbutu$s.bmp",  "bitmaps/lbutd$s.bmp",
    "bitmaps/expo2$.bmp",   "bitmaps/n1$.bmp",      "bitmaps/n2$.bmp",      "bitmaps/n3$.bmp",
    "bitmaps/n4$.bmp",      "bitmaps/n5$.bmp",      "bitmaps/n6$.bmp",      "bitmaps/n7$.bmp",
    "bitmaps/n8$.bmp",      "bitmaps/n9$.bmp",      "bitmaps/none.bmp",     "bitmaps/n1$s.bmp",
    "bitmaps/n2$s.bmp",     "bitmaps/n3$s.bmp",     "bitmaps/n4$s.bmp",     "bitmaps/n5$s.bmp",
    "bitmaps/n6$s.bmp",     "bitmaps/n7$s.bmp",     "bitmaps/n8$s.bmp",     "bitmaps/n9$s.bmp",
    "bitmaps/arr2l$d.bmp",  "bitmaps/n1$d.bmp",     "bitmaps/n2$d.bmp",     "bitmaps/n3$d.bmp",
    "bitmaps/n4$d.bmp",     "bitmaps/n5$d.bmp",     "bitmaps/n6$d.bmp",     "bitmaps/n7$d.bmp",
    "bitmaps/n8$d.bmp",     "bitmaps/n9$d.bmp",     "bitmaps/arr2r$d.bmp",  "bitmaps/arr2$l.bmp",
    "bitmaps/arr2$r.bmp",   "bitmaps/arr2l$s.bmp",  "bitmaps/arr2r$s.bmp",  "bitmaps/open2$.bmp",
    "bitmaps/cand$a.bmp",   "bitmaps/cand$b.bmp",   "bitmaps/exp$m.bmp",    "bitmaps/find2$.bmp",
    "bitmaps/filt$b.bmp",   "bitmaps/filt$c.bmp",   "bitmaps/filt$a.bmp",   "bitmaps/filt$d.bmp",
    "bitmaps/filt$e.bmp",   "bitmaps/lbutu$.bmp",   "bitmaps/lbutd$.bmp",   "bitmaps/dead2$.bmp",
    "bitmaps/help2$.bmp",   "bitmaps/cutex$.bmp",   "bitmaps/modea$.bmp",   "bitmaps/modea$s.bmp",
    "bitmaps/modea$d.bmp",  "bitmaps/modec$.bmp",   "bitmaps/modec$s.bmp",  "bitmaps/modec$d.bmp",
    "bitmaps/modet$.bmp",   "bitmaps/modet$s.bmp",  "bitmaps/modet$d.bmp",  "bitmaps/cutax$d.bmp",
    "bitmaps/color1$.bmp",  "bitmaps/color2$.bmp",  "bitmaps/color3$.bmp",  "bitmaps/color4$.bmp",
    "bitmaps/color5$.bmp",  "bitmaps/filt$bs.bmp",  "bitmaps/filt$cs.bmp",  "bitmaps/filt$as.bmp",
    "bitmaps/filt$ds.bmp",  "bitmaps/filt$es.bmp",  "bitmaps/cutax$.bmp",   "bitmaps/cutaex$.bmp",
    "bitmaps/game0$.bmp",   "bitmaps/game1$.bmp",   "bitmaps/game2$.bmp",   "bitmaps/game3$.bmp",
    "bitmaps/game4$.bmp",   "bitmaps/game5$.bmp",   "bitmaps/game7$.bmp",   "bitmaps/game9$.bmp",
    "bitmaps/gamepp$.bmp",  "bitmaps/cm_del$.bmp",  "bitmaps/tarplus$.bmp", "bitmaps/tarplus$s.bmp",
    "bitmaps/tarmin$.bmp",  "bitmaps/tarmin$s.bmp", "bitmaps/tres0$.bmp",   "bitmaps/tres1$.bmp",
    "bitmaps/tres2$.bmp",   "bitmaps/tres3$.bmp",   "bitmaps/tres4$.bmp",   "bitmaps/tres5$.bmp",
    "bitmaps/tres6$.bmp",   "bitmaps/tres7$.bmp",   "bitmaps/opentr$.bmp",  "bitmaps/opentro$.bmp",
};

// The same rule as for BITMAP_COUNT holds: a name too few leaves a null pointer in the array.
constexpr int ICON_COUNT = 24;   // icons in ICON_NAMES
// Tree icons start at 8 and root icons at 12, and the digit in the name is the state drawn: tree2
// at 10 has a check mark and a red corner. No name carries a "$", yet every icon gets a
// transparent background through its mask. A name without its own drawing gets the solver window's
// picture.
inline constexpr const char* ICON_NAMES[ICON_COUNT] = {
    "bitmaps/m_vuv.ico",  "bitmaps/m_dead2.ico", "bitmaps/m_explor.ico", "bitmaps/m_lib.ico",
    "bitmaps/m_lib2.ico", "bitmaps/vuv.ico",     "bitmaps/explore2.ico", "bitmaps/table.ico",
    "bitmaps/tree0.ico",  "bitmaps/tree1.ico",   "bitmaps/tree2.ico",    "bitmaps/tree3.ico",
    "bitmaps/rtree0.ico", "bitmaps/rtree1.ico",  "bitmaps/rtree2.ico",   "bitmaps/rtree3.ico",
    "bitmaps/rtree4.ico", "bitmaps/yield.ico",   "bitmaps/smile1.ico",   "bitmaps/smile2.ico",
    "bitmaps/smile3.ico", "bitmaps/smile4.ico",  "bitmaps/smile5.ico",   "bitmaps/smile6.ico",
};
