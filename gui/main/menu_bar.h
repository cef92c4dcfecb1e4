// The main frame's menu bar: built from the menu table, titled in a long or a short form, and
// the routines that enable groups of its items.
#pragma once
#include <wx/menu.h>

extern wxMenuBar* g_menu_bar;

// Builds every menu in table order and attaches the bar to the main frame (with rebuild non-zero
// the frame's bar is replaced); the titles follow the compact-layout bit. No frame: nothing.
void build_menu_bar(int rebuild);
// Builds a bar from the table without attaching it.
wxMenuBar* create_menu_bar();
// Runs the enabled item whose accelerator is the key with its modifiers, as the toolkit does for
// an accelerator, and returns true; false when no item of the bar (or no bar) takes the key.
// The frame calls it before any control sees the key, so that a focused text control does not
// keep Ctrl-A or Ctrl-C for itself.
bool run_menu_accelerator(wxMenuBar* bar, int key_code, bool ctrl, bool alt, bool shift);
// True while the menu event being handled was sent by run_menu_accelerator: its modifier keys
// are the accelerator's own, not ones held with the command.
bool menu_event_from_accelerator();
// Relabels the eleven top-level menus not titled so yet, short titles when short_titles is
// non-zero.
void set_menu_bar_titles(int short_titles);

// Item groups; ids without an item are skipped.
void enable_puzzle_resave_items(int on);      // 223, 224, 225
void enable_puzzle_save_items(int on);        // 222, 217, 220, 219, 218
void enable_cover_edit_items(int on);         // 29, 28, 30
void enable_cat_mode_items(int on);           // 59, 61, 60 and the [C], [A], [T] buttons
void enable_remove_assumptions_item(int value);   // 180 enabled only for value 1
// (enable_top_menus and enable_puzzle_edit_items are window operations of the engine.)
