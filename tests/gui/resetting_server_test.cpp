// The program as the only client of an X server that resets when its last client leaves (as xinit
// and xvfb-run start one), on a busy machine: no connection of its own may leave while the
// toolkit's is accepted but not yet set up, or the reset drops the toolkit's and the start fails.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "thread_places.h"

namespace fs = std::filesystem;

namespace {

// A child process, in a process group of its own with what it starts, ended with them when it goes
// out of scope; the child alone is killed when the test program dies.
class Child {
 public:
  // Runs body in the child; body does not return.
  template <class Body>
  explicit Child(Body body) {
    m_pid = fork();
    if (m_pid == 0) {
      setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      body();
      _exit(127);
    }
    setpgid(m_pid, m_pid);
  }
  ~Child() { end(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return m_pid; }
  // The wait status once the child has ended, else -1.
  int ended() {
    if (m_pid > 0 && m_status < 0) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
    }
    return m_status;
  }
  // SIGTERM to the group, so that a script ends what it started; SIGKILL after 5 s.
  void end() {
    if (m_pid <= 0) return;
    kill(-m_pid, SIGTERM);
    for (int i = 0; i < 100 && ended() < 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(-m_pid, SIGKILL);
    if (ended() < 0) waitpid(m_pid, &m_status, 0);
  }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
};

// Runs a command with its output to a file; the descriptor keep stays open in it.
[[noreturn]] void exec_command(const std::vector<std::string>& words, const std::string& output, int keep = -1) {
  int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, 1);
  dup2(out, 2);
  for (int fd = 3; fd < 1024; fd++)
    if (fd != keep) close(fd);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Twice as many processes as this process has cores to run on (all of the machine's, or those a
// taskset left it), each spinning.
std::vector<std::unique_ptr<Child>> busy_processes() {
  std::vector<std::unique_ptr<Child>> busy;
  cpu_set_t usable;
  int cores = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
  for (int i = 0; i < 2 * std::max(1, cores); i++)
    busy.push_back(std::make_unique<Child>([] { exec_command({"sh", "-c", "while :; do :; done"}, "/dev/null"); }));
  return busy;
}

// The processor time the process has used, all its threads, in milliseconds; -1 when it is gone.
long processor_ms(pid_t pid) {
  std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(") ");
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long user = 0, system = 0;
  // After the name: the state and ten more fields, then utime and stime.
  for (int i = 0; i < 11; i++) fields >> field;
  if (!(fields >> user >> system)) return -1;
  return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

// The connections the server's audit log says it set up for the process.
int connections_set_up(const std::string& log, pid_t pid) {
  std::string mark = " pid=" + std::to_string(pid) + " )";
  int count = 0;
  for (size_t at = 0; (at = log.find(mark, at)) != std::string::npos; at += mark.size()) count++;
  return count;
}

// A top-level window whose title starts with the main window's and that is shown.
bool main_window_shown(Display* display) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  bool shown = false;
  for (unsigned i = 0; i < count && !shown; i++) {
    char* title = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &title) && title) {
      shown = std::string(title).rfind("MORVA-V2 ", 0) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
              attributes.map_state == IsViewable;
      XFree(title);
    }
  }
  if (children) XFree(children);
  return shown;
}

// One start on a server of its own: "" when the main window was shown, else what happened; *used
// gets the processor time the program used.
std::string start_on_a_resetting_server(const std::string& folder, const std::string& program, int start, long* used) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  std::string server_log = folder + "/xvfb_" + std::to_string(start) + ".log";
  // No -noreset: the server resets when its last client leaves. -audit 2 logs each connection
  // whose set-up is done, with the process it comes from.
  Child server([&] {
    exec_command({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  "-audit", "2"},
                 server_log, fds[1]);
  });
  close(fds[1]);
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  char c;
  while (poll(&readable, 1, scaled_ms(10000)) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return "Xvfb took no display: " + file_text(server_log);
  std::string display = ":" + number, program_log = folder + "/morva_" + std::to_string(start) + ".log";
  Child morva([&] {
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    exec_command({program}, program_log);
  });
  // Only once the toolkit's connection is set up (the check's is the first) does this test connect:
  // a watcher that came and went while the program connects would itself reset the server.
  // Beside busy processes a start may take long by the clock: it has hung only once the program
  // used START_PROCESSOR_MS of processor time, or neither it nor its server used any for STILL_MS.
  const int START_PROCESSOR_MS = scaled_ms(60000), STILL_MS = scaled_ms(30000);
  long progress = 0;
  *used = 0;
  auto still_since = std::chrono::steady_clock::now();
  Display* watcher = nullptr;
  std::string result;
  for (;;) {
    if (int status = morva.ended(); status >= 0) {
      std::string output = file_text(program_log);
      result = "the program ended (" +
               (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                  : "signal " + std::to_string(WTERMSIG(status))) +
               ") before its main window was shown: " + output.substr(output.rfind('\n', output.size() - 2) + 1);
      break;
    }
    if (!watcher && connections_set_up(file_text(server_log), morva.pid()) >= 2) watcher = XOpenDisplay(display.c_str());
    if (watcher && main_window_shown(watcher)) {
      result = "";
      break;
    }
    long program_ms = processor_ms(morva.pid()), server_ms = processor_ms(server.pid());
    if (program_ms + server_ms > progress) {
      progress = program_ms + server_ms;
      still_since = std::chrono::steady_clock::now();
    }
    *used = std::max(*used, program_ms);
    bool still = std::chrono::steady_clock::now() - still_since > std::chrono::milliseconds(STILL_MS);
    if (*used > START_PROCESSOR_MS || still) {
      result = "the main window was not shown: the program " +
               (still ? "and its server used no processor time for " + std::to_string(STILL_MS) + " ms"
                      : "used " + std::to_string(*used) + " ms of processor time") +
               "; " + thread_places(morva.pid(), scaled_ms(30000));
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  morva.end();
  if (watcher) XCloseDisplay(watcher);
  return result;
}

TEST(Program, StartsAsTheOnlyClientOfAServerThatResetsBesideBusyProcesses) {
  constexpr int STARTS = 12;
  std::string home = make_fixture_home("resetting_server");
  // The program takes its home from where it lies.
  std::string program = home + "/morva";
  std::error_code linked;
  fs::create_hard_link(std::string(MORVA_HOME_DIR) + "/morva", program, linked);
  if (linked) fs::copy_file(std::string(MORVA_HOME_DIR) + "/morva", program);
  auto busy = busy_processes();
  auto began = std::chrono::steady_clock::now();
  int failed = 0;
  long most_used = 0;
  for (int start = 1; start <= STARTS; start++) {
    long used = 0;
    std::string problem = start_on_a_resetting_server(home, program, start, &used);
    most_used = std::max(most_used, used);
    if (!problem.empty()) {
      failed++;
      ADD_FAILURE() << "start " << start << ": " << problem;
    }
  }
  busy.clear();
  std::printf("%d of %d starts failed, %.1f s; a start used %ld ms of processor time at most\n", failed, STARTS,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), most_used);
}

// The picture command (scripts/screenshot.sh) on a busy machine: each run makes a PNG picture.
TEST(PictureCommand, MakesItsPictureEveryTimeBesideBusyProcesses) {
  constexpr int RUNS = 6;
  std::string folder = make_fixture_home("picture_command", {"morva.dfs", "puzzle", "library", "bitmaps", "gfonts"});
  std::string build = fs::path(MORVA_HOME_DIR).parent_path().string();
  auto busy = busy_processes();
  int failed = 0;
  for (int run = 1; run <= RUNS; run++) {
    std::string picture = folder + "/shot_" + std::to_string(run) + ".png", log = folder + "/shot_" + std::to_string(run) + ".log";
    Child command([&] { exec_command({std::string(MORVA_SOURCE_DIR) + "/scripts/screenshot.sh", build, picture}, log); });
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled_ms(120000));
    while (command.ended() < 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = command.ended();
    command.end();
    std::vector<unsigned char> bytes = read_file_bytes(picture);
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    bool made = status == 0 && bytes.size() > 1000 && std::equal(png, png + 8, bytes.begin());
    if (!made) {
      failed++;
      ADD_FAILURE() << "run " << run << ": status " << status << ", " << bytes.size() << " bytes of picture; output:\n"
                    << file_text(log);
    }
  }
  busy.clear();
  std::printf("%d of %d runs made no picture\n", failed, RUNS);
}

}  // namespace
