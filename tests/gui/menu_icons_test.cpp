// The pictures the program gives menu items are on the screen: a real right click on a given opens
// the cell menu, whose five "Mark Cell" rows each show their own colour bitmap and whose hatch
// submenu shows a swatch of each colour; a real click on the MORVA title opens the menu whose three
// window items show their icons; the solver window's " Favor " menu shows its table item's icon.
// Checked against the X server's pixels of the open menus; the pictures of the open menus are left
// in the build directory for a person to look at.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "gui/main/app.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/tools/solver_window.h"
#include "grid_events.h"
#include "menu_on_screen.h"
#include "platform/engine_lock.h"
#include "render/pixel_buffers.h"
#include "program_run.h"

namespace {

constexpr int PAINT_MS = 5000;       // an open menu is painted long before this
constexpr int ESCAPE_EVERY_MS = 300;
// The toolkit paints an open menu when the event loop is idle; a check polled back to back would
// keep it from ever being idle.
constexpr int CHECK_EVERY_MS = 100;
constexpr int SWATCH_PIXELS = 100;   // of a hatch swatch's colour in its row, at least

wxUIActionSimulator& input() {
  static wxUIActionSimulator simulator;   // one for the run: making one moves the keyboard focus
  return simulator;
}

void click_middle_of(const wxRect& r) {
  input().MouseMove(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
  input().MouseClick();
}

// The menu items the check looks at, found when the step runs (the popup's items exist only
// while it is open).
using Items = std::function<std::vector<wxMenuItem*>()>;

wxImage row_pixels(wxMenuItem* item) { return screen_pixels(menu_item_on_screen(item)); }

bool all_shown(const std::vector<wxMenuItem*>& items) {
  if (items.empty()) return false;
  for (wxMenuItem* item : items)
    if (!item || menu_item_on_screen(item).IsEmpty()) return false;
  return true;
}

// Waits until every item of the rows is on the screen and passes the check (a newly mapped menu
// is painted a moment later); fails with what the rows show when that never comes.
ScriptStep rows_show(const std::string& name, Items items, std::function<std::string(const std::vector<wxMenuItem*>&)> wrong) {
  auto since = std::make_shared<wxLongLong>(0);
  auto last = std::make_shared<wxLongLong>(0);
  return {name,
          [=] {
            if (wxGetLocalTimeMillis() - *last < CHECK_EVERY_MS) return false;
            *last = wxGetLocalTimeMillis();
            std::vector<wxMenuItem*> rows = items();
            if (!all_shown(rows)) return false;
            if (*since == 0) *since = *last;
            std::string fault = wrong(rows);
            if (fault.empty()) return true;
            if (wxGetLocalTimeMillis() - *since < scaled_ms(PAINT_MS)) return false;
            child_fail(name + ": " + fault);
            return true;
          },
          PAINT_MS * 3};
}

// The rectangle around the items (the open menu), saved as a picture. (The toolkit's screen
// device context leaves popup menus out.)
void save_menu_picture(const std::vector<wxMenuItem*>& items, const char* file) {
  wxRect all;
  for (wxMenuItem* item : items) all.Union(menu_item_on_screen(item));
  wxImage shot = screen_pixels(all.Inflate(4));
  if (shot.IsOk()) shot.SaveFile(MORVA_SHOT_DIR "/" + wxString(file), wxBITMAP_TYPE_PNG);
}

// Each row shows its own picture and none of the others'.
std::string rows_with_wrong_picture(const std::vector<wxMenuItem*>& rows, const std::vector<wxImage>& pictures) {
  std::string fault;
  for (size_t i = 0; i < rows.size(); i++) {
    wxImage row = row_pixels(rows[i]);
    for (size_t j = 0; j < pictures.size(); j++)
      if (shows_picture(row, pictures[j]) != (i == j))
        fault += wxString::Format(" row %zu %s picture %zu;", i, i == j ? "misses" : "shows", j).ToStdString();
  }
  return fault;
}

// Escape until the item is no longer on the screen (a submenu closes first, then its menu).
ScriptStep escape_until_closed(const std::string& name, std::function<bool()> open) {
  auto last = std::make_shared<wxLongLong>(0);
  return {name, [=] {
            if (!open()) return true;
            if (wxGetLocalTimeMillis() - *last >= ESCAPE_EVERY_MS) {
              *last = wxGetLocalTimeMillis();
              input().Char(WXK_ESCAPE);
            }
            return false;
          }};
}

wxMenuItem* context_item(int id) { return g_context_menu ? g_context_menu->FindItem(id) : nullptr; }

std::vector<wxMenuItem*> context_items(int first) {
  std::vector<wxMenuItem*> items;
  for (int i = 0; i < CM_HATCH_COLOURS; i++) items.push_back(context_item(first + i));
  return items;
}

std::vector<wxMenuItem*> rows_of(wxMenu* menu) {
  std::vector<wxMenuItem*> rows;
  for (wxMenuItem* item : menu->GetMenuItems()) rows.push_back(item);
  return rows;
}

wxMenuItem* labelled(wxMenu* menu, const char* label) {
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->GetItemLabelText() == label) return item;
  return nullptr;
}

// The colour bitmaps of the five cell colours, from the home directory's files.
std::vector<wxImage> cell_colour_pictures() {
  std::vector<wxImage> pictures;
  for (int i = 1; i <= CM_HATCH_COLOURS; i++) {
    wxImage picture(wxString::Format("bitmaps/color%d$.bmp", i), wxBITMAP_TYPE_BMP);
    CHILD_EXPECT(picture.IsOk());
    if (picture.IsOk()) picture.SetMaskColour(64, 128, 192);
    pictures.push_back(picture);
  }
  return pictures;
}

int s_given = -1;       // a given's candidate: a right click there opens the cell menu
wxPoint s_pointer;      // where the pointer was sent, in panel pixels

constexpr int WINDOW_ITEMS[3] = {68, 71, 165};
constexpr int WINDOW_ICONS[3] = {0, 3, 2};   // their pictures in g_menu_icons

std::vector<wxMenuItem*> window_items() {
  std::vector<wxMenuItem*> items;
  for (int id : WINDOW_ITEMS) items.push_back(g_main_frame->GetMenuBar()->FindItem(id));
  return items;
}

// A click on the title, in its menu bar, of the menu that holds item.
void click_title_of(wxMenuItem* item) {
  wxRect title = menu_title_on_screen(item->GetMenu());
  CHILD_EXPECT(!title.IsEmpty());
  click_middle_of(title);
}

}  // namespace

TEST(MenuIcons, CellMenuAndMenuBarItemsShowTheirPictures) {
  std::string home = make_fixture_home("menu_icons");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("the pointer on a given",
              [] {
                {
                  EngineLockGuard held;
                  for (int c = 0; c < NCANDS && s_given < 0; c++)
                    if (g_can_state[c] == CAN_TRUE) s_given = c;
                }
                CHILD_EXPECT(s_given >= 0);
                s_pointer = candidate_point(s_given < 0 ? 0 : s_given);
                g_main_frame->Raise();
                input().MouseMove(g_main_panel->ClientToScreen(s_pointer));
              }),
      {"the panel has the pointer; the worker waits",
       [] { return g_mouse_x == s_pointer.x && g_mouse_y == s_pointer.y && engine_work() <= WORK_STEP; }, 5000},
      do_step("a right click", [] { input().MouseClick(wxMOUSE_BTN_RIGHT); }),
      rows_show("each \"Mark Cell\" row shows its colour", [] { return context_items(CM_MARK_CELL); },
                [](const std::vector<wxMenuItem*>& rows) {
                  static const std::vector<wxImage> pictures = cell_colour_pictures();
                  return rows_with_wrong_picture(rows, pictures);
                }),
      do_step("a picture of the cell menu",
              [] {
                CHILD_EXPECT(g_context_menu->GetTitle().StartsWith("Cell r"));
                save_menu_picture(rows_of(g_context_menu), "cell_menu.png");
                wxMenuItem* hatch = labelled(g_context_menu, "Mark Hatch");
                CHILD_EXPECT(hatch != nullptr);
                if (hatch) input().MouseMove(menu_item_on_screen(hatch).GetPosition() + wxPoint(20, 4));
              }),
      // The swatch of colour i shows the light form of the colour that marks the houses, a
      // renderer colour 0xRRGGBB.
      rows_show("the pointer on \"Mark Hatch\" opens the swatches, each of its own light colour",
                [] { return context_items(CM_HATCH); },
                [](const std::vector<wxMenuItem*>& rows) {
                  std::string fault;
                  for (size_t i = 0; i < rows.size(); i++) {
                    wxColour patch = patch_colour(row_pixels(rows[i]), SWATCH_PIXELS);
                    int rgb = g_light_colours[i + 1];
                    wxColour light(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
                    if (!patch.IsOk())
                      fault += wxString::Format(" row %zu shows no swatch;", i).ToStdString();
                    else if (patch != light)
                      fault += wxString::Format(" row %zu shows %s, not %s;", i, patch.GetAsString(wxC2S_HTML_SYNTAX),
                                                light.GetAsString(wxC2S_HTML_SYNTAX)).ToStdString();
                  }
                  return fault;
                }),
      do_step("a picture of the swatches",
              [] { save_menu_picture(rows_of(context_item(CM_HATCH)->GetMenu()), "hatch_menu.png"); }),
      escape_until_closed("Escape closes the cell menu", [] { return g_context_menu != nullptr; }),
      do_step("a click on the MORVA title", [] { click_title_of(window_items()[0]); }),
      rows_show("each window item shows its icon", window_items,
                [](const std::vector<wxMenuItem*>& rows) {
                  std::vector<wxImage> icons;
                  for (int icon : WINDOW_ICONS) {
                    CHILD_EXPECT(g_menu_icons[icon].IsOk());
                    icons.push_back(g_menu_icons[icon].ConvertToImage());
                  }
                  return rows_with_wrong_picture(rows, icons);
                }),
      do_step("a picture of the MORVA menu",
              [] { save_menu_picture(rows_of(window_items()[0]->GetMenu()), "morva_menu.png"); }),
      escape_until_closed("Escape closes the MORVA menu", [] { return !menu_item_on_screen(window_items()[0]).IsEmpty(); }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(MenuIcons, SolverWindowFavorMenuShowsTheTableItemsIcon) {
  std::string home = make_fixture_home("menu_icons_solver");
  static auto table_item = [] { return std::vector<wxMenuItem*>{g_solver_window->m_menus->FindItem(ID_MENU_TREE_PANEL)}; };
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("open the solver window",
              [] {
                input();
                open_solver_window(g_main_frame);
              }),
      held_for("the solver window is shown", [] { return g_solver_window && g_solver_window->IsShown(); }, 300),
      do_step("a click on the first engine, whose settings the menu holds",
              [] {
                wxRect engine = g_solver_window->m_engine[0]->GetScreenRect();
                click_middle_of(wxRect(engine.x, engine.y, 12, engine.height));   // its round button
              }),
      {"the menu is enabled", [] { return g_solver_window->m_menus->IsEnabledTop(1); }, 5000},
      do_step("a click on the \" Favor \" title", [] { click_title_of(table_item()[0]); }),
      rows_show("the table item shows its icon", table_item,
                [](const std::vector<wxMenuItem*>& rows) {
                  return rows_with_wrong_picture(rows, {load_icon_16("bitmaps/table.ico").ConvertToImage()});
                }),
      do_step("a picture of the menu", [] { save_menu_picture(rows_of(table_item()[0]->GetMenu()), "favor_menu.png"); }),
      // (Escape, or a click beside it, leaves this menu open under the test's X server.)
      escape_until_closed("Escape closes the menu", [] { return !menu_item_on_screen(table_item()[0]).IsEmpty(); }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
