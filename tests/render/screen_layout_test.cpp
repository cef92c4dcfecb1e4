// The screen layouts: geometry words by grid size, compact switch, 3D view and legend.
#include <gtest/gtest.h>

#include "files/settings.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"

namespace {

// The field order is a contract: layout_for and the table of expected values both fill this struct
// by position. A field added at the end but left out of a table row becomes zero there without an
// error.
struct Geometry {
  int unit, view_left, view_top, band_x, band_y, panel_x, legend_x, legend_y, label_x, label_y, width,
      height, combo_x, combo_width, widen, bar_right;
};

// Both geometry calls run while the flags and the 3D word are set, because the results depend on
// them. The 3D word goes back to 0 before returning, but the flags stay set, so the calling test
// has to clear them.
Geometry layout_for(u16 flags, int view3d) {
  g_options.main_flags = flags;
  g_view3d = view3d;
  update_display_mode();
  select_bar_geometry();
  g_view3d = 0;
  return {g_cell_unit, g_view_left, g_view_top, g_band_x,  g_band_y,      g_panel_x,      g_legend_x, g_legend_y,
          g_label_x,   g_label_y,   g_layout_width, g_layout_height, g_combo_x, g_combo_width, g_combo_widen, g_bar_right_x};
}

// Uses EXPECT, so one wrong layout reports each field that differs, with the case name to tell the
// rows apart.
void expect_geometry(const Geometry& got, const Geometry& want, const char* name) {
  EXPECT_EQ(got.unit, want.unit) << name;
  EXPECT_EQ(got.view_left, want.view_left) << name;
  EXPECT_EQ(got.view_top, want.view_top) << name;
  EXPECT_EQ(got.band_x, want.band_x) << name;
  EXPECT_EQ(got.band_y, want.band_y) << name;
  EXPECT_EQ(got.panel_x, want.panel_x) << name;
  EXPECT_EQ(got.legend_x, want.legend_x) << name;
  EXPECT_EQ(got.legend_y, want.legend_y) << name;
  EXPECT_EQ(got.label_x, want.label_x) << name;
  EXPECT_EQ(got.label_y, want.label_y) << name;
  EXPECT_EQ(got.width, want.width) << name;
  EXPECT_EQ(got.height, want.height) << name;
  EXPECT_EQ(got.combo_x, want.combo_x) << name;
  EXPECT_EQ(got.combo_width, want.combo_width) << name;
  EXPECT_EQ(got.widen, want.widen) << name;
  EXPECT_EQ(got.bar_right, want.bar_right) << name;
}

TEST(ScreenLayout, GeometryWordsFollowGridSizeCompactSwitchViewAndLegend) {
  // The size in a name is 36 times the unit (504 is 36 * 14), except in the compact 3D rows, where
  // the unit is smaller: "compact, 432" has 12 when flat and 11 in 3D. In each row combo_width and
  // widen add up to 345, as in 237 + 108.
  const struct {
    const char* name;
    u16 flags;
    int view3d;
    Geometry want;
  } cases[] = {
      {"full, 504", 0, 0, {14, 72, 112, 0, 40, 160, 920, 385, 289, 747, 920, 768, 413, 345, 0, 357}},
      {"full, 504, 3D", 0, 1, {14, 72, 112, 0, 40, 160, 920, 385, 289, 747, 920, 768, 413, 345, 0, 357}},
      {"full, 432", 0x2000, 0, {12, 54, 94, 54, 94, 160, 866, 380, 330, 720, 812, 660, 413, 237, 108, 249}},
      {"compact, 360", 0x0A00 | 0x2000, 0, {10, -2, 111, 70, 183, 0, 855, 342, 349, 658, 615, 492, 413, 50, 295, 57}},
      {"compact, 504, 3D", 0x0800, 1, {12, 70, 85, 70, 85, 0, 855, 280, 349, 735, 615, 680, 413, 50, 295, 57}},
      {"compact, 432, 3D", 0x0800 | 0x2000, 1, {11, 34, 86, 70, 122, 0, 855, 442, 349, 696, 615, 592, 413, 50, 295, 57}},
      {"compact, 432, flat", 0x0800 | 0x2000, 0, {12, 70, 122, 70, 122, 0, 855, 442, 349, 696, 615, 592, 413, 50, 295, 57}},
      {"legend, 396", 0x8000 | 0x0200, 0, {11, 66, 86, 102, 122, 160, 848, 361, 370, 690, 756, 596, 413, 181, 164, 193}},
      {"legend, 360", 0x8000 | 0x0200 | 0x2000, 0, {10, 58, 78, 130, 150, 160, 828, 350, 400, 660, 700, 540, 413, 125, 220, 137}},
      {"legend, 432", 0x8000 | 0x2000, 0, {12, 54, 94, 54, 94, 160, 866, 380, 330, 720, 812, 660, 413, 237, 108, 249}},
  };
  for (const auto& c : cases) expect_geometry(layout_for(c.flags, c.view3d), c.want, c.name);
  // Recomputes the display mode from cleared flags, so the last case's legend layout is not left
  // in the globals.
  g_options.main_flags = 0;
  update_display_mode();
}

TEST(ScreenLayout, IndexFromTheOptionBits) {
  // Three bits add up to the index: 0x2000 counts 1, 0x0200 counts 2 and 0x0800 counts 4, so
  // 0x2A00 gives 7. The last case checks that 0x8000 and 0x0040 add nothing.
  const struct {
    u16 flags;
    int index;
  } cases[] = {{0, 0}, {0x2000, 1}, {0x0200, 2}, {0x2200, 3}, {0x0800, 4}, {0x2A00, 7}, {0x8000 | 0x0040, 0}};
  for (const auto& c : cases) {
    g_options.main_flags = c.flags;
    EXPECT_EQ(grid_layout_index(), c.index) << std::hex << c.flags;
  }
  // Only the flags were changed here, with no display mode update, so clearing them is enough.
  g_options.main_flags = 0;
}

}  // namespace
