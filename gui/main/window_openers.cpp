// The openers of the tool windows, the refreshes that the worker asks for, and the main frame's
// small dialogs: image name, image directory, image file index, the overwrite question and the
// About box.
#include "gui/main/engine_access.h"
#include "gui/main/window_openers.h"

#include <dlfcn.h>
#include <unistd.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/browser_url.h"
#include "files/image_settings.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/colours_and_help.h"
#include "gui/main/command_requests.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/tools/explorer_window.h"
#include "gui/tools/search_navigator.h"
#include "gui/tools/solver_window.h"
#include "render/image_export.h"
#include "solver/step_history.h"

static bool image_dir_exists() {
  std::error_code ignored;
  return std::filesystem::is_directory(g_image_dir, ignored);
}

// The folder the chooser opens in: the current image directory, else the home directory. GTK
// opens a chooser given no usable folder (a missing or a relative one) in its "Recent" list,
// where a typed path is not taken.
static wxString chooser_start_dir() {
  std::error_code failed;
  std::filesystem::path dir = std::filesystem::canonical(g_image_dir, failed);
  if (!failed && std::filesystem::is_directory(dir, failed)) return wxString::FromUTF8(dir.string());
  return wxGetHomeDir();
}

// GTK's chooser completes a typed path inline from a list of the typed folder's entries. When that
// folder cannot be read (a typed folder that does not exist) GTK drops the list but leaves inline
// completion on, and every further key makes it ask the missing list for its first entry (a
// Gtk-CRITICAL). Inline completion is kept off whenever the list is missing; GTK turns it on again
// once a readable folder's list has loaded. The toolkit calls come with the toolkit's own
// libraries, whose headers the build does not have.
using NotifyHandler = void (*)(void* object, void* property, void* data);
using FocusHandler = void (*)(void* window, void* widget, void* data);
using Connect = unsigned long (*)(void*, const char*, void*, void*, void*, int);

static Connect signal_connect() {
  static auto connect = (Connect)dlsym(RTLD_DEFAULT, "g_signal_connect_data");
  return connect;
}

static void keep_inline_completion_with_list(void* completion, void*, void*) {
  using Get = int (*)(void*);
  using GetModel = void* (*)(void*);
  using Set = void (*)(void*, int);
  static auto get_inline = (Get)dlsym(RTLD_DEFAULT, "gtk_entry_completion_get_inline_completion");
  static auto get_model = (GetModel)dlsym(RTLD_DEFAULT, "gtk_entry_completion_get_model");
  static auto set_inline = (Set)dlsym(RTLD_DEFAULT, "gtk_entry_completion_set_inline_completion");
  if (get_inline && get_model && set_inline && get_inline(completion) && !get_model(completion))
    set_inline(completion, 0);
}

// The chooser makes its path entry when a path is first typed, and focuses it then.
static void guard_focused_entry(void*, void* widget, void*) {
  using GetType = unsigned long (*)();
  using IsA = int (*)(void*, unsigned long);
  using GetCompletion = void* (*)(void*);
  using GetData = void* (*)(void*, const char*);
  using SetData = void (*)(void*, const char*, void*);
  static auto entry_type = (GetType)dlsym(RTLD_DEFAULT, "gtk_entry_get_type");
  static auto instance_is_a = (IsA)dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a");
  static auto get_completion = (GetCompletion)dlsym(RTLD_DEFAULT, "gtk_entry_get_completion");
  static auto get_data = (GetData)dlsym(RTLD_DEFAULT, "g_object_get_data");
  static auto set_data = (SetData)dlsym(RTLD_DEFAULT, "g_object_set_data");
  static const char* GUARDED = "morva-inline-completion-guard";
  if (!widget || !entry_type || !instance_is_a || !get_completion || !get_data || !set_data || !signal_connect()) return;
  if (!instance_is_a(widget, entry_type())) return;
  void* completion = get_completion(widget);
  if (!completion || get_data(completion, GUARDED)) return;
  set_data(completion, GUARDED, completion);
  signal_connect()(completion, "notify", (void*)(NotifyHandler)keep_inline_completion_with_list, nullptr, nullptr, 0);
  keep_inline_completion_with_list(completion, nullptr, nullptr);
}

static void guard_chooser_entries(wxDialog& chooser) {
  if (chooser.GetHandle() && signal_connect())
    signal_connect()(chooser.GetHandle(), "set-focus", (void*)(FocusHandler)guard_focused_entry, nullptr, nullptr, 0);
}

// The directory chooser on the frame.
static void choose_image_dir(wxWindow* parent, const char* message) {
  ImageDirDialog box(parent, message, chooser_start_dir());
  guard_chooser_entries(box);
  if (box.ShowModal() != wxID_OK) return;
  take_image_dir(box.GetPath().utf8_str());
}

static void ask_image_index(wxWindow* parent) {
  ImageIndexDialog box(parent, "Enter Image File Index.\n", "[0 to 9999]", "Image File Index",
                       g_options.image_counter, 0, IMAGE_INDEX_MAX);
  take_image_index(box.ShowModal() == wxID_OK ? box.GetValue() : -1);
}

static void show_about_box(wxWindow* parent) {
  char version[64];
  snprintf(version, sizeof version, "%sVersion %d.%02d%s", "MORVA-V2 ", 2, 2, "");
  wxString text = wxString(version) +
                  "\n\nA Sudoku analyser, solver and maker: it shows the candidates of a puzzle "
                  "as a grid or as a cube, finds and draws its logic, solves it step by step and "
                  "keeps puzzles in puzzle files.";
  wxMessageDialog box(parent, text, "About Morva", wxOK);
  box.ShowModal();
}

void open_window_command(int id) {
  wxWindow* frame = g_main_frame;
  switch (id) {
    case 68: open_solver_window(frame); break;
    case 71:
    case 72:
    case 165:
    case 166: open_explorer_window(frame, id); break;
    case 199: choose_image_dir(frame, "Select Image File Directory"); break;
    case 200: ask_image_index(frame); break;
    case 204: show_about_box(frame); break;
    default: break;
  }
}

void help_or_colour_command(int id) {
  if (id == HELP_CONTEXT_ID)
    start_context_help();
  else if (id >= HELP_FIRST_ID && id <= HELP_LAST_ID)
    help_file_command(id);
  else
    set_colour_command(id);
}

// The reason goes into a message box: the chooser shows its message as a one-line title.
bool ensure_image_dir(wxWindow* parent) {
  if (image_dir_exists()) return true;
  wxMessageDialog reason(parent, "No Image Directory Set!\n\n Please choose a directory for images.", "Morva", wxOK);
  reason.ShowModal();
  choose_image_dir(parent, "Select Image File Directory");
  return image_dir_exists();
}

void save_frame_image(wxWindow* parent, int kind) {
  char name[IMAGE_NAME_LEN];
  if (kind & 0x1000) {
    if (!g_image_saving) return;
    if (g_image_saving == 1) {
      g_image_saving = 2;
      g_options.image_counter = 0;
    }
    default_image_name(name, sizeof name, image_title_of_row(g_list_sel), g_options.image_counter);
    save_view_image(kind & 0xf, name);
    log_message("Save frame\n", 2);
    advance_image_index();
    return;
  }
  default_image_name(name, sizeof name, image_title_of_row(g_list_sel), g_options.image_counter);
  wxTextEntryDialog box(parent, "Image name:", "Save Image", wxString::FromUTF8(name), wxOK | wxCANCEL);
  if (box.ShowModal() != wxID_OK) return;
  if (!take_image_name(box.GetValue().utf8_str(), name, sizeof name)) return;
  save_view_image(kind & 0xf, name);
  advance_image_index();
}

bool confirm_overwrite(const char* path) {
  wxString text = wxString::Format("The file [%s] exists. Overwrite?", wxString::FromUTF8(path ? path : ""));
  wxMessageDialog box(nullptr, text, "Overwrite Current file?", wxOK | wxCANCEL);
  return box.ShowModal() == wxID_OK;
}

// An executable file named by word: a path with '/' as it is, else looked up along PATH.
static bool program_exists(const std::string& word) {
  if (word.empty()) return false;
  if (word.find('/') != std::string::npos) return access(word.c_str(), X_OK) == 0;
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    if (access((dir + "/" + word).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The browser setting as a program and its own arguments: the whole text when it names a
// program (a path with blanks), else its blank-separated words. The URL is never part of it.
static std::vector<std::string> browser_words(const char* setting) {
  std::string whole(setting);
  if (program_exists(whole)) return {whole};
  std::vector<std::string> words;
  size_t i = 0;
  while (i < whole.size()) {
    while (i < whole.size() && whole[i] == ' ') i++;
    size_t start = i;
    while (i < whole.size() && whole[i] != ' ') i++;
    if (i > start) words.push_back(whole.substr(start, i - start));
  }
  return words;
}

// The browser as it was set when the command was given; the entry's URL, which the worker writes
// when it loads an entry, read with the exclusion held.
static int goto_url_held(bool browser_is_set, const std::string& setting) {
  char url[PUZZLE_URL_LEN];
  if (!url_for_browser(browser_is_set, g_puzzle_url, PUZZLE_URL_LEN, url, sizeof url))
    return 0;
  std::vector<std::string> words = browser_words(setting.c_str());
  if (words.empty()) return wxLaunchDefaultBrowser(wxString::FromUTF8(url)) ? 1 : 0;
  if (!program_exists(words[0])) {
    log_printf(3, "Browser not found: %s\n", words[0].c_str());
    return 0;
  }
  // An argument vector, never a shell line: the URL reaches the browser as one argument,
  // whatever characters it holds.
  std::vector<const char*> argv;
  for (auto& w : words) argv.push_back(w.c_str());
  argv.push_back(url);
  argv.push_back(nullptr);
  if (wxExecute(argv.data(), wxEXEC_ASYNC) <= 0) {
    log_message("Can't start the browser\n", 3);
    return 0;
  }
  return 1;
}

int explorer_goto_url() {
  auto started = std::make_shared<int>(0);
  bool browser_is_set = browser_set();
  std::string setting(g_options.browser, strnlen(g_options.browser, sizeof g_options.browser));
  run_or_refuse("Goto URL", [started, browser_is_set, setting] { *started = goto_url_held(browser_is_set, setting); });
  return *started;
}

void refresh_solver_solution() {
  run_with_engine([] {
    D_POP* w = g_solver_window;
    if (!w || !g_solver_open) return;
    g_step_cur = 0;
    step_set_index(0);
    step_push(0);
    w->SyncControls();
    write_solution_list(0, 0);
    w->Refresh();
  });
}

// After each puzzle load: the search navigator, then the solver window.
void refresh_child_windows() {
  run_on_gui([] {
    refresh_navigator_window();
    refresh_solver_solution();
  });
}
