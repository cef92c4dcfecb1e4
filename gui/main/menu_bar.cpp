/*
 * Turns the menu table into the frame's menu bar and later changes its titles and enabled items.
 * Building recurses through the table by menu index, attaches the finished bar and only then picks
 * long or short titles. A key press is matched against the accelerators of the items themselves,
 * and a shared flag marks the event sent for it while its handler runs. Title changes and top-menu
 * enables look up the frame's current bar each time and do nothing without one.
 */
#include "gui/main/menu_bar.h"

#include <initializer_list>
#include <memory>

#include "engine/window_ops.h"
#include "files/settings.h"
#include "gui/main/app.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_item_images.h"
#include "gui/main/menu_table.h"
#include "gui/main/toolbar.h"

wxMenuBar* g_menu_bar;

constexpr u16 LAYOUT_COMPACT_BIT = 0x0800;   // options flag: the compact layout

// Icon of each owner-drawn item in g_menu_icons. GTK draws no background of an item's own, so
// these items show their icon and label on the menu's usual background.
static int owner_drawn_icon(int id) {
  switch (id) {
    case 68: return 0;
    case 71: return 3;
    case 165: return 2;
    default: return -1;
  }
}

// A submenu item names another table entry by index and is built by recursion, so the table must
// not lead a menu back to itself.
static wxMenu* create_menu(int index) {
  const MenuSpec& spec = MENU_TABLE[index];
  auto* menu = new wxMenu;
  for (int i = 0; i < spec.count; i++) {
    const MenuItemSpec& item = spec.items[i];
    switch (item.kind) {
      case ITEM_SEPARATOR: menu->AppendSeparator(); break;
      case ITEM_SUBMENU: menu->Append(item.id, item.label, create_menu(item.submenu), item.help); break;
      case ITEM_CHECK: menu->AppendCheckItem(item.id, item.label, item.help); break;
      case ITEM_RADIO: menu->AppendRadioItem(item.id, item.label, item.help); break;
      case ITEM_NORMAL: menu->Append(item.id, item.label, item.help); break;
      case ITEM_OWNER_DRAWN: {
        auto* entry = new wxMenuItem(menu, item.id, item.label, item.help);
        int icon = owner_drawn_icon(item.id);
        // The bitmap goes in before the append, which makes the toolkit widget; always_show_bitmap
        // needs that widget and so comes after it.
        if (icon >= 0 && g_menu_icons[icon].IsOk()) entry->SetBitmap(g_menu_icons[icon]);
        menu->Append(entry);
        always_show_bitmap(entry);
        break;
      }
    }
  }
  return menu;
}

// The first TOP_MENUS table entries are the bar's own menus, in order, here with their long
// titles.
wxMenuBar* create_menu_bar() {
  auto* bar = new wxMenuBar;
  for (int i = 0; i < TOP_MENUS; i++) bar->Append(create_menu(i), MENU_TITLES[i][0]);
  return bar;
}

void build_menu_bar(int rebuild) {
  if (!g_main_frame) return;
  wxMenuBar* old = g_main_frame->GetMenuBar();
  if (rebuild && old) {
    // The frame must let go of the bar before it is deleted, or it would keep a dangling pointer;
    // once detached, the bar belongs to this routine.
    g_main_frame->SetMenuBar(nullptr);
    delete old;
  }
  g_menu_bar = create_menu_bar();
  g_main_frame->SetMenuBar(g_menu_bar);
  set_menu_bar_titles((g_options.main_flags & LAYOUT_COMPACT_BIT) != 0);
}

// Searches depth first, so the first match in menu order wins. The modifiers must match exactly:
// Ctrl+Shift+A does not find an item with Ctrl+A.
static wxMenuItem* item_with_accelerator(wxMenu* menu, int flags, int key_code) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSubMenu()) {
      if (wxMenuItem* found = item_with_accelerator(item->GetSubMenu(), flags, key_code)) return found;
      continue;
    }
    // GetAccel hands over a new object, or null for an item without an accelerator; the unique_ptr
    // frees it.
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (accel && accel->GetFlags() == flags && accel->GetKeyCode() == key_code) return item;
  }
  return nullptr;
}

static bool s_sending_accelerator;   // while run_menu_accelerator sends its item's event

bool menu_event_from_accelerator() { return s_sending_accelerator; }

bool run_menu_accelerator(wxMenuBar* bar, int key_code, bool ctrl, bool alt, bool shift) {
  if (!bar) return false;
  int flags = (ctrl ? wxACCEL_CTRL : 0) | (alt ? wxACCEL_ALT : 0) | (shift ? wxACCEL_SHIFT : 0);
  // Accelerator entries hold letters in upper case, so 'a' (97) is looked up as 'A' (65).
  if (key_code >= 'a' && key_code <= 'z') key_code += 'A' - 'a';
  for (size_t i = 0; i < bar->GetMenuCount(); i++) {
    wxMenuItem* item = item_with_accelerator(bar->GetMenu(i), flags, key_code);
    if (!item) continue;
    // A disabled item or top menu sends nothing, yet the key still counts as taken and goes no
    // further.
    if (item->IsEnabled() && bar->IsEnabledTop(i)) {
      // The old value is put back, not false, so that a nested call made by a handler leaves the
      // flag set for the outer one.
      bool before = s_sending_accelerator;
      s_sending_accelerator = true;
      // A checkable item's event carries the state it would change to; -1 stands for an item
      // without a mark.
      item->GetMenu()->SendEvent(item->GetId(), item->IsCheckable() ? !item->IsChecked() : -1);
      s_sending_accelerator = before;
    }
    return true;
  }
  return false;
}

void set_menu_bar_titles(int short_titles) {
  wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
  if (!bar) return;
  bool relabelled = false;
  for (int j = 0; j < TOP_MENUS && j < (int)bar->GetMenuCount(); j++) {
    const char* title = MENU_TITLES[j][short_titles ? 1 : 0];
    // Titles that already fit are skipped, so a repeated call causes no redraw.
    if (bar->GetMenuLabel(j) == title) continue;
    bar->SetMenuLabel(j, title);
    relabelled = true;
  }
  if (relabelled) bar->Refresh();
}

static void enable_items(std::initializer_list<int> ids, bool on) {
  for (int id : ids) set_menu_item_enabled(id, on);
}

void enable_puzzle_resave_items(int on) { enable_items({223, 224, 225}, on != 0); }
void enable_puzzle_save_items(int on) { enable_items({222, 217, 220, 219, 218}, on != 0); }
void enable_cover_edit_items(int on) { enable_items({29, 28, 30}, on != 0); }
// Unlike the groups above, any value other than 1 disables the item, including other non-zero
// ones.
void enable_remove_assumptions_item(int value) { set_menu_item_enabled(ID_REMOVE_ASSUMPTIONS, value == 1); }

void enable_cat_mode_items(int on) {
  static const int pairs[3][2] = {{ID_DRAW_CANDIDATES, ID_BUTTON_C}, {ID_DRAW_TRUTHS_AUTO, ID_BUTTON_A},
                                  {ID_DRAW_TRUTHS, ID_BUTTON_T}};
  for (const auto& pair : pairs) {
    set_menu_item_enabled(pair[0], on != 0);
    set_toolbar_button_enabled(pair[1], on != 0);
  }
}

// The worker asks for these and waits until they are done.
void enable_top_menus(int mask, int bits) {
  run_on_gui_and_wait([mask, bits] {
    wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
    if (!bar) return;
    // Bits outside mask leave their menu alone: mask 6 with bits 2 enables menu 1, disables menu 2
    // and touches no other.
    for (int i = 0; i < TOP_MENUS && i < (int)bar->GetMenuCount(); i++)
      if (mask & (1 << i)) bar->EnableTop(i, (bits & (1 << i)) != 0);
  });
}

// The two groups are opposites: 52 and 53 work outside editing, 54 to 56 during it.
void enable_puzzle_edit_items(int editing) {
  run_on_gui_and_wait([editing] {
    enable_items({52, 53}, editing == 0);
    enable_items({54, 55, 56}, editing != 0);
  });
}
