/*
 * Builds a text report on a process from two sources: /proc, read file by file, and gdb, run as a
 * child whose output goes to a temporary file and is then filtered. Both halves return text even
 * when they fail, so a reason stands where the data would have been. The process id doubles as the
 * main thread's id, which is how either half marks the GUI thread.
 */
#include "thread_places.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives "" when the file cannot be opened, as when a thread has just ended; callers turn that into
// "?".
std::string first_line(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The system calls a waiting thread is most often found in; others (and every one off x86-64) by
// number.
std::string system_call_name(const std::string& number) {
#if defined(__x86_64__)
  static const std::pair<const char*, const char*> names[] = {
      {"0", "read"},       {"1", "write"},           {"7", "poll"},         {"23", "select"},
      {"35", "nanosleep"}, {"61", "wait4"},          {"202", "futex"},      {"219", "restart_syscall"},
      {"230", "clock_nanosleep"}, {"232", "epoll_wait"}, {"270", "pselect6"}, {"271", "ppoll"},
      {"281", "epoll_pwait"},
  };
  for (const auto& [n, name] : names)
    if (number == n) return name;
#endif
  return "system call " + number;
}

// "R" and the like: the state letter of /proc/.../stat, which follows the name in parentheses.
std::string thread_state(const fs::path& task) {
  std::string stat = first_line(task / "stat");
  // Searches from the end because a thread's name may itself hold ") ": "12 (a) b) S 1" still
  // gives "S".
  size_t close = stat.rfind(") ");
  return close == std::string::npos ? "?" : stat.substr(close + 2, 1);
}

std::string thread_lines(pid_t pid) {
  std::ostringstream out;
  std::error_code error;
  // With an error_code, a process that is already gone gives a line of text instead of an
  // exception.
  fs::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
  if (error) return "  no threads readable: " + error.message() + "\n";
  for (const auto& task : tasks) {
    std::string tid = task.path().filename().string();
    std::string call = first_line(task.path() / "syscall");
    // The file holds "running" or a number followed by arguments: "202 0x7f..." is cut at the
    // first space to "202" and becomes "in futex".
    std::string place = call.empty()                ? "?"
                        : call == "running"         ? "running"
                                                    : "in " + system_call_name(call.substr(0, call.find(' ')));
    out << "  " << tid << " \"" << first_line(task.path() / "comm") << "\"" << (tid == std::to_string(pid) ? " (GUI thread)" : "")
        << " " << thread_state(task.path()) << ", " << place << "\n";
  }
  return out.str();
}

// gdb's backtraces of every thread, the main thread's header marked; "" and why when there are none.
std::string thread_stacks(pid_t pid, int limit_ms) {
  std::string output = (fs::temp_directory_path() / ("morva_stacks_" + std::to_string(getpid()) + "_" +
                                                     std::to_string(pid))).string();
  pid_t gdb = fork();
  if (gdb == 0) {
    // Set here and again in the parent, so the group exists whichever runs first; the kill below
    // addresses the whole group.
    setpgid(0, 0);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::string target = std::to_string(pid);
    execlp("gdb", "gdb", "-nx", "-batch", "-iex", "set debuginfod enabled off", "-ex", "set pagination off", "-ex",
           "set print frame-arguments none", "-ex", "set print address off", "-p", target.c_str(), "-ex",
           "thread apply all bt 40", (char*)nullptr);
    // Reached only when execlp fails; the parent reads 127 as gdb not being installed.
    _exit(127);
  }
  if (gdb < 0) return "  no stacks: no process for gdb\n";
  setpgid(gdb, gdb);
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  int status = 0;
  pid_t done = 0;
  // waitpid gives 0 while gdb still runs, so done stays 0 only if the time ran out.
  while ((done = waitpid(gdb, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string why;
  if (done == 0) {
    kill(-gdb, SIGKILL);
    // Reaps the killed child, leaving no zombie.
    waitpid(gdb, &status, 0);
    why = "  gdb was not done within " + std::to_string(limit_ms) + " ms: ended\n";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    why = "  no stacks: gdb is not installed\n";
  }
  std::ifstream in(output);
  std::ostringstream text;
  // The closing parenthesis keeps process 123 from matching "(LWP 1234)".
  std::string line, main_thread = "(LWP " + std::to_string(pid) + ")";
  while (std::getline(in, line)) {
    // Only the threads' headers and frames: gdb's notes on symbols and libraries are left out.
    if (line.rfind("Thread ", 0) == 0) {
      text << "  " << line << (line.find(main_thread) != std::string::npos ? " (GUI thread)" : "") << "\n";
    } else if (line.rfind("#", 0) == 0) {
      text << "    " << line << "\n";
    }
  }
  fs::remove(output);
  // After a timeout, stacks gdb had already written still follow the reason.
  return why + text.str();
}

}  // namespace

std::string thread_places(pid_t pid, int limit_ms) {
  return "threads of process " + std::to_string(pid) + ":\n" + thread_lines(pid) + "stacks:\n" +
         thread_stacks(pid, limit_ms);
}
