// The menu bar, the two command dispatchers and the menu state: every check and radio item
// through a menu event, its bit in the settings word and its mark after a re-synchronisation;
// the request words of the first dispatcher; the derivation of marks without a display.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "gui/main/command_requests.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/menu_state.h"
#include "gui/main/menu_state_table.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "engine_hold.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/pixel_buffers.h"
#include "solver/grid_eval.h"

namespace {

bool settled() {
  return g_frames_presented > 0 && g_stop == 1 && g_main_frame && g_main_frame->IsShown() &&
         engine_work() <= WORK_STEP;
}

int options_720() { return g_options.menu_options | (g_options.picture_options << 16) | (g_options.reserved_723 << 24); }

// Each check item with the word and bit it stands for, read here without the program's helpers.
struct CheckCase {
  int id;
  std::function<int()> word;
  int bit;
};

const std::function<int()> DISPLAY = [] { return g_display_flags; };
const std::function<int()> LOGIC = [] { return g_logic_mode; };
const std::function<int()> OPTIONS = [] { return (int)g_options.main_flags; };
const std::function<int()> SHOW = [] { return g_show_flags; };
const std::function<int()> SHOW2 = [] { return g_show_flags2; };
const std::function<int()> MAKER = [] { return g_maker_type; };
const std::function<int()> OPTIONS_720 = options_720;

const CheckCase CHECK_CASES[] = {
    {11, OPTIONS, 0x8000},      {32, LOGIC, 0x1000},       {39, SHOW, 0x08},           {40, SHOW, 0x04},
    {45, SHOW2, 0x20},          {46, OPTIONS, 0x0008},     {82, LOGIC, 0x400},         {84, DISPLAY, 0x8},
    {87, OPTIONS, 0x0004},      {88, OPTIONS, 0x0002},     {96, LOGIC, 0x10000000},    {97, OPTIONS, 0x0400},
    {98, DISPLAY, 0x800},       {99, DISPLAY, 0x4},        {100, DISPLAY, 0x80},       {116, MAKER, 0x10000},
    {117, MAKER, 0x40000},      {132, DISPLAY, 0x20},      {133, DISPLAY, 0x2},        {134, DISPLAY, 0x800000},
    {135, DISPLAY, 0x20000},    {136, DISPLAY, 0x8000000}, {139, DISPLAY, 0x40},       {142, DISPLAY, 0x400},
    {147, OPTIONS_720, 0x40000}, {164, DISPLAY, 0x1000000}, {167, OPTIONS_720, 0x20000}, {191, OPTIONS, 0x0040},
    {196, OPTIONS, 0x0020},     {197, DISPLAY, 0x40000000}, {201, OPTIONS, 0x0100},    {206, DISPLAY, 0x100},
    {210, LOGIC, 0x10},         {211, LOGIC, 0x100},       {212, LOGIC, 0x200},        {214, OPTIONS, 0x4000},
    {216, LOGIC, 0x400000},     {233, OPTIONS, 0x0010},    {239, OPTIONS, 0x0080},
};

// Each radio item with the field it writes: (word & mask) == value once it is chosen.
struct RadioCase {
  int id;
  std::function<int()> word;
  int mask, value;
};

const int MODE_BITS = LM_SET_EDIT | LM_CAND_EDIT | LM_COVER_VIEW | LM_AUTO_LINKS;
const std::function<int()> VSET = [] { return g_vset_mode; };
const std::function<int()> BACKGROUND = [] { return (int)g_options.picture_background; };

const RadioCase RADIO_CASES[] = {
    {59, LOGIC, MODE_BITS, LM_CAND_EDIT},   {61, LOGIC, MODE_BITS, LM_SET_EDIT | LM_AUTO_LINKS},
    {60, LOGIC, MODE_BITS, LM_SET_EDIT},    {78, OPTIONS, 0x2200, 0x2200},
    {79, OPTIONS, 0x2200, 0x0200},          {80, OPTIONS, 0x2200, 0x2000},
    {81, OPTIONS, 0x2200, 0},               {102, VSET, 15, 0},
    {103, VSET, 15, 1},                     {104, VSET, 15, 2},
    {105, VSET, 15, 3},                     {106, VSET, 15, 4},
    {107, MAKER, 0xFFFF, 0},                {108, MAKER, 0xFFFF, 1},
    {109, MAKER, 0xFFFF, 2},                {110, MAKER, 0xFFFF, 3},
    {111, MAKER, 0xFFFF, 4},                {112, MAKER, 0xFFFF, 5},
    {113, MAKER, 0xFFFF, 7},                {114, MAKER, 0xFFFF, 9},
    {115, MAKER, 0xFFFF, 20},               {144, DISPLAY, 0xA000, 0x2000},
    {145, DISPLAY, 0xA000, 0},              {146, DISPLAY, 0xA000, 0x8000},
    {160, BACKGROUND, 3, 0},                {161, BACKGROUND, 3, 1},
    {162, BACKGROUND, 3, 2},                {163, BACKGROUND, 3, 3},
};

constexpr int ID_SETTING_AFTER_COPY = 132;   // a check item of the display word's bit 0x20

wxMenuItem* item_of(int id) { return g_main_frame->GetMenuBar()->FindItem(id); }

// The mark a check item should show after a synchronisation: some need a state to be enabled.
bool mark_expected(int id, bool bit) {
  if (id == 164) return bit && g_npaths > 1;
  if (id == 216) return bit && (g_solution_known == 0 || g_solution_known == 1);
  return bit;
}

// Reads a word under the exclusion, as the worker writes them while it draws.
int word_now(const std::function<int()>& word) { return under_engine(word); }

// The marks synchronised from the words as they stand: the exclusion is held while they are
// read, so no analysis started meanwhile leaves them to the words last handed over.
void synchronise_marks() {
  EngineLockGuard held;
  apply_menu_state(0);
}

void check_items_round_trip() {
  for (const CheckCase& c : CHECK_CASES) {
    std::string at = "item " + std::to_string(c.id) + ": ";
    wxMenuItem* item = item_of(c.id);
    if (!item || item->GetKind() != wxITEM_CHECK) {
      child_fail(at + "no check item");
      continue;
    }
    for (int round = 0; round < 2; round++) {
      // The choice turns the mark and the bit over. An item its state disables shows no mark
      // whatever its bit, so the mark is first put to the bit.
      bool on = (word_now(c.word) & c.bit) == 0;
      item->Check(!on);
      choose_menu_item(c.id);
      wait_for_idle(at + "the setting");
      if (round == 1) {   // a synchronisation sent by a pass lands after the choice, as on a busy machine
        std::thread([] { sync_menu_state(1); }).join();
        wait_for_idle(at + "the synchronisation");
      }
      if (((word_now(c.word) & c.bit) != 0) != on) child_fail(at + "bit does not follow the choice " + std::to_string(on));
      // Until a synchronisation comes the mark is the one the choice left, after it the one the
      // words give; never the one before the choice.
      bool derived = under_engine([&] { return mark_expected(c.id, on); });
      if (item->IsChecked() != on && item->IsChecked() != derived) child_fail(at + "the mark went back");
      item->Check(!derived);   // a wrong mark that the synchronisation must put right
      synchronise_marks();
      if (item->IsChecked() != derived) child_fail(at + "mark not synchronised from the bit");
    }
  }
}

void radio_items_round_trip() {
  for (const RadioCase& c : RADIO_CASES) {
    std::string at = "item " + std::to_string(c.id) + ": ";
    wxMenuItem* item = item_of(c.id);
    if (!item || item->GetKind() != wxITEM_RADIO) {
      child_fail(at + "no radio item");
      continue;
    }
    choose_menu_item(c.id);
    wait_for_idle(at + "the setting");
    int field = word_now(c.word) & c.mask;
    if (field != c.value) child_fail(at + "field " + std::to_string(field));
    // Move the mark to a neighbour of the group; the synchronisation must bring it back.
    wxMenu* menu = item->GetMenu();
    for (wxMenuItem* other : menu->GetMenuItems())
      if (other != item && other->GetKind() == wxITEM_RADIO) {
        other->Check(true);
        break;
      }
    synchronise_marks();
    if (!item->IsChecked()) child_fail(at + "mark not synchronised from the field");
  }
  choose_menu_item(60);   // back to [T]
}

// The worker copies the words for the marks at a pass's start and end and after an analysis, and
// the GUI thread puts them on later. Here a thread of the test takes that copy just before a
// setting is given, done at once or handed over to the worker's next poll behind a hold: the
// marks and the setting's bit agree once the program is idle.
void setting_after_a_copy(bool handed_over) {
  std::string at = handed_over ? "handed over: " : "at once: ";
  wxMenuItem* item = item_of(ID_SETTING_AFTER_COPY);
  bool before = item->IsChecked();
  std::thread copier([] { sync_menu_state(0); });
  copier.join();
  EngineHold hold;
  if (handed_over) hold.start(WORK_LOAD, 300);
  choose_menu_item(ID_SETTING_AFTER_COPY);
  wait_for_idle(at + "the setting");
  bool bit = under_engine([] { return (g_display_flags & 0x20) != 0; });
  if (bit == before) child_fail(at + "the setting was not taken");
  if (item->IsChecked() != bit) child_fail(at + "the mark went back to the words copied before the setting");
}

int count_items(wxMenu* menu) {
  int n = 0;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (item->IsSubMenu())
      n += count_items(item->GetSubMenu());
    else
      n++;
  }
  return n;
}

}  // namespace

TEST(Menus, EveryCheckAndRadioItemRoundTripsThroughItsBit) {
  std::string home = make_fixture_home("menus");
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("the bar",
              [] {
                wxMenuBar* bar = g_main_frame->GetMenuBar();
                CHILD_EXPECT(bar != nullptr);
                CHILD_EXPECT_EQ((int)bar->GetMenuCount(), TOP_MENUS);
                int items = 0;
                for (int i = 0; i < TOP_MENUS; i++) items += count_items(bar->GetMenu(i));
                CHILD_EXPECT_EQ(items, 148);
                CHILD_EXPECT_EQ(bar->GetMenuLabelText(4).ToStdString(), std::string("LogicView"));
                CHILD_EXPECT_EQ(bar->FindItem(159)->GetItemLabel().ToStdString(),
                                std::string("Copy PM Grid and Puzzle \tCtrl-C"));
                CHILD_EXPECT_EQ(bar->FindItem(25)->GetHelp().ToStdString(),
                                std::string("Find all eliminations that can be caused by the current group of truths. "
                                            "This funtion may add aditional links to the logic."));
                set_menu_bar_titles(1);
                const char* short_titles[TOP_MENUS] = {"Puzzle", "Copy", "Edit", "Assume", "View", "Tools",
                                                       "MORVA", "Exec", "Set", "Style", "Help"};
                for (int i = 0; i < TOP_MENUS; i++)
                  CHILD_EXPECT_EQ(bar->GetMenuLabelText(i).ToStdString(), std::string(short_titles[i]));
                set_menu_bar_titles(0);
                CHILD_EXPECT_EQ(g_main_frame->GetMenuBar(), bar);   // relabelled, not rebuilt
              }),
      do_step("check items", check_items_round_trip),
      do_step("radio items", radio_items_round_trip),
      do_step("enables",
              [] {
                wxMenuBar* bar = g_main_frame->GetMenuBar();
                enable_top_menus(0x5, 0x1);   // menu 0 on, menu 2 off, the rest untouched
                CHILD_EXPECT(bar->IsEnabledTop(0));
                CHILD_EXPECT(!bar->IsEnabledTop(2));
                CHILD_EXPECT(bar->IsEnabledTop(1));
                enable_top_menus(0x4, 0x4);
                CHILD_EXPECT(bar->IsEnabledTop(2));
                enable_remove_assumptions_item(1);
                CHILD_EXPECT(bar->IsEnabled(180));
                enable_remove_assumptions_item(2);
                CHILD_EXPECT(!bar->IsEnabled(180));
                enable_puzzle_edit_items(1);
                CHILD_EXPECT(!bar->IsEnabled(52) && bar->IsEnabled(54) && bar->IsEnabled(56));
                enable_puzzle_edit_items(0);
                CHILD_EXPECT(bar->IsEnabled(53) && !bar->IsEnabled(55));
              }),
      do_step("no mode",
              [] {
                EngineLockGuard held;   // the worker draws by the mode word
                int mode = g_logic_mode;
                g_logic_mode = mode & LM_MODE_CLEAR;
                apply_menu_state(1);
                g_logic_mode = mode;
                CHILD_EXPECT(g_log_window->GetValue().EndsWith("NO MODE IN ZIDI/n"));
              }),
      do_step("user marks",
              [] {
                EngineLockGuard held;
                g_can_state[40] |= 0x0C;
                g_can_state[41] |= 0x04;
              }),
      // A request written while the worker is busy is dropped when it next waits, so the command
      // is given again until the worker has run it.
      {"\"Clear All User Marks\" reaches the worker",
       [] {
         {
           EngineLockGuard held;
           if ((g_can_state[40] & 0x0C) == 0 && (g_can_state[41] & 0x04) == 0) return true;
         }
         if (g_stop == 1 && g_pending_cmd == 0) choose_menu_item(235);
         return false;
       },
       5000},
      do_step("cover-group view",
              [] {
                choose_menu_item(ID_FIND_COVER_GROUPS);
                wxMenuBar* bar = g_main_frame->GetMenuBar();
                CHILD_EXPECT(g_logic_mode & LM_COVER_VIEW);
                CHILD_EXPECT(!bar->IsEnabled(59) && !bar->IsEnabled(60) && !bar->IsEnabled(62));
                CHILD_EXPECT(bar->IsEnabled(28) && bar->IsEnabled(29) && bar->IsEnabled(30));
              }),
      close_program(),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Menus, CommandsWriteTheirRequestWords) {
  const struct {
    int id;
    bool busy;
    int pending, arg, job, stop, paste_job, leave_cover;
  } cases[] = {
      {25, false, PENDING_FIND_ALL_ELIMINATIONS, -1, -1, -1, 0, 0},
      {24, false, PENDING_REMOVE_EXCESS_LINKS, -1, -1, -1, 0, 0},
      {34, false, PENDING_FIND_BASE_COVER, -1, -1, -1, 0, 0},
      {23, false, PENDING_RESTORE_ORIGINAL, -1, -1, -1, 0, 0},
      {85, false, PENDING_SINGLES, -1, -1, -1, 0, 0},
      {234, false, PENDING_CLEAR_CELL_COLOURS, -1, -1, -1, 0, 0},
      {238, false, PENDING_CLEAR_MARKED, -1, -1, -1, 0, 0},
      {235, false, PENDING_MASK_STATES, 12, -1, -1, 0, 0},
      {236, false, PENDING_MASK_STATES, 4, -1, -1, 0, 0},
      {237, false, PENDING_MASK_STATES, 8, -1, -1, 0, 0},
      {241, false, PENDING_UNDO, -1, -1, -1, 0, 0},
      {241, true, -1, -1, -1, 1, 0, 0},   // only stops the search: nothing is undone after it
      {242, true, -1, -1, -1, 1, 0, 0},
      {28, false, -1, -1, -1, -1, 0, PENDING_APPLY_COVER_GROUP},
      {29, false, -1, -1, -1, -1, 0, PENDING_APPLY_COVER_GROUPS},
      {30, false, -1, -1, -1, -1, 0, PENDING_SET_EDIT_MODE},
      {33, false, -1, -1, JOB_CONVERT_TRUTHS, -1, 0, 0},
      {52, false, -1, -1, JOB_ENTRY_EDIT, -1, 0, 0},
      {53, false, -1, -1, JOB_ENTRY_NEW, -1, 0, 0},
      {54, false, -1, -1, JOB_ENTRY_SAVE, -1, 0, 0},
      {55, false, -1, -1, JOB_ENTRY_ABORT, -1, 0, 0},
      {56, false, -1, -1, JOB_ENTRY_ADD_CANDIDATES, -1, 0, 0},
      {181, false, -1, -1, JOB_ASSUME_PICK, -1, 0, 0},
      {148, false, -1, -1, -1, -1, JOB_PASTE_GRID, 0},
      {149, false, -1, -1, -1, -1, JOB_PASTE_SETS, 0},
      {150, false, -1, -1, -1, -1, JOB_PASTE_RIBBON, 0},
      {151, false, -1, -1, -1, -1, JOB_PASTE_NRCZT, 0},
      {152, false, -1, -1, -1, -1, 0x4000, 0},
      {153, false, -1, -1, -1, -1, 0x8000, 0},
      {154, false, -1, -1, -1, -1, 0x10000, 0},
      {155, false, -1, -1, -1, -1, 0x20000, 0},
      {17, false, -1, -1, -1, 1, 0, 0},
      {240, false, PENDING_GENERATE, -1, -1, -1, 0, 0},
      {240, true, -1, -1, -1, 1, 0, 0},   // a first press only stops the maker
  };
  for (const auto& c : cases) {
    CommandRequest r;
    ASSERT_TRUE(command_request(c.id, c.busy, 0, &r)) << c.id;
    EXPECT_EQ(r.pending, c.pending) << c.id;
    EXPECT_EQ(r.arg, c.arg) << c.id;
    EXPECT_EQ(r.job, c.job) << c.id;
    EXPECT_EQ(r.stop, c.stop) << c.id;
    EXPECT_EQ(r.paste_job, c.paste_job) << c.id;
    EXPECT_EQ(r.leave_cover, c.leave_cover) << c.id;
  }
  CommandRequest r;
  ASSERT_TRUE(command_request(240, false, 1, &r));   // the generator loop only ends
  EXPECT_EQ(r.pending, REQUEST_KEEP);
  EXPECT_EQ(r.stop, REQUEST_KEEP);
  for (int id : {157, 101, 66, 577, 12, 999}) EXPECT_FALSE(command_request(id, false, 0, &r)) << id;
}

TEST(Menus, EveryItemReachesTheHandlerOfItsKind) {
  for (const MenuSpec& menu : MENU_TABLE)
    for (int i = 0; i < menu.count; i++) {
      const MenuItemSpec& item = menu.items[i];
      if (item.kind == ITEM_SEPARATOR) continue;
      MenuHandler handler = menu_handler_of(item.id);
      if (item.kind == ITEM_SUBMENU) {
        EXPECT_EQ(handler, HANDLER_NONE) << item.label;
      }
      if (item.kind == ITEM_CHECK || item.kind == ITEM_RADIO) {
        EXPECT_EQ(handler, HANDLER_SETTING) << item.label;
      }
      if (item.kind == ITEM_NORMAL) {
        EXPECT_NE(handler, HANDLER_NONE) << item.label;
      }
    }
  EXPECT_EQ(menu_handler_of(25), HANDLER_COMMAND);
  EXPECT_EQ(menu_handler_of(62), HANDLER_SETTING);
  EXPECT_EQ(menu_handler_of(127), HANDLER_SETTING);
  EXPECT_EQ(menu_handler_of(165), HANDLER_WINDOWS);
  for (int id : {66, 240, 241, 242}) EXPECT_EQ(menu_handler_of(id), HANDLER_COMMAND) << id;   // toolbar
  for (int id : {63, 64, 65, 137}) EXPECT_EQ(menu_handler_of(id), HANDLER_SETTING) << id;
}

TEST(Menus, BrowserLineUpTo199Characters) {
  g_options.main_flags = 0;
  snprintf(g_options.browser, sizeof g_options.browser, "old");
  std::string fits(199, 'b');
  fits[5] = '%';
  store_browser_text(fits.c_str());
  EXPECT_EQ(std::string(g_options.browser), fits);
  EXPECT_TRUE(g_options.main_flags & OPT_BROWSER_SET);
  EXPECT_TRUE(browser_set());
  store_browser_text(std::string(200, 'c').c_str());
  EXPECT_EQ(std::string(g_options.browser), fits);
}

namespace {

int mark_of(const MenuState& s, int id, bool enabled) {
  int value = MARK_KEEP;
  for (int i = 0; i < s.count; i++)
    if (s.marks[i].id == id) {
      int v = enabled ? s.marks[i].enabled : s.marks[i].checked;
      if (v != MARK_KEEP) value = v;
    }
  return value;
}

}  // namespace

TEST(Menus, StateDerivedFromTheWords) {
  MenuStateWords w{};
  w.logic_mode = LM_SET_EDIT;
  w.npaths = 1;
  w.display_flags = 0x1000000;
  w.solution_known = 2;
  w.logic_mode |= 0x400000;
  w.vset_mode = 5;   // no item stands for five truths
  w.nelims = 3;
  MenuState s;
  derive_menu_state(w, 0, &s);
  EXPECT_EQ(s.no_mode, 0);
  EXPECT_EQ(mark_of(s, 60, false), 1);
  EXPECT_EQ(mark_of(s, 62, true), 1);
  EXPECT_EQ(mark_of(s, 33, true), 1);   // set-edit without automatic links, with eliminations
  EXPECT_EQ(mark_of(s, 164, false), 0);   // one path: unchecked and disabled, the bit stays
  EXPECT_EQ(mark_of(s, 164, true), 0);
  EXPECT_EQ(mark_of(s, 216, false), 0);   // two solutions
  EXPECT_EQ(mark_of(s, 216, true), 0);
  EXPECT_EQ(mark_of(s, 107, false), 1);   // maker level 0, not a stray virtual-set mark
  for (int id = 102; id <= 106; id++) EXPECT_EQ(mark_of(s, id, false), MARK_KEEP) << id;
  EXPECT_EQ(s.apply_picture, 69);

  w.logic_mode = LM_COVER_VIEW;
  w.nassigns = 1;
  w.solver_open = 0;
  derive_menu_state(w, 1, &s);
  EXPECT_EQ(s.cat_modes_on, 0);
  EXPECT_EQ(mark_of(s, 62, true), 0);
  for (int id : {28, 29, 30}) EXPECT_EQ(mark_of(s, id, true), 1) << id;
  EXPECT_EQ(mark_of(s, 25, true), 0);
  EXPECT_EQ(mark_of(s, 107, false), MARK_KEEP);   // quick: the maker part is left out
  EXPECT_EQ(s.slider, -1);
  EXPECT_EQ(s.apply_picture, 91);

  w.logic_mode = 0;
  derive_menu_state(w, 1, &s);
  EXPECT_EQ(s.no_mode, 1);
  EXPECT_EQ(apply_button_picture(1, 5, 5), 0);
  EXPECT_EQ(apply_button_picture(0, 0, 2), 90);
  EXPECT_EQ(apply_button_picture(0, 0, 0), 0);
}

TEST(Menus, TheMarksNeverGoBackToWordsCopiedBeforeASetting) {
  std::string home = make_fixture_home("menus_copy");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("a setting done at once", [] { setting_after_a_copy(false); }),
      do_step("a setting handed over", [] { setting_after_a_copy(true); }),
      do_step("each again, back", [] {
        setting_after_a_copy(false);
        setting_after_a_copy(true);
      }),
      close_program(),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
