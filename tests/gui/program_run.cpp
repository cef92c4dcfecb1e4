#include "program_run.h"

#include "engine/worker_thread.h"
#include "gui/main/display_check.h"
#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "platform/engine_lock.h"
#include "thread_places.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

int s_report_fd = -1;

long long monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Where the child stands, in memory the parent shares: the step the GUI thread polls, written by
// that thread, and the engine's words, copied by a thread of the child's own every few
// milliseconds (the GUI thread may be the one that stands still). The parent reads it when the
// run's limit passes. Times are of the monotonic clock, which both processes share.
struct ChildPlace {
  std::atomic<int> step{-1};              // -1: the start, before the first step; the step count: after the last
  std::atomic<int> polling{0};            // 1 while the GUI thread is inside the step's poll
  std::atomic<long long> tick_ns{0};      // when the GUI thread's last tick began
  std::atomic<int> work{WORK_IDLE}, pass{0}, gui_waits{0}, queued_writes{0};
  std::atomic<long long> words_ns{0};     // when the engine's words were copied last
};
ChildPlace* s_place = nullptr;
constexpr int WORDS_COPY_MS = 20;

// In the child: a thread of its own copies the engine's words into the shared place.
void start_copying_engine_words() {
  std::thread([] {
    pthread_setname_np(pthread_self(), "step watcher");
    for (;;) {
      s_place->work = engine_work();
      s_place->pass = pass_running();
      s_place->gui_waits = gui_waits_pending();
      s_place->queued_writes = engine_posted_count();
      s_place->words_ns = monotonic_ns();
      std::this_thread::sleep_for(std::chrono::milliseconds(WORDS_COPY_MS));
    }
  }).detach();
}

const char* work_name(int work) {
  static const char* const names[] = {"WORK_IDLE", "WORK_STEP", "WORK_PASS", "WORK_ANALYSIS", "WORK_LOAD", "WORK_LISTING"};
  return work >= 0 && work < (int)std::size(names) ? names[work] : "?";
}

std::string ms_since(long long ns) { return std::to_string((monotonic_ns() - ns) / 1000000) + " ms"; }

// The step that was running and the words of the engine, as the child last wrote them.
std::string place_text(const ChildPlace& place, const Script& script) {
  int step = place.step;
  int steps = (int)script.steps.size();
  std::string text = step < 0        ? "the start, before the first step"
                     : step >= steps ? "after the last step: closing"
                                     : "step " + std::to_string(step + 1) + " of " + std::to_string(steps) + " \"" +
                                           script.steps[step].name + "\"";
  if (step >= 0 && step < steps && place.tick_ns)
    text += place.polling ? ", the GUI thread inside its poll for " + ms_since(place.tick_ns)
                          : ", its last poll begun " + ms_since(place.tick_ns) + " ago";
  text += "\nengine: engine_work() " + std::string(work_name(place.work)) + ", pass_running() " +
          std::to_string(place.pass.load()) + ", gui_waits_pending() " + std::to_string(place.gui_waits.load()) +
          ", writes queued " + std::to_string(place.queued_writes.load());
  text += place.words_ns ? " (copied " + ms_since(place.words_ns) + " ago)" : " (never copied)";
  return text;
}

void report_line(const std::string& kind, const std::string& text) {
  if (s_report_fd < 0) return;
  std::string line = kind + " ";
  for (char c : text) line += c == '\n' ? '|' : c;
  line += '\n';
  ssize_t ignored = write(s_report_fd, line.data(), line.size());
  (void)ignored;
}

// The program's application with a script: the start-up as the script wants it, then a timer
// that polls the steps one after the other.
class ScriptedApp : public MyApp {
 public:
  ScriptedApp(const std::string& exe, Script script) : m_script(std::move(script)), m_timer(this) {
    m_exe_path = wxString::FromUTF8(exe.c_str());
    Bind(wxEVT_TIMER, &ScriptedApp::OnTimer, this);
  }

  bool OnInit() override {
    bool ok = m_script.start ? m_script.start(*this) : MyApp::OnInit();
    child_note("started", ok ? "1" : "0");
    if (ok && !m_script.steps.empty()) m_timer.Start(POLL_MS);
    return ok;
  }

 private:
  static constexpr int POLL_MS = 5;

  void OnTimer(wxTimerEvent&) {
    if (m_next >= m_script.steps.size()) return;
    ScriptStep& step = m_script.steps[m_next];
    // A step's time counts from its first poll: a busy machine may start the event loop late.
    if (m_step_started == std::chrono::steady_clock::time_point()) m_step_started = std::chrono::steady_clock::now();
    s_place->step = (int)m_next;
    s_place->tick_ns = monotonic_ns();
    if (!m_busy) {
      m_busy = true;   // a step that opens a modal loop must not be polled again from inside it
      s_place->polling = 1;
      bool done = step.poll();
      s_place->polling = 0;
      m_busy = false;
      if (done) {
        report_line("STEP", step.name);
        m_next++;
        s_place->step = (int)m_next;
        m_step_started = std::chrono::steady_clock::time_point();
        if (m_next >= m_script.steps.size()) m_timer.Stop();
        return;
      }
    }
    // Looked at after the poll: a step done by the time a late tick polls it has passed (a busy
    // machine may leave the loop unscheduled past a limit). Also reached from inside a modal loop
    // that a step opened (a box nobody answers).
    if (std::chrono::steady_clock::now() - m_step_started > std::chrono::milliseconds(scaled_ms(step.timeout_ms))) {
      child_fail("step \"" + step.name + "\" timed out after " + std::to_string(scaled_ms(step.timeout_ms)) + " ms");
      _exit(97);
    }
  }

  Script m_script;
  wxTimer m_timer;
  size_t m_next = 0;
  bool m_busy = false;
  std::chrono::steady_clock::time_point m_step_started;
};

// The child's stderr goes to a file the parent reads after the run: it passes the text on to its
// own stderr and fails the run on every line where the toolkit or the thread checker complains.
std::string stderr_capture_path() {
  static int runs = 0;
  return (fs::temp_directory_path() / ("morva_gui_stderr_" + std::to_string(getpid()) + "_" +
                                       std::to_string(++runs)))
      .string();
}

void check_child_stderr(const std::string& path, RunReport& report) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    fprintf(stderr, "%s\n", line.c_str());
    if (line.find("Gtk-CRITICAL") != std::string::npos || line.find("Gtk-WARNING") != std::string::npos)
      report.failures.push_back("toolkit complaint on stderr: " + line);
    // The thread checker's reports of the child (its exit code is the program's own).
    if (line.find("WARNING: ThreadSanitizer:") != std::string::npos)
      report.failures.push_back("thread checker report on stderr: " + line);
  }
  fs::remove(path);
}

void copy_into(const fs::path& from, const fs::path& to) {
  fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

// The fixture homes made during the running test. When the test ends they are removed if it
// passed; a failed test's homes stay for a look, and their paths are printed.
std::vector<fs::path> s_test_homes;

class FixtureHomeCleaner : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    bool failed = test.result()->Failed();
    for (const fs::path& home : s_test_homes) {
      if (failed) {
        fprintf(stderr, "%s.%s failed: its fixture home is kept at %s\n", test.test_suite_name(), test.name(),
                home.c_str());
      } else {
        std::error_code ignored;
        fs::remove_all(home, ignored);
      }
    }
    s_test_homes.clear();
  }
};

const bool s_cleaner_listening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FixtureHomeCleaner);
  return true;
}();

}  // namespace

int test_time_scale() {
  static const int scale = [] {
    const char* text = getenv("MORVA_TEST_TIME_SCALE");
    char* end = nullptr;
    long v = text ? strtol(text, &end, 10) : 0;
    if (text && (end == text || *end || v < 1 || v > 100)) {
      fprintf(stderr, "MORVA_TEST_TIME_SCALE=%s is not a whole number from 1 to 100: 2 taken\n", text);
      v = 0;
    }
    return v ? (int)v : 2;
  }();
  return scale;
}

int scaled_ms(int ms) { return ms * test_time_scale(); }

void child_fail(const std::string& what) { report_line("FAIL", what); }
void child_note(const std::string& key, const std::string& value) { report_line("NOTE", key + "=" + value); }
void child_mark_close() { report_line("CLOSE", std::to_string(monotonic_ns())); }

ScriptStep do_step(const std::string& name, std::function<void()> action) {
  return {name, [action] {
            action();
            return true;
          }};
}

// Unscaled: what a start or a shutdown may take before a run counts as hung.
constexpr int START_ALLOWANCE_MS = 120000;
// Unscaled: what gdb may take to print the stacks of a hung child.
constexpr int STACKS_ALLOWANCE_MS = 30000;

// The exit code of a child that could not open its display: its toolkit never started.
constexpr int NO_DISPLAY_EXIT = 121;
// How many times a program whose display refused it is started in all.
constexpr int DISPLAY_ATTEMPTS = 3;

// One run; no_display gets the reason when the child could not open its display.
RunReport run_program_once(const std::string& home, const Script& script, int limit_ms, std::string& no_display) {
  RunReport report;
  int fds[2];
  if (pipe(fds) != 0) {
    report.failures.push_back("no pipe");
    return report;
  }
  std::string stderr_path = stderr_capture_path();
  int stderr_fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  void* shared = mmap(nullptr, sizeof(ChildPlace), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    report.failures.push_back("no memory shared with the child");
    return report;
  }
  s_place = new (shared) ChildPlace;
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (stderr_fd >= 0) dup2(stderr_fd, 2);
    s_report_fd = fds[1];
    // gdb, started by the parent when the run's limit passes, may read this process's stacks.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    start_copying_engine_words();
    // As the program's own entry does, before the toolkit: the toolkit would only fail in a box.
    std::string problem = display_open_problem();
    if (!problem.empty()) {
      report_line("NODISPLAY", problem);
      _exit(NO_DISPLAY_EXIT);
    }
    auto* app = new ScriptedApp(home + "/morva", script);
    wxApp::SetInstance(app);
    char arg0[] = "morva";
    char* argv[] = {arg0, nullptr};
    int argc = 1;
    int code = program_exit_code(wxEntry(argc, argv));
    if (g_wx_asserts) child_fail("toolkit asserts: " + std::to_string(g_wx_asserts.load()));
    child_note(WORKER_WAITS_AFTER_QUIT, std::to_string(worker_waits_after_quit_ms()));
    _exit(code);
  }
  close(fds[1]);
  if (stderr_fd >= 0) close(stderr_fd);
  // The start (toolkit, fonts, the first puzzle and its analysis) and the shutdown come before the
  // first step and after the last: on a busy machine, with several programs starting side by
  // side, they get the longer of the run's limit and a start allowance.
  int start_ms = std::max(limit_ms, scaled_ms(START_ALLOWANCE_MS));
  int allowed_ms = start_ms;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(allowed_ms);
  std::string pending;
  long long close_ns = -1;
  bool open = true;
  while (open && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      open = false;
      break;
    }
    pending.append(buffer, (size_t)n);
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::string kind = line.substr(0, line.find(' '));
      std::string text = line.size() > kind.size() ? line.substr(kind.size() + 1) : "";
      if (kind == "FAIL") {
        report.failures.push_back(text);
      } else if (kind == "NOTE") {
        size_t eq = text.find('=');
        report.notes[text.substr(0, eq)] = eq == std::string::npos ? "" : text.substr(eq + 1);
      } else if (kind == "NODISPLAY") {
        no_display = text;
      } else if (kind == "CLOSE") {
        close_ns = std::stoll(text);
        allowed_ms = start_ms;
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(allowed_ms);
      } else if (kind == "STEP") {
        // The run goes on: the limit counts from its last step, so a slow machine, which
        // slows every step alike, does not reach it and a hung program still does.
        allowed_ms = limit_ms;
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(allowed_ms);
      }
    }
  }
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) usleep(2000);
  long long exit_ns = monotonic_ns();
  close(fds[0]);
  if (done == 0) {
    // What the run stood at, and where its threads stand, before it is ended.
    std::string place = place_text(*s_place, script);
    std::string threads = thread_places(pid, scaled_ms(STACKS_ALLOWANCE_MS));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    munmap(shared, sizeof(ChildPlace));
    report.failures.push_back("the program did not end within " + std::to_string(allowed_ms) +
                              " ms of its last step; running: " + place + "\n" + threads);
    check_child_stderr(stderr_path, report);
    return report;
  }
  munmap(shared, sizeof(ChildPlace));
  check_child_stderr(stderr_path, report);
  if (WIFEXITED(status)) report.exit_code = WEXITSTATUS(status);
  else report.failures.push_back("the program ended by signal " + std::to_string(WTERMSIG(status)));
  if (close_ns >= 0) report.close_to_exit_ms = (exit_ns - close_ns) / 1e6;
  return report;
}

std::function<void(int start)> g_before_display_restart;

std::string unserved_display() {
  for (int n = 65000; n < 65500; n++)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      return ":" + std::to_string(n);
  return "";
}

RunReport run_program(const std::string& home, Script script, int limit_ms) {
  limit_ms = scaled_ms(limit_ms);   // before the fork: the child keeps the factor read here
  for (int attempt = 1;; attempt++) {
    std::string no_display;
    RunReport report = run_program_once(home, script, limit_ms, no_display);
    // Only a child that ended before its toolkit started is started again: nothing of the run was
    // done yet. A program that starts and then fails keeps its failures.
    if (no_display.empty() || report.exit_code != NO_DISPLAY_EXIT) return report;
    if (attempt == DISPLAY_ATTEMPTS) {
      report.failures.push_back("the program could not open its display in " + std::to_string(attempt) +
                                " starts: " + no_display);
      return report;
    }
    std::printf("[ display  ] the program could not open its display (%s): started again, start %d of %d\n",
                no_display.c_str(), attempt + 1, DISPLAY_ATTEMPTS);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
    if (g_before_display_restart) g_before_display_restart(attempt + 1);
  }
}

void expect_clean_run(const RunReport& report) {
  for (const auto& failure : report.failures) ADD_FAILURE() << failure;
}

std::string make_fixture_home(const std::string& name, const std::vector<std::string>& leave_out) {
  auto left_out = [&](const std::string& entry) {
    for (const auto& e : leave_out)
      if (e == entry) return true;
    return false;
  };
  fs::path home = fs::temp_directory_path() / ("morva_gui_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(home);
  fs::create_directories(home);
  if (std::find(s_test_homes.begin(), s_test_homes.end(), home) == s_test_homes.end()) s_test_homes.push_back(home);
  for (const char* dir : {"puzzle", "library", "bitmaps", "gfonts"})
    if (!left_out(dir)) fs::create_directories(home / dir);
  if (!left_out("morva.dfs")) copy_into(fs::path(MORVA_HOME_DEFAULTS) / "morva.dfs", home / "morva.dfs");
  if (!left_out("puzzle") && !left_out("__mnew__.su_"))
    copy_into(fs::path(MORVA_HOME_DEFAULTS) / "puzzle" / "__mnew__.su_", home / "puzzle" / "__mnew__.su_");
  if (!left_out("bitmaps") && !left_out("bitmap files"))
    for (const auto& picture : fs::directory_iterator(fs::path(MORVA_HOME_DIR) / "bitmaps"))
      copy_into(picture.path(), home / "bitmaps" / picture.path().filename());
  if (!left_out("gfonts"))
    for (const auto& font : fs::directory_iterator(fs::path(MORVA_HOME_DIR) / "gfonts"))
      copy_into(font.path(), home / "gfonts" / font.path().filename());
  return home.string();
}

std::vector<unsigned char> read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

ScriptStep close_program() {
  return do_step("close the program", [] {
    g_close_confirmed = 1;
    child_mark_close();
    g_main_frame->Close();
  });
}

void print_notes(const RunReport& report, const std::string& suffix) {
  for (auto& [key, value] : report.notes)
    if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
      std::printf("%s: %s\n", key.c_str(), value.c_str());
}
