// The method trees on screen: one tree control per tree index over the data of
// solver/method_trees.h. The model holds items, states, images, expansion and selection; the
// control is rebuilt from it after every edit.
#include <wx/imaglist.h>

#include <cstring>

#include "engine/window_ops.h"
#include "gui/main/engine_access.h"
#include "gui/tools/solver_window.h"
#include "solver/method_table.h"
#include "solver/method_trees.h"

namespace {

// logic_tree_init_images fills these, and logic_tree_fill hands each list to its control, which
// then owns and frees it. An entry is null from then on.
wxImageList* g_tree_images[3];
const char* const TREE_TITLES[3] = {"User 1 Settings", "User 2 Settings", "Default Settings"};
const char* const TREE_ICON_FILES[TREE_IMAGES] = {
    "bitmaps/tree0.ico",  "bitmaps/tree1.ico",  "bitmaps/tree2.ico",  "bitmaps/tree3.ico",  "bitmaps/rtree0.ico",
    "bitmaps/rtree1.ico", "bitmaps/rtree2.ico", "bitmaps/rtree3.ico", "bitmaps/rtree4.ico", "bitmaps/yield.ico"};
// Drawn in place of a missing icon file: leaves as dots, groups as squares, by state colour.
const unsigned long FALLBACK_COLOURS[TREE_IMAGES] = {0xB0B0B0, 0x00A000, 0xD00000, 0x8080FF, 0xB0B0B0,
                                                     0x00A000, 0xD00000, 0xE0A000, 0xD06000, 0x404040};

// Icon k at 16 by 16 pixels, from its file when that loads, else drawn by hand on magenta (255, 0,
// 255). Magenta is the mask colour, so those pixels come out transparent.
wxBitmap tree_icon(int k) {
  wxBitmap bitmap;
  if (wxFileExists(TREE_ICON_FILES[k])) {
    // Keeps wx from reporting an unreadable icon to the user; the code then falls through to the
    // drawn one.
    wxLogNull quiet;
    wxImage image(TREE_ICON_FILES[k], wxBITMAP_TYPE_ICO);
    if (image.IsOk()) return wxBitmap(image.Rescale(16, 16));
  }
  wxImage image(16, 16);
  image.SetMaskColour(255, 0, 255);
  unsigned long c = FALLBACK_COLOURS[k];
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      // The dot takes pixels closer than 5 to (8, 8): x = 4 gives 16 and is in, x = 3 gives 25 and
      // is out. The square covers 3 to 12 both ways.
      bool in = k < 4 ? (x - 8) * (x - 8) + (y - 8) * (y - 8) < 25 : (x > 2 && x < 13 && y > 2 && y < 13);
      if (in) image.SetRGB(x, y, c >> 16, (c >> 8) & 255, c & 255);
      else image.SetRGB(x, y, 255, 0, 255);
    }
  return wxBitmap(image);
}

}  // namespace

wxBEGIN_EVENT_TABLE(PTree, wxTreeCtrl)
  EVT_TREE_BEGIN_DRAG(ID_TREE_USER1, PTree::OnBeginDrag)
  EVT_TREE_BEGIN_DRAG(ID_TREE_USER2, PTree::OnBeginDrag)
  EVT_TREE_BEGIN_DRAG(ID_TREE_DEFAULT, PTree::OnBeginDrag)
  EVT_TREE_END_DRAG(ID_TREE_USER1, PTree::OnEndDrag)
  EVT_TREE_END_DRAG(ID_TREE_USER2, PTree::OnEndDrag)
  EVT_TREE_END_DRAG(ID_TREE_DEFAULT, PTree::OnEndDrag)
  EVT_TREE_ITEM_RIGHT_CLICK(ID_TREE_USER1, PTree::OnItemRightClick)
  EVT_TREE_ITEM_RIGHT_CLICK(ID_TREE_USER2, PTree::OnItemRightClick)
  EVT_TREE_ITEM_RIGHT_CLICK(ID_TREE_DEFAULT, PTree::OnItemRightClick)
  EVT_MOTION(PTree::OnMotion)
wxEND_EVENT_TABLE()

PTree::PTree(wxWindow* parent, int id, int tree_index, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size, wxTR_NO_LINES | wxTR_MULTIPLE | wxTR_NO_BUTTONS),
      m_index(tree_index) {
  g_method_trees[tree_index] = this;
}

PTree::~PTree() {
  // Cleared only while it still points here, so a newer control registered for the same index is
  // not lost.
  if (g_method_trees[m_index] == this) g_method_trees[m_index] = nullptr;
}

wxTreeItemId PTree::ItemOf(int model_item) const {
  return model_item >= 0 && model_item < TREE_ITEM_SLOTS ? m_ids[model_item] : wxTreeItemId();
}

// Linear search through m_ids. The check for an invalid id must come first: unused slots hold
// invalid ids too, and one of them would otherwise match, for example after a hit test on empty
// space.
int PTree::ModelOf(const wxTreeItemId& id) const {
  if (!id.IsOk()) return TREE_NO_ITEM;
  for (int i = 0; i < TREE_ITEM_SLOTS; i++)
    if (m_ids[i] == id) return i;
  return TREE_NO_ITEM;
}

// Throws the control's items away and builds them again from the model, so every wxTreeItemId kept
// from before is dead afterwards. What the user selected or expanded survives only if
// TakeSelection has copied it into the model first.
void PTree::ShowModel() {
  Freeze();
  DeleteAllItems();
  for (auto& id : m_ids) id = wxTreeItemId();
  const MethodTree& tr = g_method_tree[m_index];
  int order[TREE_ITEM_SLOTS];
  int n = method_tree_preorder(m_index, order, TREE_ITEM_SLOTS);
  for (int k = 0; k < n; k++) {
    int i = order[k];
    const MethodTreeItem& it = tr.items[i];
    wxString text = i == tr.root ? TREE_TITLES[m_index] : g_methods[it.row].name;
    // AppendItem needs the parent's new id, which is why the items are taken in preorder.
    wxTreeItemId id = it.parent == TREE_NO_ITEM ? AddRoot(text, it.image, it.image)
                                                : AppendItem(m_ids[it.parent], text, it.image, it.image);
    m_ids[i] = id;
    SetItemImage(id, it.image, wxTreeItemIcon_Selected);
    // The item's data in its text colour: red the row, green the kind, blue the state.
    SetItemTextColour(id, wxColour(it.row, it.kind, it.state));
    if (i == tr.root) SetItemBold(id);
  }
  // Expansion waits until all items exist, since an item without children cannot be expanded. The
  // control allows multiple selection, so each SelectItem adds to the ones before.
  for (int k = n - 1; k >= 0; k--) {
    const MethodTreeItem& it = tr.items[order[k]];
    if (it.expanded && ItemHasChildren(m_ids[order[k]])) Expand(m_ids[order[k]]);
    if (it.selected) SelectItem(m_ids[order[k]]);
  }
  Thaw();
}

// The way back from control to model. The old selection is cleared first, so items no longer
// selected lose their mark.
void PTree::TakeSelection() {
  MethodTree& tr = g_method_tree[m_index];
  for (auto& it : tr.items) it.selected = 0;
  wxArrayTreeItemIds selected;
  GetSelections(selected);
  for (const wxTreeItemId id : selected) {
    int i = ModelOf(id);
    if (i != TREE_NO_ITEM) tr.items[i].selected = 1;
  }
  // Items without a valid id are not in the control and keep the expansion they had.
  for (int i = 0; i < TREE_ITEM_SLOTS; i++)
    if (tr.items[i].used && m_ids[i].IsOk()) tr.items[i].expanded = IsExpanded(m_ids[i]);
}

// Only the two user trees react; on the default tree the click just passes on. The selection is
// taken first because the cycling works on the selected model items.
void PTree::OnItemRightClick(wxTreeEvent& event) {
  if (GetId() == ID_TREE_USER1 || GetId() == ID_TREE_USER2) {
    TakeSelection();
    // The stored method order is the worker's while it solves: no change during a search.
    GuiEngineLock lock;
    if (!lock) log_busy_refusal("Method tree");
    else if (method_tree_cycle_selection(m_index)) ShowModel();
  }
  event.Skip();
}

void PTree::OnBeginDrag(wxTreeEvent& event) {
  TakeSelection();
  if (GuiEngineLock lock; !lock) return log_busy_refusal("Method tree");
  // wx refuses a tree drag unless the handler calls Allow, so leaving without it, here or in the
  // busy case above, means no drag starts.
  if (method_tree_drag_begin(m_index, ModelOf(event.GetItem()))) event.Allow();
}

// Only the cursor changes here. Over empty space ModelOf gives TREE_NO_ITEM, and
// method_tree_drag_cursor chooses the shape for that too. The event is skipped so the control goes
// on tracking its own drag.
void PTree::OnMotion(wxMouseEvent& event) {
  if (method_tree_dragging() && (event.LeftIsDown() || event.RightIsDown())) {
    int flags = 0;
    int target = ModelOf(HitTest(event.GetPosition(), flags));
    TreeDragCursor c = method_tree_drag_cursor(target);
    SetCursor(wxCursor(c == TREE_CURSOR_POINT_LEFT ? wxCURSOR_POINT_LEFT
                       : c == TREE_CURSOR_ARROW     ? wxCURSOR_ARROW
                                                    : wxCURSOR_NO_ENTRY));
  }
  event.Skip();
}

void PTree::OnEndDrag(wxTreeEvent& event) {
  // Done before the lock is tried, so a refused drop gets its arrow back as well.
  SetCursor(wxCursor(wxCURSOR_ARROW));
  TakeSelection();
  GuiEngineLock lock;
  if (!lock) return log_busy_refusal("Method tree");
  if (method_tree_drag_end(m_index, ModelOf(event.GetItem()))) ShowModel();
}

// Has to run before the first logic_tree_fill that assigns images, or that tree finds no list to
// take.
void logic_tree_init_images() {
  method_tree_count_rows();
  for (int t = 0; t < 3; t++) {
    g_tree_images[t] = new wxImageList(16, 16, true, TREE_IMAGES);
    for (int k = 0; k < TREE_IMAGES; k++) g_tree_images[t]->Add(tree_icon(k));
  }
}

void logic_tree_fill(PTree* tree, int count, int assign_images, int tree_index) {
  if (!tree || tree_index < 0 || tree_index > 2) return;
  if (assign_images && g_tree_images[tree_index]) {
    // AssignImageList passes ownership to the control. Clearing the pointer keeps a second fill
    // from handing over the same list again, which would free it twice.
    tree->AssignImageList(g_tree_images[tree_index]);
    g_tree_images[tree_index] = nullptr;
  }
  method_tree_fill(tree_index, count);
  tree->ShowModel();
}

void logic_tree_update_states(PTree* tree) {
  if (!tree) return;
  method_tree_update_states(tree->TreeIndex());
  tree->ShowModel();
}

// With a null tree the model is stored as it stands, without a fresh look at the control.
void logic_tree_store(PTree* tree, int tree_index) {
  if (tree) tree->TakeSelection();
  method_tree_store(tree_index);
}

void logic_tree_expand_all(PTree* tree, int expand) {
  if (!tree) return;
  // Keeps the user's selection over the rebuild; the expansion read here is what
  // method_tree_expand_all then changes.
  tree->TakeSelection();
  method_tree_expand_all(tree->TreeIndex(), expand);
  tree->ShowModel();
}
