#include "gui/main/display_check.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The display number of a local display name (":N", ":N.S", "unix:N"); -1 for any other form.
long local_display_number(const std::string& name) {
  size_t colon = name.rfind(':');
  if (colon == std::string::npos) return -1;
  std::string host = name.substr(0, colon);
  if (!host.empty() && host != "unix") return -1;
  const char* digits = name.c_str() + colon + 1;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(digits, &end, 10);
  if (end == digits || errno || n < 0 || n > 65535 || (*end && *end != '.')) return -1;
  return n;
}

// What connecting to one socket of the server returned.
std::string try_connect(const std::string& path, bool abstract) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string("socket: ") + std::strerror(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t offset = abstract ? 1 : 0;   // an abstract name starts with a NUL byte
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  int result = connect(fd, (const sockaddr*)&address, length);
  int error = errno;
  close(fd);
  return result == 0 ? "connected" : std::strerror(error);
}

// The lock file a server keeps while it owns the display number, and whether its process lives.
std::string lock_state(long number) {
  std::string path = "/tmp/.X" + std::to_string(number) + "-lock";
  std::ifstream in(path);
  if (!in) return path + " missing";
  long pid = 0;
  in >> pid;
  if (pid <= 0) return path + " holds no process number";
  bool alive = kill((pid_t)pid, 0) == 0 || errno == EPERM;
  return path + " names process " + std::to_string(pid) + (alive ? " (running)" : " (gone)");
}

}  // namespace

std::string display_open_problem() {
  const char* backend = std::getenv("GDK_BACKEND");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool asks_x11 = backend && std::strstr(backend, "x11");
  if (wayland && *wayland && !asks_x11) return "";
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "no display: DISPLAY is not set";
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return "";
  }
  std::string reason = std::string("cannot open the display ") + name;
  long number = local_display_number(name);
  if (number < 0) return reason;
  std::string socket_path = "/tmp/.X11-unix/X" + std::to_string(number);
  struct stat file;
  reason += " (abstract socket @" + socket_path + ": " + try_connect(socket_path, true) + "; " + socket_path + ": " +
            (lstat(socket_path.c_str(), &file) == 0 ? try_connect(socket_path, false) : std::strerror(errno)) + "; " +
            lock_state(number) + ")";
  return reason;
}
