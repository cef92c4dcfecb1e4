// Puzzle files and directories for the explorer's GUI tests, written in the parent before the
// program starts, and the real mouse input that drives the explorer's trees, lists and buttons.
#pragma once
#include <string>

class wxTreeCtrl;
class wxTreeItemId;
class wxListBox;
class wxPoint;
class wxRect;
class wxWindow;

// A puzzle file of n entries through the program's own encoders. Entry k is titled "Entry k+1"
// and carries k in its grid: the digits of k in base 9 (each plus 1) placed in the cells of
// fixture_cell(0..3), every other candidate open.
void write_numbered_puzzle_file(const std::string& path, int n);
int fixture_cell(int place);
// The digit (1-9) entry k places in fixture_cell(place).
int fixture_digit(int k, int place);

// The tree of a test home's "puzzle" directory:
//   Sub dir/            deeper/inner.sud (2 entries), "Grüße und Tränen.sud" (3 entries)
//   a.sud.bak (1)  big.sud (2000)  damaged.sud (a header that claims more than the file holds)
//   notes.txt (not a puzzle file)
void write_explorer_fixture(const std::string& home);

// Opens the explorer's window for the main window's command id (165 the explorer, 71 the library
// viewer) with the worker kept from drawing: the opener is refused when a picture outlasts a
// window event's patience, as it can on a busy machine.
void open_explorer_kept_from_drawing(int id);

// Real input at a window's point (client coordinates), through the toolkit's input simulator.
void click_at(wxWindow* window, int x, int y);
// A point of a tree item's label inside the tree's client area; false when the item is not shown.
bool tree_item_point(wxTreeCtrl* tree, const wxTreeItemId& item, wxPoint* at);
// A click on a tree item's label (the explorer raised first); false when the item is not shown.
bool click_tree_item(wxTreeCtrl* tree, const wxTreeItemId& item);
// The pixel rows (client coordinates, the list's width) of line where the list shows it whole,
// as the toolkit hit-tests them; when it is not shown whole, scrolls it to the second visible
// line and returns false (poll again once the list has drawn).
bool list_line_rows(wxListBox* list, int line, wxRect* rows);
// Clicks line where the list shows it (twice: then the list's double-click event); when it is not shown, scrolls it
// to the top and returns false (poll again once the list has drawn).
bool click_list_line(wxListBox* list, int line, bool twice);
// A real double click on line where the list shows it; when it is not shown, scrolls it to the
// top and returns false (poll again once the list has drawn).
bool double_click_list_line(wxListBox* list, int line);
