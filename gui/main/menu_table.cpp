// The menu bar's items. Labels and help texts are shown as written here, typing slips included,
// because users and the help pages refer to them that way.
#include "gui/main/menu_table.h"

// clang-format off
// 0: Puzzle
static const MenuItemSpec MENU_0[] = {
    {ITEM_SUBMENU, 577, "Save Images", ".", 11},
    {ITEM_SUBMENU, 577, "Save Logic as Pattern", ".", 13},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 186, "Store Logic Diagram", "Store the current truth/link interconnect diagram. The puzzle must be saved to save the diagram to the file.", -1},
    {ITEM_NORMAL, 187, "Retrieve Logic Diagram", "Retrieve the current  truth/link interconnect diagram from file, if present.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 188, "Load Puzzle\tCtrl-O", "Load the puzzle shown in the puzzle list, with settings.", -1},
    {ITEM_NORMAL, 222, "Delete Puzzle from File\tAlt-D", "Delete puzzle shown in the puzzle list from the puzzle file.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 217, "Save Puzzle to Selected", "Save current puzzle and overwrite the puzzle shown in the puzzle list.", -1},
    {ITEM_NORMAL, 220, "Save Before Selected", "Save current puzzle, inserting before the puzzle shown in the puzzle list.", -1},
    {ITEM_NORMAL, 219, "Save After Selected", "Save current puzzle, inserting after the puzzle shown in the puzzle list.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 223, "Resave This Puzzle\tCtrl-S", "Resave the current puzzle and settings.", -1},
    {ITEM_NORMAL, 218, "Save as New Puzzle\tCtrl-A", "Save current puzzle at the end of the puzzle list.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 224, "Resave and Edit Notes", "Resave the current puzzle and settings, edit notes in popup.", -1},
    {ITEM_NORMAL, 225, "Resave and Edit URL\tCtrl-U", "Resave the current puzzle and settings, add or edit the puzzle's URL.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 226, "Goto UR\tCtrl-G", "Go to the URL saved in this puzzle.", -1},
    {ITEM_NORMAL, 227, "Set Browser", "Set a path to your current browser location (the exe file).", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 5006, "Exit\tAlt-X", "Exit the program.", -1},
};
// 1: Copy/Paste
static const MenuItemSpec MENU_1[] = {
    {ITEM_NORMAL, 148, "Paste Grid + Puzzle \tCtrl-V", "Paste a puzzle or a pencilmark grid from the clipboard, overwrites current puzzle.", -1},
    {ITEM_SUBMENU, 577, "Paste Logic Input", ".", 14},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 157, "Copy Puzzle to Clipboard", "Copy current puzzle as an 81 digit string to the clipboard.", -1},
    {ITEM_NORMAL, 158, "Copy Pencil Mark (PM) Grid", "Copy current puzzle as a pencil mark (PM) grid with candidates to the clipboard.", -1},
    {ITEM_NORMAL, 159, "Copy PM Grid and Puzzle \tCtrl-C", "Copy current puzzle as an 81 digit string AND a pencil mark grid to the clipboard.", -1},
    {ITEM_SUBMENU, 577, "Copy Other Puzzle Information", ".", 15},
};
// 2: Edit
static const MenuItemSpec MENU_2[] = {
    {ITEM_NORMAL, 52, "Quick Edit Current Puzzle", "Edit candidates/givens in the Candidate/Given Editor. Left Click candidates, Right Click Givens.", -1},
    {ITEM_NORMAL, 53, "Clear and Edit New Puzzle", "Clear puzzle and edit candidates/givens in the Candidate/Given Editor.", -1},
    {ITEM_NORMAL, 54, "Save and Exit (Enter)", "Save the Candidate Editor work and return.", -1},
    {ITEM_NORMAL, 56, "Add Candidates, Exit (Shift_Enter)", "Fill the work in the Candidate Editor with extra candidates, save, and exit", -1},
    {ITEM_NORMAL, 55, "Abort and Exit (Escape)", "Abort the Candidate Editor and return.", -1},
};
// 3: Assume
static const MenuItemSpec MENU_3[] = {
    {ITEM_NORMAL, 182, "Assume True Candidate(s)", "Assume that selected candidates are always true.", -1},
    {ITEM_NORMAL, 183, "Assume False Candidate(s)", "Assume that selected candidates are always false.", -1},
    {ITEM_NORMAL, 184, "Don't Assume Candidate(s)", "Remove Assumptions from selected candidates.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 181, "Manually Toggle Assumes F/T/0", "Use the cursor to manually toggle assumes from off --> false --> true --> off. [Escape] to exit mode.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 180, "Remove All Assumptions", "Remove all current assumptions.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 212, "Apply Virtual Set to Logic", "The virtual set is applied to the logic with the user selected number of truths.", -1},
    {ITEM_SUBMENU, 577, "Number of Truths in VS", "Sets the number of truths int the virtual set to be applied to logic.", 16},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 216, "Apply AURs", "Apply all valid user entered AURs to the current logic.", -1},
};
// 4: LogicView
static const MenuItemSpec MENU_4[] = {
    {ITEM_CHECK, 136, "Hide Candidates", "Hide all candidates. Useful with filter functions.", -1},
    {ITEM_CHECK, 98, "Hide Logic", "Hide all logic tracks.", -1},
    {ITEM_CHECK, 84, "Show Elimination Zones", "Show potential elimination zones for the current logic. Zones are yellowish  candidates or cubes in 3D.", -1},
    {ITEM_CHECK, 100, "Show Truth Zones (strong links)", "Show houses for truths in the current logic.", -1},
    {ITEM_CHECK, 99, "Show Link Zones (weak links)", "Show houses for links in the current logic.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 206, "Highlight ALS and AHS", "Highlight ALS and AHS when found in logic with eliminations.", -1},
    {ITEM_CHECK, 139, "Hide Diagram Eliminations", "Do not include eliminations in the truth/tink interconnect diagrams.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 82, "Show Possible Fins", "Highlight candidates in single digit patterns that might qualify as (fish) fins.", -1},
    {ITEM_CHECK, 39, "Show Rank-0 Links as Black", "Highlight rank 0 links in black/dark gray.", -1},
    {ITEM_CHECK, 40, "Show AURs as Black Cand.", "Show AURs as black candidates.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 32, "Show Links to Eliminatees", "Link removable candidates (eliminations) to their removing cover sets.", -1},
    {ITEM_CHECK, 45, "Show Candidate Permutations", "Show the true candidates and individual candidate permutations. Use up/down arrow keys to select permutations.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 127, "Default (nice) Views", "Set LogicView Settings to their default nice values, no effect on logic", -1},
};
// 5: LogicTools
static const MenuItemSpec MENU_5[] = {
    {ITEM_SUBMENU, 12, "Internal Settings", "A place where strange things can happen.", 17},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 25, "*Find All Eliminations", "Find all eliminations that can be caused by the current group of truths. This funtion may add aditional links to the logic.", -1},
    {ITEM_NORMAL, 62, "*Find Cover Groups", "Find individual base/cover groups for this logic, if possible. If found, the program enters a view base/cover set mode.", -1},
    {ITEM_NORMAL, 28, "*Edit This Cover Group [Enter]", "Return this cover group to the edit buffer for editing.", -1},
    {ITEM_NORMAL, 29, "*Edit All Groups [Shift_Enter]", "Edit with this base/cover set group.", -1},
    {ITEM_NORMAL, 30, "*Return to Edit [Escape]", "Return to Edit previous logic.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 33, "*Convert Truths to Links", "Convert truths to links if the truths are not required for the current eliminations or assignments. Eliminations are required to apply this funtion.", -1},
    {ITEM_NORMAL, 24, "*Remove Unused Links", "Remove unused links, i.e., links that are not required for the current eliminations or assignments. Eliminations are required to apply this funtion.", -1},
    {ITEM_NORMAL, 34, "*Find Base/Cover Sets ", "Try to find a new set of base and cover sets.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 96, "Ignore Singles in Patterns", "A hint to the logic engine that the current logic is a pattern, prevents some functions from assuming unused houses contain singles.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 17, "*Stop", "Stop the search thread from what ever it is doing.", -1},
};
// 6: MORVA
static const MenuItemSpec MENU_6[] = {
    {ITEM_OWNER_DRAWN, 68, "Morva Solver", "hello", -1},
    {ITEM_OWNER_DRAWN, 71, "Morva Library Viewer", "hello", -1},
    {ITEM_OWNER_DRAWN, 165, "Puzzle File Explorer", "hello", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_RADIO, 59, "[C] Draw Logic as Candidates", "Enter logic as individual candidates. Truths and Links are automatically placed. If eliminations are found, un-needed links are removed.", -1},
    {ITEM_RADIO, 61, "[A] Draw Logic as Truths, Auto", "Enter logic as truths.  Linking is done automatically. If eliminations are found, un-needed links are removed..", -1},
    {ITEM_RADIO, 60, "[T] Draw Logic as Truths, ", "Manually place and edit both truths and links. The results are automatically analyzed.", -1},
};
// 7: Execute
static const MenuItemSpec MENU_7[] = {
    {ITEM_NORMAL, 85, "Solve All Singles Once \tF12", "One time solve the grid for naked/hidden singles.", -1},
    {ITEM_NORMAL, 23, "Restore Original Puzzle \tF4", "Restore to the originally pasted/created puzzle.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 234, "Clear Cell Highlights \tCtrl-Q", "Clear all cell highlighting.", -1},
    {ITEM_NORMAL, 238, "Clear Candidate Marks \tCtrl-M", "Clear all candidate marks.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 235, "Clear All User Marks", "Clear all user marks from the grid", -1},
    {ITEM_NORMAL, 237, "Clear Blue User Marks", "Clear blue user marks from the grid", -1},
    {ITEM_NORMAL, 236, "Clear Red User Marks", "Clear red user marks from the grid", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 241, "Undo Last Change \tCtrl-Z", "Undo the last elimination or assignment.", -1},
    {ITEM_NORMAL, 242, "Redo Last Change \tShift-Ctrl-Z", "Redo the last elimination or assignment.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 101, "Transpose Grid", "Symetrically transpose the grid.", -1},
};
// 8: Settings
static const MenuItemSpec MENU_8[] = {
    {ITEM_SUBMENU, 577, "Puzzle Maker", "Settings that control the puzzle maker.", 18},
    {ITEM_SUBMENU, 577, "Grid Size", "Set the size of the screen grid and image output in pixels.", 19},
    {ITEM_SUBMENU, 577, "Preferences", "Set the size of the screen grid and image output in pixels.", 20},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 88, "Don't Assign Solved Singles", "Leave an isolated (solved) candidate as a candidate, don't assign.", -1},
    {ITEM_CHECK, 87, "Always Solve Singles", "Always solve the grid for naked/hidden singles. This is reset off when loading a new puzzle.", -1},
    {ITEM_CHECK, 233, "Warn On Errors", "Warn about errors setting a value or removing candidates.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 239, "Show Puzzle Solution", "Show the current puzzle's solution in the right hand mini-grid.", -1},
    {ITEM_CHECK, 201, "Show Row/Column Axis", "Show coordinate labels for the rows and columns.", -1},
    {ITEM_CHECK, 11, "Show Image Symbols Legend", "Show righthand candidate legend, explains candidate color meanings.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 191, "Run the Visualizer", "Show graphical solution steps for some long analysis, puzzle generation etc. ", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 126, "Default (nice) Settings", "Set this menu to default nice settings", -1},
};
// 9: Style
static const MenuItemSpec MENU_9[] = {
    {ITEM_SUBMENU, 577, "Styles for 3D", "Style Settings for 3D mode.", 21},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 134, "Hide Assigned Values ", "Hide all assigned values.", -1},
    {ITEM_CHECK, 135, "Lite Assigned Values ", "Light colors for all assigned values.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 164, "Show All Eliminates", "Show eliminations for all logic paths in the edit buffer.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 197, "Show Cell Tiles", "Use high relief cells when in 2D mode.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 125, "Default (nice) Styles", "Clear all of the aobe settings, no effect on logic.", -1},
};
// 10: Help
static const MenuItemSpec MENU_10[] = {
    {ITEM_NORMAL, 3, "Context Help", "Context help for the toolbar items.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 5, "Getting Started", "HTML pages giving an overview of where to start with Morva.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 4, "Contents", "A list of all HTML Help Pages.", -1},
    {ITEM_NORMAL, 6, "Help on Morva", "HTML Pages that explain Morva Functions, menu by menu HTML help pages.", -1},
    {ITEM_NORMAL, 9, "Help on Sudoku", "A few pages to learn the basics of Sudoku (not a substitute for a good website).", -1},
    {ITEM_NORMAL, 7, "Tutorials", "A list of current tutorials.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 204, "About Morva", "Creation and version information for Morva.", -1},
};
// 11: Save Images
static const MenuItemSpec MENU_11[] = {
    {ITEM_NORMAL, 171, "Save Grid Image", "Save a .png image of the grid to a selected file, no raised border.", -1},
    {ITEM_NORMAL, 168, "Save Grid Image + Border", "Save a .png image of the grid to a selected file, with a raised border.", -1},
    {ITEM_NORMAL, 169, "Select Region and Save (3D)", "Save a .png image of a user selected region to a file, useful for 3D images.", -1},
    {ITEM_NORMAL, 170, "Save Image From Last Region", "Save a .png image of the last user selected region to a file, useful for 3D images.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 97, "Save Thumbnail Files", "Save a thumbnail file with the image.", -1},
    {ITEM_CHECK, 167, "Equal Thumb Size", "Make all thumbs the same size.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_SUBMENU, 577, "Image Background Color", "Set the background color for the saved image.", 12},
    {ITEM_NORMAL, 199, "Set Image Directory", "Choose a local directory for saving images.", -1},
    {ITEM_NORMAL, 200, "Set Image File Index", "Set the starting index number for saved image filenames, increments for each save.", -1},
};
// 12: Image Background Color
static const MenuItemSpec MENU_12[] = {
    {ITEM_RADIO, 160, "Light Cream", "Use a light cream background color for images.", -1},
    {ITEM_RADIO, 161, "Bright White", "Use a white background common to many forums.", -1},
    {ITEM_RADIO, 162, "Forum Light Gray", "Use a light gray background common to many forums.", -1},
    {ITEM_RADIO, 163, "Forum Dark Gray", "Use a dark gray background common to many forums.", -1},
};
// 13: Save Logic as Pattern
static const MenuItemSpec MENU_13[] = {
    {ITEM_NORMAL, 192, "Save Logic as Pattern", "Save the current logic and eliminations as a pattern, but without other grid candidates.", -1},
    {ITEM_NORMAL, 193, "Save Pattern, No Eliminations", "Save the current logic as a pattern, but without other grid candidates or eliminations.", -1},
};
// 14: Paste Logic Input
static const MenuItemSpec MENU_14[] = {
    {ITEM_NORMAL, 149, "Truth/Link Solution", "Paste an ASCII truth/link set list, using uddpercase RCNB for truths and lowercase rcnb for links.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 150, "Ribbon/Perm Notation", "Paste a truth chain in ribbon/permutation notation.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 151, "Nrczt Type Notation", "Paste simple form nrczt type notation.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 152, "Paste Eureka Notation, Cleanup", "Attempt to paste a chain in Eureka Notation, let Morva clean up.", -1},
    {ITEM_NORMAL, 153, "Paste Eureka Notation, As Is", "Attempt to paste a chain in Eureka Notation, don't let Morva clean up.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 154, "Add Eureka Notation, Cleanup", "Attempt to paste a chain in Eureka Notation, let Morva clean up.", -1},
    {ITEM_NORMAL, 155, "Add Eureka Notation, As Is", "Attempt to paste a chain in Eureka Notation, don't let Morva clean up.", -1},
};
// 15: Copy Other Puzzle Information
static const MenuItemSpec MENU_15[] = {
    {ITEM_NORMAL, 89, "Truth/Link Solution", "Save an ASCII truth/link set list, using RCNB (truths) or rcnb (links) notation.", -1},
    {ITEM_NORMAL, 90, "Truth/Link Solution, long", "Save an ASCII truth/link set list, including detailed elimination information.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 95, "Logic Diagram, Symbols", "Copy the current truth/link logic diagram to the clipboard, candidates are symbols.", -1},
    {ITEM_NORMAL, 94, "Logic Diagram, rcn=123", "Copy the current truth/link logic diagram the clipboard, using RCN format.", -1},
    {ITEM_NORMAL, 93, "Logic Diagram, nrc=3r1c2", "Copy the current truth/link logic diagram the clipboard, using <3r1c2> format.", -1},
};
// 16: Number of Truths in VS
static const MenuItemSpec MENU_16[] = {
    {ITEM_RADIO, 102, "Apply No Truths", "The virtual set has no truths, same as not applied.", -1},
    {ITEM_RADIO, 103, "Apply 1 Truth", "The virtual set applies 1 truth to the logic where connected.", -1},
    {ITEM_RADIO, 104, "Apply 2 Truths", "The virtual set applies 2 truths to the logic where connected.", -1},
    {ITEM_RADIO, 105, "Apply 3 Truths", "The virtual set applies 3 truths to the logic where connected.", -1},
    {ITEM_RADIO, 106, "Apply 4 Truths", "The virtual set applies 4 truths to the logic where connected.", -1},
};
// 17: Internal Settings
static const MenuItemSpec MENU_17[] = {
    {ITEM_CHECK, 210, "Report More Detail", "Provide more output in various places.", -1},
    {ITEM_CHECK, 214, "Show Logic Classes", "Show the logic class tree when assigning names to logic.", -1},
    {ITEM_CHECK, 211, "Log Saved Paths", "Log saved paths in the log window.", -1},
};
// 18: Puzzle Maker
static const MenuItemSpec MENU_18[] = {
    {ITEM_RADIO, 107, "Level 0 - Very Easy", "Make a puzzle that can be solved with singles only.", -1},
    {ITEM_RADIO, 108, "Level 1 - Easy", "Make a puzzle that can be solved a mazimum of 1 Truth.", -1},
    {ITEM_RADIO, 109, "Level 2 - Medium", "Make a puzzle that can be solved a mazimum of 2 Truths.", -1},
    {ITEM_RADIO, 110, "Level 3 - Hard", "Make a puzzle that can be solved a mazimum of 3 Truths.", -1},
    {ITEM_RADIO, 111, "Level 4 - Very Hard", "Make a puzzle that can be solved a mazimum of 4 Truths.", -1},
    {ITEM_RADIO, 112, "Level 5-6 - Extreme", "Make a puzzle that can be solved a mazimum of 5 Truths.", -1},
    {ITEM_RADIO, 113, "Level 7-8 - Beyond Extreme", "Make a puzzle that can be solved a mazimum of 5-7 Truths.", -1},
    {ITEM_RADIO, 114, "Level 9+ -  Armageddon", "Make a puzzle that can be solved a mazimum of 7-9 Truths.", -1},
    {ITEM_RADIO, 115, "Make Harder and Harder", "Continue to evolve the puzzle to become harder, rarely goes beyond 11.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 116, "Make Symetrical Puzzles", "Add some interesting symetry to puzzles.", -1},
    {ITEM_CHECK, 117, "Make Minimal Puzzles", "Make minimal puzzles with no removable clues. Doesn't apply to symmetrical puzzles.", -1},
};
// 19: Grid Size
static const MenuItemSpec MENU_19[] = {
    {ITEM_RADIO, 78, "Grid is 360 pixels", "Set the size of the screen grid to 320 pixels", -1},
    {ITEM_RADIO, 79, "Grid is 396 pixels", "Set the size of the screen grid to 320 pixels", -1},
    {ITEM_RADIO, 80, "Grid is 432 pixels", "Set the size of the screen grid to 320 pixels", -1},
    {ITEM_RADIO, 81, "Grid is 504 pixels", "Set the size of the screen grid to 320 pixels", -1},
};
// 20: Preferences
static const MenuItemSpec MENU_20[] = {
    {ITEM_CHECK, 147, "Show Non-overlap Tracks", "Force non-overlapping set tracks in 2D.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_NORMAL, 130, "Set Custom Grid Color", "Select a custom color for the puzzle grid backgroud color.", -1},
    {ITEM_CHECK, 196, "Use Custom Grid Color", "Use the  custom puzzle grid color.", -1},
    {ITEM_CHECK, 46, "Freeze 3D on entry", "Show some extra graphical outputs during searches, i.e.,.", -1},
};
// 21: Styles for 3D
static const MenuItemSpec MENU_21[] = {
    {ITEM_RADIO, 144, "3D Large Size", "Larger 3D dimensions.", -1},
    {ITEM_RADIO, 145, "3D Normal Size", "Normal 3D dimensions.", -1},
    {ITEM_RADIO, 146, "3D Small Size", "Smaller 3D dimensions.", -1},
    {ITEM_SEPARATOR, 0, nullptr, nullptr, -1},
    {ITEM_CHECK, 132, "Show Assigned Values in 3D", "Show all assigned values in 3D, if not hidden, default is don't show.", -1},
    {ITEM_CHECK, 133, "Show Candidates in 3D", "Show all candidates in 3D, if not hidden, default is don't show.", -1},
    {ITEM_CHECK, 142, "3D Back Wall", "Impose a solid colored floor in 3D.", -1},
};

// A menu's position here is its identity. Each ITEM_SUBMENU row stores the index of the menu it
// opens: "Save Images" in MENU_0 holds 11 and so opens MENU_11, whose "Image Background Color" row
// holds 12 and opens MENU_12. Inserting or moving a row therefore means renumbering the submenu
// fields that point past it, and the first eleven rows must also stay in step with MENU_TITLES.
// The counts come from sizeof on the arrays themselves, so adding an item to a menu needs no
// change here. A new menu needs a row here and a larger MENU_COUNT.
const MenuSpec MENU_TABLE[MENU_COUNT] = {
    {MENU_0, (int)(sizeof MENU_0 / sizeof MENU_0[0])},
    {MENU_1, (int)(sizeof MENU_1 / sizeof MENU_1[0])},
    {MENU_2, (int)(sizeof MENU_2 / sizeof MENU_2[0])},
    {MENU_3, (int)(sizeof MENU_3 / sizeof MENU_3[0])},
    {MENU_4, (int)(sizeof MENU_4 / sizeof MENU_4[0])},
    {MENU_5, (int)(sizeof MENU_5 / sizeof MENU_5[0])},
    {MENU_6, (int)(sizeof MENU_6 / sizeof MENU_6[0])},
    {MENU_7, (int)(sizeof MENU_7 / sizeof MENU_7[0])},
    {MENU_8, (int)(sizeof MENU_8 / sizeof MENU_8[0])},
    {MENU_9, (int)(sizeof MENU_9 / sizeof MENU_9[0])},
    {MENU_10, (int)(sizeof MENU_10 / sizeof MENU_10[0])},
    {MENU_11, (int)(sizeof MENU_11 / sizeof MENU_11[0])},
    {MENU_12, (int)(sizeof MENU_12 / sizeof MENU_12[0])},
    {MENU_13, (int)(sizeof MENU_13 / sizeof MENU_13[0])},
    {MENU_14, (int)(sizeof MENU_14 / sizeof MENU_14[0])},
    {MENU_15, (int)(sizeof MENU_15 / sizeof MENU_15[0])},
    {MENU_16, (int)(sizeof MENU_16 / sizeof MENU_16[0])},
    {MENU_17, (int)(sizeof MENU_17 / sizeof MENU_17[0])},
    {MENU_18, (int)(sizeof MENU_18 / sizeof MENU_18[0])},
    {MENU_19, (int)(sizeof MENU_19 / sizeof MENU_19[0])},
    {MENU_20, (int)(sizeof MENU_20 / sizeof MENU_20[0])},
    {MENU_21, (int)(sizeof MENU_21 / sizeof MENU_21[0])},
};
// clang-format on

const char* const MENU_TITLES[TOP_MENUS][2] = {
    {"Puzzle", "Puzzle"},   {"Copy/Paste", "Copy"}, {"Edit", "Edit"},         {"Assume", "Assume"},
    {"LogicView", "View"},  {"LogicTools", "Tools"}, {"MORVA", "MORVA"},      {"Execute", "Exec"},
    {"Settings", "Set"},    {"Style", "Style"},      {"Help", "Help"},
};

// Searches the table from menu 0 to menu 21, each from top to bottom, and returns the first match.
// The order matters only for the id that several rows share: 577 gives "Save Images", the first
// row of MENU_0, whichever submenu the caller had in mind, so a particular submenu cannot be found
// by this id. The pointer leads into the static arrays, so it stays valid for the whole run, and
// the caller must not free it.
const MenuItemSpec* find_menu_item(int id) {
  // One flat pass is enough, with no descent through the submenu fields, because submenus have
  // rows of their own in MENU_TABLE. Id 160, "Light Cream", lies two levels below the Puzzle menu,
  // yet it is found directly when the loop comes to MENU_12. Separators are passed over by kind
  // because they all carry id 0: without that test a search for 0 would return the first separator
  // of MENU_0 as if it were an item.
  for (const MenuSpec& menu : MENU_TABLE)
    for (int i = 0; i < menu.count; i++)
      if (menu.items[i].kind != ITEM_SEPARATOR && menu.items[i].id == id) return &menu.items[i];
  // Reached for 0, for ids that no menu uses, and for toolbar ids that have no menu item, such as
  // ID_BUTTON_C (63). Callers have to test the result before they read a field from it.
  return nullptr;
}

// Ids of the first dispatcher; every other check, radio or reset item goes to the settings one.
static const short COMMAND_IDS[] = {17, 23, 24, 25, 28, 29, 30, 33, 34, 52, 53, 54, 55, 56, 85, 89, 90, 93, 94, 95, 101, 148, 149, 150, 151, 152, 153, 154, 155, 157, 158, 159, 168, 169, 170, 171, 180, 181, 182, 183, 184, 226, 227, 234, 235, 236, 237, 238, 241, 242};

// Sorts an id by a chain of tests in which the first match decides. Submenu entries and the
// toolbar's own ids are settled first, then the explicit command list, then the item's kind in the
// menu table, then a few ids by name, and whatever plain or owner-drawn item is left goes to the
// windows handler. For example, 226 is in COMMAND_IDS and gives HANDLER_COMMAND, 98 is a check
// item and gives HANDLER_SETTING, and 188 matches nothing special and gives HANDLER_WINDOWS. The
// function reads only constant data and changes nothing, so it can be called at any time.
MenuHandler menu_handler_of(int id) {
  // Submenu entries only open another menu, so they must be turned away before the table lookup.
  // Both ids do have rows in the table: the lookup would succeed, the kind would be neither check
  // nor radio, and they would fall through to HANDLER_WINDOWS. A submenu entry given a new id of
  // its own would have to be added to this test for the same reason.
  if (id == MENU_SUBMENU_ID || id == MENU_INTERNAL_ID) return HANDLER_NONE;
  // Toolbar buttons without a menu item: Apply and New/Accept, the draw modes and Hide/Show.
  if (id == ID_BUTTON_APPLY || id == ID_BUTTON_NEW) return HANDLER_COMMAND;
  // This id has no row in the menu table, so without this line the lookup further down would fail
  // and the button would get HANDLER_NONE. The menu's own "Puzzle File Explorer" entry is 165 and
  // needs no such line: it is an owner-drawn item and reaches the same handler through the default
  // case.
  if (id == 166) return HANDLER_WINDOWS;   // the explorer's toolbar button
  // These ids (63, 64, 65 and 137) are likewise absent from the table and have to be caught before
  // the lookup. The draw-mode buttons end at the same handler as their menu counterparts 59, 60
  // and 61, which get there as radio items. The two sets of ids are distinct, so the settings
  // handler can receive either id for a mode.
  if (id == ID_BUTTON_C || id == ID_BUTTON_T || id == ID_BUTTON_A || id == ID_BUTTON_HIDE_SHOW) return HANDLER_SETTING;
  // The list is needed because kind alone cannot tell a command from an item that belongs to the
  // windows handler: both are ITEM_NORMAL. "Goto UR" (226) is listed and "Load Puzzle" (188) is
  // not, and that is the whole difference between them here. A new plain item meant for the
  // command dispatcher must have its id added to COMMAND_IDS, or it will go to HANDLER_WINDOWS.
  // Since the list is consulted before the kind, a check or radio id placed in it would be taken
  // away from the settings handler.
  for (short command : COMMAND_IDS)
    if (command == id) return HANDLER_COMMAND;
  // From here on the menu table decides. The shared submenu id has already been returned above,
  // and the remaining items have ids of their own, so taking the first match is not ambiguous. A
  // new item that reused an existing id would be classed by the kind of whichever row comes first.
  const MenuItemSpec* item = find_menu_item(id);
  // An id that is neither a known button nor a menu item is ignored rather than passed on, 0 and
  // negative values included. The test also guards the reads of item->kind below.
  if (!item) return HANDLER_NONE;
  // A check or radio item needs no registration beyond its row in the table: "Ignore Singles in
  // Patterns" (96) and "Light Cream" (160) are both routed by kind alone. Changing the kind of
  // such a row to ITEM_NORMAL would therefore also change its handler, to HANDLER_WINDOWS, unless
  // its id were named in the switch or in COMMAND_IDS.
  if (item->kind == ITEM_CHECK || item->kind == ITEM_RADIO) return HANDLER_SETTING;
  // Only plain and owner-drawn items get this far: the lookup skips separators, and the submenu
  // ids were returned at the top. What remains is to pick out the plain items that belong with the
  // settings.
  switch (id) {
    // "*Find Cover Groups" (62) is a plain item like its neighbours in the LogicTools menu, but it
    // goes to the settings handler, while the entries around it, such as 25 and 28, are in
    // COMMAND_IDS. Its kind gives no sign of this, so it has to be named here.
    case ID_FIND_COVER_GROUPS:
    // The three default items (125, 126 and 127) reset groups of settings but carry no check mark,
    // so in the table they are ITEM_NORMAL. Naming them keeps them with the check and radio items
    // they act on. Another reset item of this sort would need its own case, or it would fall to
    // the default below.
    case ID_DEFAULT_STYLES:
    case ID_DEFAULT_SETTINGS:
    case ID_DEFAULT_VIEWS:
    case ID_HIDE_CANDIDATES: return HANDLER_SETTING;
    // The fallback for each remaining menu item, for example "Exit" (5006), "Set Image Directory"
    // (199), the help pages and the owner-drawn Morva entries 68, 71 and 165. A plain item added
    // to the table and mentioned nowhere else ends up here, so the windows handler is the one that
    // must know its id. Unknown ids do not arrive here, since the null test above has already
    // returned HANDLER_NONE for them.
    default: return HANDLER_WINDOWS;
  }
}
