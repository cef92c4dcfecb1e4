// The program's start in a fixture home, the start-up errors, and the ways out: the
// settings written, the worker joined, the process ended promptly, the questions asked.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/testing.h>

#include <sys/stat.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/display_check.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"
#include "solver/undo_history.h"

namespace fs = std::filesystem;

namespace {

// The worker has shown a frame and neither draws nor waits for the GUI thread.
bool settled() { return grid_settled() && g_dirty == 0; }

ScriptStep settle() { return {"settle", settled, 15000}; }

ScriptStep close_frame() {
  return do_step("close", [] {
    child_mark_close();
    g_main_frame->Close();
  });
}

// The answer to a message box, after checking its caption and text.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
 public:
  ExpectBox(const wxString& caption, const wxString& text, int answer)
      : m_caption(caption), m_text(text), m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    CHILD_EXPECT_EQ(box->GetCaption().ToStdString(), m_caption.ToStdString());
    CHILD_EXPECT_EQ(box->GetMessage().ToStdString(), m_text.ToStdString());
    return m_answer;
  }

 private:
  wxString m_caption, m_text;
  int m_answer;
};

// Entry 0 of a puzzle file: the candidates whose state is 1 (givens and placed digits).
std::vector<int> first_entry_true_candidates(const std::string& file) {
  auto bytes = read_file_bytes(file);
  std::vector<int> found;
  const size_t states = FILE_HEADER_SIZE + ENTRY_STATES_AT;
  for (int c = 0; c < NCANDS && states + c < bytes.size(); c++)
    if (bytes[states + c] == 1) found.push_back(c);
  return found;
}

// The panel's picture against the display buffer: the one the worker handed over last.
void check_picture_is_the_display() {
  wxImage picture = g_main_panel->Picture().ConvertToImage();
  CHILD_EXPECT_EQ(picture.GetWidth(), DISPLAY_WIDTH);
  CHILD_EXPECT_EQ(picture.GetHeight(), DISPLAY_HEIGHT);
  CHILD_EXPECT(memcmp(picture.GetData(), g_display, (size_t)DISPLAY_WIDTH * DISPLAY_HEIGHT * 3) == 0);
  std::set<int> colours;
  for (int i = 0; i < DISPLAY_WIDTH * DISPLAY_HEIGHT; i++)
    colours.insert((g_display[3 * i] << 16) | (g_display[3 * i + 1] << 8) | g_display[3 * i + 2]);
  CHILD_EXPECT(colours.size() > 20);   // the grid, its digits and candidates, not an empty board
}

// The rows of the panel's visible picture that the screen does not show as painted. A busy
// machine may paint late, so a step polls this until it is 0.
int rows_not_on_screen() {
  wxImage picture = g_main_panel->Picture().ConvertToImage();
  if (picture.GetWidth() != DISPLAY_WIDTH || picture.GetHeight() != DISPLAY_HEIGHT) return -1;
  g_main_panel->Update();
  wxSize panel = g_main_panel->GetClientSize();
  int w = std::min(DISPLAY_WIDTH, panel.x - g_panel_x), h = std::min(DISPLAY_HEIGHT, panel.y - g_panel_y);
  if (w <= 0 || h <= 0) return -1;
  wxPoint at = g_main_panel->ClientToScreen(wxPoint(g_panel_x, g_panel_y));
  wxBitmap shot(w, h, 24);
  {
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    memory.Blit(0, 0, w, h, &screen, at.x, at.y);
  }
  wxImage seen = shot.ConvertToImage();
  int differing = 0;
  for (int y = 0; y < h; y++)
    differing += memcmp(seen.GetData() + 3 * y * w, picture.GetData() + 3 * y * DISPLAY_WIDTH, 3 * (size_t)w) != 0;
  return differing;
}

std::string log_text() { return g_log_window ? g_log_window->GetValue().ToStdString() : ""; }

}  // namespace

TEST(Program, StartsInItsHomeAndShowsTheFirstPuzzle) {
  std::string home = make_fixture_home("start");
  std::vector<int> givens = first_entry_true_candidates(home + "/puzzle/__mnew__.su_");
  ASSERT_GT(givens.size(), 16u);
  Script script;
  script.steps = {
      settle(),
      {"the screen shows the picture",
       [] {
         EngineLockGuard held;   // the worker cannot start a picture meanwhile
         if (gui_waits_pending() != 0) return false;
         int rows = rows_not_on_screen();
         child_note("rows_not_on_screen", std::to_string(rows));
         return rows == 0;
       },
       30000},
      {"look",
       [givens] {
         EngineLockGuard held;
         if (gui_waits_pending() != 0) return false;
         check_picture_is_the_display();
         CHILD_EXPECT_EQ(g_puzzle_num, 0);
         for (int c : givens) CHILD_EXPECT_EQ((int)g_can_state[c], 1);
         CHILD_EXPECT(g_main_frame->GetTitle().EndsWith("/puzzle/morvan.sud - puzzle 1"));
         CHILD_EXPECT_EQ(g_puzzle_combo->GetSelection(), 0);
         CHILD_EXPECT(g_puzzle_combo->GetStringSelection().StartsWith("1  --> "));
         CHILD_EXPECT_EQ((int)g_puzzle_combo->GetCount(), g_puzzle_count + 1);
         std::string log = log_text();
         // The worker's lines, in the order it wrote them.
         size_t clock = log.find("GHz. CPU\n"), fresh = log.find("Loading new puzzle file\n");
         CHILD_EXPECT(log.rfind("Begin Log....\n", 0) == 0);
         CHILD_EXPECT(clock != std::string::npos && fresh != std::string::npos && clock < fresh);
         // The first picture draws the entry's logic: its path counter, or "No paths".
         std::string counter = g_npaths > 0 ? "Path 1/" + std::to_string(g_npaths) : std::string("No paths");
         CHILD_EXPECT_EQ(g_status_bar->GetStatusText(0).ToStdString(), counter);
         return true;
       }},
      close_frame(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.notes["rows_not_on_screen"], "0");
  EXPECT_EQ(run.notes["started"], "1");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(fs::exists(home + "/puzzle/morvan.sud"));   // made from the template
}

// A save killed in the puzzle folder left its temp file, given its permissions; the default
// puzzle file is missing. The program makes it from the template and starts.
TEST(Program, StartsWhenAKilledSaveLeftItsTempFileBesideTheMissingDefaultFile) {
  std::string home = make_fixture_home("killed_save");
  const std::string temp = home + "/puzzle/___temp.tmp";
  { std::ofstream(temp, std::ios::binary) << "half a file"; }
  ASSERT_EQ(chmod(temp.c_str(), 0644), 0);
  Script script;
  script.steps = {settle(), close_frame()};
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.notes["started"], "1");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(fs::exists(home + "/puzzle/morvan.sud"));   // made from the template
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
}

TEST(Program, EachStartupErrorShowsItsTextAndEndsBeforeAnyWindow) {
  const char* no_home = "Error:Can't find the Morva home directory.";
  const char* settings_kind =
      "Error:Can't find the Morva home directory.\nThe settings file [%s/morva.dfs] is not a regular file.";
  auto fifo = [](const std::string& home) { ASSERT_EQ(mkfifo((home + "/morva.dfs").c_str(), 0600), 0); };
  auto directory = [](const std::string& home) { fs::create_directory(home + "/morva.dfs"); };
  const struct {
    const char* name;
    std::vector<std::string> leave_out;
    const char* text;   // %s: the home directory
    std::function<void(const std::string& home)> make;
  } cases[] = {
      {"no_settings", {"morva.dfs"}, no_home, nullptr},
      {"no_puzzle", {"puzzle"}, "Error:Can't find the Morva puzzle directory, [%s/puzzle].", nullptr},
      {"no_library", {"library", "bitmaps", "gfonts"},   // the first check wins
       "Error:Can't find the Morva library directory, [%s/library].", nullptr},
      {"no_bitmaps", {"bitmaps", "gfonts"}, "Error:Can't find the Morva bitmap directory, [%s/bitmaps].", nullptr},
      {"no_fonts", {"gfonts"}, "Error:Can't find the Morva font directory, [%s/gfonts].", nullptr},
      {"no_template", {"__mnew__.su_"}, "Error:Can't find the Morva default puzzle file: [%s/puzzle/morvan.sud].\n"
       "Can't open template file", nullptr},
      // The reason the default file cannot be made is in the box, under the missing file's name.
      {"temp_name_taken", {},
       "Error:Can't find the Morva default puzzle file: [%s/puzzle/morvan.sud].\n"
       "Not saved: %s/puzzle/___temp.tmp is in the way (not a temp file of an unfinished save)\n"
       "Can't make %s/puzzle/morvan.sud from the template",
       [](const std::string& home) { fs::create_directory(home + "/puzzle/___temp.tmp"); }},
      {"no_home", {}, no_home, nullptr},
      {"settings_fifo", {"morva.dfs"}, settings_kind, fifo},
      {"settings_directory", {"morva.dfs"}, settings_kind, directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string home = make_fixture_home(c.name, c.leave_out);
    std::string settings_path = home + "/morva.dfs";
    if (c.make) c.make(home);
    if (std::string(c.name) == "no_home") home += "/missing";
    std::string shown = fs::weakly_canonical(home).string();
    // What lies at the settings file's name (a FIFO is never opened here), and its bytes.
    auto settings_now = [&] {
      fs::file_type kind = fs::symlink_status(settings_path).type();
      return std::make_pair(kind, kind == fs::file_type::regular ? read_file_bytes(settings_path)
                                                                 : std::vector<unsigned char>{});
    };
    auto settings = settings_now();
    wxString text(c.text);
    text.Replace("%s", shown);
    Script script;
    script.start = [text](MyApp& app) {
      bool ok = true;
      wxTEST_DIALOG(ok = app.MyApp::OnInit(), ExpectBox("Startup Error", text, wxID_OK));
      CHILD_EXPECT(g_main_frame == nullptr);
      return ok;
    };
    RunReport run = run_program(home, script);
    expect_clean_run(run);
    EXPECT_EQ(run.notes["started"], "0");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(settings_now(), settings);   // not written
    EXPECT_FALSE(fs::exists(home + "/puzzle/morvan.sud"));
  }
}

// A stand-in X server on the abstract socket of a display: it takes each connection's set-up
// request and then closes the connection at once, as a server does while it resets, or answers
// that the set-up failed, with a reason. On a socket file, a stand-in Wayland compositor that
// closes each connection after the client's first request.
class SetupRefuser {
 public:
  SetupRefuser(const std::string& display, const char* reason)
      : SetupRefuser("/tmp/.X11-unix/X" + display.substr(1), true, reason) {}
  SetupRefuser(const std::string& name, bool abstract, const char* reason) : m_reason(reason ? reason : "") {
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    size_t offset = abstract ? 1 : 0;   // an abstract name starts with a NUL byte
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
    m_listening = m_listener >= 0 && bind(m_listener, (const sockaddr*)&address, length) == 0 && listen(m_listener, 8) == 0;
    if (m_listening) m_thread = std::thread([this] { serve(); });
  }
  ~SetupRefuser() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
  }
  bool listening() const { return m_listening; }

 private:
  void serve() {
    while (!m_stop) {
      pollfd waiting{m_listener, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      int client = accept(m_listener, nullptr, nullptr);
      if (client < 0) continue;
      unsigned char request[12];
      ssize_t ignored = read(client, request, sizeof request);
      if (!m_reason.empty()) {
        unsigned char reply[8 + 64] = {0, (unsigned char)m_reason.size(), 11, 0, 0, 0, 0, 0};
        std::memcpy(reply + 8, m_reason.data(), m_reason.size());
        ignored = write(client, reply, 8 + (m_reason.size() + 3) / 4 * 4);
      }
      (void)ignored;
      close(client);
    }
  }

  std::string m_reason;
  int m_listener = -1;
  bool m_listening = false;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The program run in a fixture home with the environment that env (an "env ..." command) makes:
// its wait status and its output, stderr included.
std::pair<int, std::string> run_without_toolkit_check(const std::string& env) {
  std::string home = make_fixture_home("no_display");
  std::string command = "cd '" + home + "' && " + env + " '" + std::string(MORVA_HOME_DIR) + "/morva' 2>&1";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return {-1, "popen failed"};
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, child)) > 0) output.append(buffer, n);
  return {pclose(child), output};
}

// Without a display that answers, the program ends at once with exit code 1 and one line that names
// the display and what its sockets answered, instead of the toolkit's failed message box.
TEST(Program, WithoutADisplayEndsAtOnceAndSaysWhy) {
  const struct {
    const char* name;
    bool served;             // a stand-in server listens on the abstract socket
    const char* reason;      // what it answers the set-up; null: it closes the connection
    const char* abstract;    // what the line says of the abstract socket
  } cases[] = {
      {"no server", false, nullptr, "Connection refused"},
      {"closed during the set-up", true, nullptr, "connected, the server closed the connection before answering its set-up"},
      {"set-up refused", true, "Maximum number of clients reached", "connected, set-up refused: Maximum number of clients reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string display = unserved_display();
    ASSERT_FALSE(display.empty());
    std::unique_ptr<SetupRefuser> server;
    if (c.served) {
      server = std::make_unique<SetupRefuser>(display, c.reason);
      ASSERT_TRUE(server->listening());
    }
    auto [status, output] = run_without_toolkit_check("env -u WAYLAND_DISPLAY DISPLAY=" + display);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
    std::string line = "morva: cannot open the display " + display + " (abstract socket @" + socket + ": " +
                       c.abstract + "; " + socket + ": No such file or directory; /tmp/.X" + display.substr(1) +
                       "-lock missing)\n";
    // The line ends the output; the X library may have said something of its own before it.
    ASSERT_GE(output.size(), line.size()) << output;
    EXPECT_EQ(output.substr(output.size() - line.size()), line) << output;
    EXPECT_EQ(output.find("Gtk"), std::string::npos) << output;
  }
}

TEST(Program, ClosingStoresThePositionWritesTheSettingsAndEndsPromptly) {
  enum WorkerState { IDLE, WAITS_FOR_PICTURE, WAITS_FOR_ANSWER };
  const struct {
    const char* name;
    WorkerState worker;
  } cases[] = {{"close_idle", IDLE}, {"close_picture", WAITS_FOR_PICTURE}, {"close_question", WAITS_FOR_ANSWER}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string home = make_fixture_home(c.name);
    Script script;
    script.steps = {settle(), do_step("move", [] { g_main_frame->Move(37, 45); }), settle()};
    if (c.worker != IDLE) {
      // The worker hands over a picture, or asks for a case number (a load with a modifier key
      // held), and waits for this thread, which is busy closing.
      bool question = c.worker == WAITS_FOR_ANSWER;
      script.steps.push_back(do_step("close while the worker waits", [question] {
        if (question) {
          g_load_key_mods = KEY_MOD_CTRL;
          g_reload = 1;
        } else {
          g_dirty = 1;
        }
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled_ms(3000));
        while (gui_waits_pending() == 0 && std::chrono::steady_clock::now() < end) wxMilliSleep(1);
        CHILD_EXPECT(gui_waits_pending() > 0);
        child_mark_close();
        g_main_frame->Close();
      }));
    } else {
      script.steps.push_back(close_frame());
    }
    RunReport run = run_program(home, script);
    expect_clean_run(run);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_GE(run.close_to_exit_ms, 0.0);
    // The close waits for nothing: the worker, whatever it waited for, saw the quit at the end of
    // its wait and ended, so the close waited for one of its waits at most.
    ASSERT_EQ(run.notes.count(WORKER_WAITS_AFTER_QUIT), 1u);
    EXPECT_LE(std::stol(run.notes[WORKER_WAITS_AFTER_QUIT]), IDLE_SLEEP_MS);
    RecordProperty(std::string(c.name) + "_ms", std::to_string((int)run.close_to_exit_ms));
    RecordProperty(std::string(c.name) + "_worker_waits_ms", run.notes[WORKER_WAITS_AFTER_QUIT]);
    std::vector<unsigned char> settings = read_file_bytes(home + "/morva.dfs");
    ASSERT_EQ(settings.size(), 808u);
    EXPECT_EQ(settings[752] | (settings[753] << 8), 37);
    EXPECT_EQ(settings[754] | (settings[755] << 8), 45);
  }
}

TEST(Program, ClosingAsksBeforeAbandoningChanges) {
  std::string home = make_fixture_home("close_asks");
  const char* close_box = "\nAbandon Changes?             \n";
  const char* exit_item = "\nAbandon Changes?            \n";
  Script script;
  script.steps = {
      settle(),
      do_step("a puzzle only in the buffer: Cancel keeps the program",
              [close_box] {
                g_puzzle_num = -1;
                wxTEST_DIALOG(g_main_frame->Close(), ExpectBox("Exit Morva...", close_box, wxID_CANCEL));
                CHILD_EXPECT(g_main_frame != nullptr);
              }),
      do_step("after a save the Exit item still asks",
              [exit_item] {
                g_puzzle_num = 0;
                g_hist_count = g_hist_saved = 2;
                wxCommandEvent exit(wxEVT_MENU, MENU_EXIT_ID);
                wxTEST_DIALOG(g_main_frame->ProcessWindowEvent(exit),
                              ExpectBox("Exit Morva...", exit_item, wxID_CANCEL));
                CHILD_EXPECT(g_main_frame != nullptr);
                CHILD_EXPECT_EQ(g_close_confirmed, 0);
              }),
      do_step("OK in the Exit item's question closes without a second question",
              [exit_item] {
                child_mark_close();
                wxCommandEvent exit(wxEVT_MENU, MENU_EXIT_ID);
                wxTEST_DIALOG(g_main_frame->ProcessWindowEvent(exit), ExpectBox("Exit Morva...", exit_item, wxID_OK));
              }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_LT(run.close_to_exit_ms, scaled_ms(2000));
  EXPECT_EQ(read_file_bytes(home + "/morva.dfs").size(), 808u);
}

// A display name that does not open gets its reason: a name of no display's form, a number out of
// range, a host name too long, a TCP port that refuses, a screen the server does not have. The
// backends are tried as GTK tries them: where a Wayland display answers before X11 or after it,
// the program leaves the choice to the toolkit; where none answers, it says so.
TEST(Program, ADisplayThatDoesNotOpenIsNamedWithItsReason) {
  const std::string own = getenv("DISPLAY");
  const std::string own_server = own.substr(0, own.rfind('.') > own.rfind(':') ? own.rfind('.') : own.size());
  // A TCP port on this machine that refuses connections.
  int refused_number = -1;
  for (int n = 309; n < 400 && refused_number < 0; n++) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)(6000 + n));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (const sockaddr*)&address, sizeof address) != 0 && errno == ECONNREFUSED) refused_number = n;
    close(fd);
  }
  ASSERT_GE(refused_number, 0);
  const std::string refused = std::to_string(refused_number), long_host(298, 'x');
  // A stand-in Wayland display in a runtime folder of the test's own.
  std::string runtime = (fs::temp_directory_path() / "morva_wayland_XXXXXX").string();
  ASSERT_TRUE(mkdtemp(runtime.data()));
  SetupRefuser wayland(runtime + "/wayland-test", false, nullptr);
  ASSERT_TRUE(wayland.listening());
  const std::string wayland_env = "XDG_RUNTIME_DIR='" + runtime + "' WAYLAND_DISPLAY=wayland-test";
  const struct {
    std::string env;      // what the program runs with, besides GDK_BACKEND=x11 unless it names one
    std::string reason;   // the end of its line; empty: the toolkit's own start, which fails
  } cases[] = {
      {"DISPLAY=garbage", "cannot open the display garbage (no ':' before a display number: a display name is "
                          "[host]:number[.screen])"},
      {"DISPLAY=:99999999999", "cannot open the display :99999999999 (the display number 99999999999 is out of range "
                               "(0 to 2147483647))"},
      {"DISPLAY=" + long_host + ":0", "cannot open the display " + long_host + ":0 (the host name has 298 characters, "
                                      "more than the 255 a host name can have)"},
      {"DISPLAY=127.0.0.1:" + refused, "cannot open the display 127.0.0.1:" + refused + " (TCP port " +
                                           std::to_string(6000 + refused_number) + " of 127.0.0.1: 127.0.0.1 Connection refused)"},
      {"DISPLAY=" + own_server + ".1", "cannot open the display " + own_server + ".1 (screen 1 does not exist: the server of " +
                                         own_server + " has 1 screen)"},
      {"-u DISPLAY GDK_BACKEND=wayland,x11 " + wayland_env, ""},
      {"-u DISPLAY GDK_BACKEND=x11,wayland " + wayland_env, ""},
      {"-u DISPLAY GDK_BACKEND=wayland XDG_RUNTIME_DIR='" + runtime + "' WAYLAND_DISPLAY=nothing",
       "no display: GDK_BACKEND=\"wayland\" names no backend that opens here (Wayland: " + runtime +
           "/nothing: No such file or directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.substr(0, 80));
    bool names_backend = c.env.find("GDK_BACKEND=") != std::string::npos;
    auto [status, output] = run_without_toolkit_check("env -u WAYLAND_DISPLAY " +
                                                      std::string(names_backend ? "" : "GDK_BACKEND=x11 ") + c.env);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (c.reason.empty()) {
      // Not refused by the check: the toolkit tried Wayland (which closes) and X11 (with no DISPLAY).
      EXPECT_EQ(output.find("morva: "), std::string::npos) << output;
      EXPECT_NE(output.find("Unable to initialize GTK+"), std::string::npos) << output;
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    std::string line = "morva: " + c.reason + "\n";
    EXPECT_TRUE(output.size() >= line.size() && output.compare(output.size() - line.size(), line.size(), line) == 0)
        << "the output does not end with\n" << line << "but is\n" << output;
  }
  fs::remove_all(runtime);
}

// The check's own set-up request, sent to a server that has closed the socket already, gives the
// error in words: it raises no SIGPIPE, which would end the program with status 141 and no line.
TEST(Program, TheDisplayCheckSurvivesAServerThatClosedTheSocket) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  close(pair[1]);
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    std::string text = x_setup_answer(pair[0]);
    ssize_t ignored = write(answer[1], text.data(), text.size());
    (void)ignored;
    _exit(0);
  }
  close(answer[1]);
  close(pair[0]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(answer[0], buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
  close(answer[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "");
  EXPECT_EQ(text, "set-up not sent: Broken pipe");
}
