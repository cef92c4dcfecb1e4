/*
 * Starts an X server and a window manager as child processes and points DISPLAY at the new screen,
 * so programs started afterwards inherit it. The constructor takes the display number from the
 * server over a pipe, then polls until the manager has announced itself on the root window. A
 * failure leaves its text in m_failure, and the destructor ends whichever children are still held.
 */
#include "small_screen.h"

#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

namespace {

// Returns the child's pid, or -1 if the fork failed, which stop() ignores. A program that cannot
// be run shows only as a child that ends with 127.
pid_t start(const std::vector<std::string>& words, int keep_fd = -1) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, 1);
  dup2(quiet, 2);
  // Inherited descriptors would otherwise stay open in the child for its whole life; keep_fd is
  // the pipe end the server writes to.
  for (int fd = 3; fd < 256; fd++)
    if (fd != keep_fd) close(fd);
  execvp(argv[0], argv.data());
  _exit(127);
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Openbox names itself on the root window once it manages the screen.
bool manager_ready(const std::string& display) {
  std::string command = "xprop -display " + display + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  char line[256];
  bool named = false;
  while (fgets(line, sizeof line, out))
    if (std::string(line).find("window id") != std::string::npos) named = true;
  pclose(out);
  return named;
}

}  // namespace

SmallScreen::SmallScreen(int width, int height) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    m_failure = "no pipe";
    return;
  }
  std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -noreset: a server that resets when its last client leaves drops the clients connecting then
  // (tests/gui/run_under_xvfb.sh).
  m_server = start({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", size, "-nolisten", "tcp", "-noreset"},
                   pipe_fds[1]);
  // With this copy open, the read below would never see end of file if the server ended without
  // writing.
  close(pipe_fds[1]);
  std::string number;
  char c;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipe_fds[0]);
  if (number.empty()) {
    m_failure = "Xvfb did not start";
    return;
  }
  // A server that writes "99" and a newline gives ":99".
  m_display = ":" + number;
  const char* old = getenv("DISPLAY");
  m_old_display = old ? old : "";
  setenv("DISPLAY", m_display.c_str(), 1);
  // A manager that ends before it manages the screen is started again, three starts in all.
  constexpr int STARTS = 3;
  for (int start_number = 1;; start_number++) {
    m_manager = start({"openbox", "--sm-disable"});
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled_ms(10000));
    bool ended = false;
    while (!manager_ready(m_display)) {
      // Nonzero means the child has ended and is already reaped.
      if (waitpid(m_manager, nullptr, WNOHANG) != 0) {
        ended = true;
        break;
      }
      if (std::chrono::steady_clock::now() > limit) {
        m_failure = "openbox did not manage the screen of " + m_display + " in time";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) return;
    // The reaped pid may be reused, so the destructor must not signal it.
    m_manager = -1;
    if (start_number == STARTS) {
      m_failure = "openbox ended before it managed the screen of " + m_display + ", " + std::to_string(STARTS) + " starts";
      return;
    }
    std::printf("[ display  ] openbox ended before it managed the screen of %s: started again, start %d of %d\n",
                m_display.c_str(), start_number + 1, STARTS);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

SmallScreen::~SmallScreen() {
  // The manager goes first, while the server it is connected to still runs.
  stop(m_manager);
  stop(m_server);
  if (!m_display.empty()) setenv("DISPLAY", m_old_display.c_str(), 1);
}
