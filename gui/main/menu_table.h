// The menu bar as data: the eleven top-level menus and their submenus, every item with its id,
// label, kind and status-bar help, in menu order. Display-free, so tests can walk it.
#pragma once

constexpr int TOP_MENUS = 11;          // top-level menus on the bar
constexpr int MENU_COUNT = 22;         // top-level menus and submenus
constexpr int MENU_SUBMENU_ID = 577;   // id of every submenu entry (no handler)
constexpr int MENU_INTERNAL_ID = 12;   // id of the "Internal Settings" submenu entry

enum MenuItemKind { ITEM_NORMAL, ITEM_CHECK, ITEM_RADIO, ITEM_SEPARATOR, ITEM_SUBMENU, ITEM_OWNER_DRAWN };

// Command ids that the dispatchers and the menu state name.
enum MenuId {
  ID_LEGEND = 11,
  ID_STOP = 17,
  ID_RESTORE_ORIGINAL = 23,
  ID_REMOVE_UNUSED_LINKS = 24,
  ID_FIND_ALL_ELIMINATIONS = 25,
  ID_EDIT_COVER_GROUP = 28,
  ID_EDIT_ALL_GROUPS = 29,
  ID_RETURN_TO_EDIT = 30,
  ID_CONVERT_TRUTHS = 33,
  ID_FIND_BASE_COVER = 34,
  ID_DRAW_CANDIDATES = 59,   // [C]
  ID_DRAW_TRUTHS = 60,       // [T]
  ID_DRAW_TRUTHS_AUTO = 61,  // [A]
  ID_FIND_COVER_GROUPS = 62,
  ID_BUTTON_C = 63,
  ID_BUTTON_T = 64,
  ID_BUTTON_A = 65,
  ID_BUTTON_APPLY = 66,
  ID_HIDE_LOGIC = 98,
  ID_VSET_TRUTHS_0 = 102,
  ID_TRANSPOSE = 101,
  ID_DEFAULT_STYLES = 125,
  ID_DEFAULT_SETTINGS = 126,
  ID_DEFAULT_VIEWS = 127,
  ID_HIDE_CANDIDATES = 136,
  ID_BUTTON_HIDE_SHOW = 137,
  ID_3D_NORMAL = 145,
  ID_BACK_WALL = 142,
  ID_IMAGE_BACKGROUND_0 = 160,
  ID_SHOW_ALL_ELIMINATES = 164,
  ID_REMOVE_ASSUMPTIONS = 180,
  ID_ASSUME_PICK = 181,
  ID_STORE_DIAGRAM = 186,
  ID_RETRIEVE_DIAGRAM = 187,
  ID_APPLY_VSET = 212,
  ID_APPLY_AURS = 216,
  ID_GOTO_URL = 226,
  ID_SET_BROWSER = 227,
  ID_BUTTON_NEW = 240,
  ID_UNDO = 241,
  ID_REDO = 242,
};

struct MenuItemSpec {
  MenuItemKind kind;
  int id;
  const char* label;
  const char* help;
  int submenu;   // index into MENU_TABLE for ITEM_SUBMENU, else -1
};

struct MenuSpec {
  const MenuItemSpec* items;
  int count;
};

// Menus 0-10 are the bar's in order; 11 and up are submenus, reached from their parent's entry.
extern const MenuSpec MENU_TABLE[MENU_COUNT];
// {long, short} title per top-level menu.
extern const char* const MENU_TITLES[TOP_MENUS][2];

// The item with that id (the first one for the shared submenu ids), or null.
const MenuItemSpec* find_menu_item(int id);
// Which handler an id reaches (menu items, and the toolbar buttons that arrive as menu events); HANDLER_NONE for submenu entries and unknown ids.
enum MenuHandler { HANDLER_NONE, HANDLER_COMMAND, HANDLER_SETTING, HANDLER_WINDOWS };
MenuHandler menu_handler_of(int id);
