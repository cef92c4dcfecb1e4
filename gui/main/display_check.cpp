#include "gui/main/display_check.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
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

// What the server answered a connection set-up on fd: the reply's first byte is 0 (failed, with
// a reason), 1 (success) or 2 (more authentication wanted).
std::string setup_answer(int fd) {
  // Byte order 'l', protocol 11.0, no authorization.
  const unsigned char request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (write(fd, request, sizeof request) != (ssize_t)sizeof request) return std::string("set-up not sent: ") + std::strerror(errno);
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 2000) <= 0) return "no answer to the set-up within 2 s";
  unsigned char reply[8 + 255];
  ssize_t n = read(fd, reply, sizeof reply);
  if (n < 0) return std::string("set-up answered with ") + std::strerror(errno);
  if (n == 0) return "the server closed the connection before answering its set-up";
  if (reply[0] == 1) return "set-up answered";
  if (reply[0] == 2) return "the server asks for authentication";
  size_t length = n >= 8 ? std::min<size_t>(reply[1], (size_t)n - 8) : 0;
  return "set-up refused: " + std::string((const char*)reply + 8, length);
}

// What connecting to one socket of the server, and setting the connection up, returned.
std::string try_connect(const std::string& path, bool abstract) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::string("socket: ") + std::strerror(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t offset = abstract ? 1 : 0;   // an abstract name starts with a NUL byte
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  std::string result = connect(fd, (const sockaddr*)&address, length) == 0 ? "connected, " + setup_answer(fd)
                                                                            : std::strerror(errno);
  close(fd);
  return result;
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
