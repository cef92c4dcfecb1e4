#include "gui/main/display_check.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The check's connection, open from a successful check until close_display_check().
Display* s_check_connection = nullptr;

// The X protocol's TCP port of display 0; display N listens on this plus N.
constexpr long X_TCP_PORT = 6000;
// The longest host name a resolver takes.
constexpr size_t HOST_NAME_LIMIT = 255;
// How long a probe waits for a connection or an answer.
constexpr int PROBE_MS = 2000;

std::string errno_text(int error) { return std::strerror(error); }

// A display name split as the X library reads it: [protocol/][host]:number[.screen].
struct DisplayName {
  std::string host;        // "" or "unix": the local sockets
  long long number = -1;
  long long screen = -1;   // -1: none given
  std::string base;        // the name without its screen
  std::string problem;     // why the name is none of that form
};

// A whole number of digits alone, at most max; -1 for anything else, -2 when too large.
long long whole_number(const std::string& digits, long long max) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);   // "007" is 7
  if (digits.size() - first > 18) return -2;
  long long n = std::stoll(digits.substr(first));
  return n > max ? -2 : n;
}

DisplayName parse_display_name(const std::string& name) {
  DisplayName parsed;
  size_t colon = name.rfind(':');
  if (colon == std::string::npos) {
    parsed.problem = "no ':' before a display number: a display name is [host]:number[.screen]";
    return parsed;
  }
  std::string host = name.substr(0, colon);
  if (size_t slash = host.find('/'); slash != std::string::npos) host.erase(0, slash + 1);   // "tcp/", "unix/"
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  parsed.host = host;
  std::string number = name.substr(colon + 1);
  parsed.base = name;
  if (size_t dot = number.find('.'); dot != std::string::npos) {
    std::string screen = number.substr(dot + 1);
    number.erase(dot);
    parsed.base = name.substr(0, colon + 1 + dot);
    parsed.screen = whole_number(screen, INT_MAX);
    if (parsed.screen < 0) {
      parsed.problem = "the screen \"" + screen + "\" after the '.' is no whole number from 0 to " + std::to_string(INT_MAX);
      return parsed;
    }
  }
  parsed.number = whole_number(number, INT_MAX);
  if (parsed.number == -1)
    parsed.problem = "the display number \"" + number + "\" after the ':' is no whole number";
  else if (parsed.number == -2)
    parsed.problem = "the display number " + number + " is out of range (0 to " + std::to_string(INT_MAX) + ")";
  return parsed;
}

// Connects fd to address within PROBE_MS; 0, or the error.
int connect_within(int fd, const sockaddr* address, socklen_t length) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int error = 0;
  if (connect(fd, address, length) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd writable{fd, POLLOUT, 0};
      socklen_t size = sizeof error;
      if (poll(&writable, 1, PROBE_MS) <= 0) error = ETIMEDOUT;
      else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
  }
  fcntl(fd, F_SETFL, flags);
  return error;
}

// What connecting to one local socket, and setting the connection up, returned.
std::string try_local_connect(const std::string& path, bool abstract) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "socket: " + errno_text(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t offset = abstract ? 1 : 0;   // an abstract name starts with a NUL byte
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  int error = connect_within(fd, (const sockaddr*)&address, length);
  std::string result = error == 0 ? "connected, " + x_setup_answer(fd) : errno_text(error);
  close(fd);
  return result;
}

// The lock file a server keeps while it owns the display number, and whether its process lives.
std::string lock_state(long long number) {
  std::string path = "/tmp/.X" + std::to_string(number) + "-lock";
  std::ifstream in(path);
  if (!in) return path + " missing";
  long pid = 0;
  in >> pid;
  if (pid <= 0) return path + " holds no process number";
  bool alive = kill((pid_t)pid, 0) == 0 || errno == EPERM;
  return path + " names process " + std::to_string(pid) + (alive ? " (running)" : " (gone)");
}

// What each local socket of the display answered, and its lock file.
std::string local_sockets_state(long long number) {
  std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  struct stat file;
  return "abstract socket @" + path + ": " + try_local_connect(path, true) + "; " + path + ": " +
         (lstat(path.c_str(), &file) == 0 ? try_local_connect(path, false) : errno_text(errno)) + "; " +
         lock_state(number);
}

// What resolving the host and connecting to the display's TCP port at each of its addresses returned.
std::string tcp_state(const std::string& host, long long number) {
  if (host.size() > HOST_NAME_LIMIT)
    return "the host name has " + std::to_string(host.size()) + " characters, more than the " +
           std::to_string(HOST_NAME_LIMIT) + " a host name can have";
  long long port = X_TCP_PORT + number;
  if (port > 65535) return "display " + std::to_string(number) + " has no TCP port: 6000 + " + std::to_string(number) + " is above 65535";
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int error = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); error != 0)
    return "host " + host + ": " + gai_strerror(error);
  std::string result = "TCP port " + std::to_string(port) + " of " + host + ":";
  for (addrinfo* at = found; at; at = at->ai_next) {
    char numeric[NI_MAXHOST] = "?";
    getnameinfo(at->ai_addr, at->ai_addrlen, numeric, sizeof numeric, nullptr, 0, NI_NUMERICHOST);
    int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
    std::string answer = fd < 0 ? "socket: " + errno_text(errno) : "";
    if (fd >= 0) {
      int error = connect_within(fd, at->ai_addr, at->ai_addrlen);
      answer = error == 0 ? "connected, " + x_setup_answer(fd) : errno_text(error);
      close(fd);
    }
    result += std::string(at == found ? " " : "; ") + numeric + " " + answer;
  }
  freeaddrinfo(found);
  return result;
}

// Why the X display of that name does not open.
std::string why_not_open(const std::string& name) {
  DisplayName parsed = parse_display_name(name);
  if (!parsed.problem.empty()) return parsed.problem;
  if (parsed.screen > 0) {
    // The server without the screen: how many screens it has.
    if (Display* server = XOpenDisplay(parsed.base.c_str())) {
      int screens = ScreenCount(server);
      XCloseDisplay(server);
      if (parsed.screen >= screens)
        return "screen " + std::to_string(parsed.screen) + " does not exist: the server of " + parsed.base + " has " +
               std::to_string(screens) + (screens == 1 ? " screen" : " screens");
    }
  }
  if (parsed.host.empty() || parsed.host == "unix") return local_sockets_state(parsed.number);
  return tcp_state(parsed.host, parsed.number);
}

// "" when X opens, the check's connection kept; else the reason.
std::string x11_open_problem() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "no display: DISPLAY is not set";
  if (Display* display = XOpenDisplay(nullptr)) {
    s_check_connection = display;
    return "";
  }
  return std::string("cannot open the display ") + name + " (" + why_not_open(name) + ")";
}

// "" when GTK's Wayland backend would find a compositor, else why not. The backend takes the
// descriptor of WAYLAND_SOCKET, or connects to WAYLAND_DISPLAY ("wayland-0" when unset), a path or
// a name in XDG_RUNTIME_DIR; without XDG_RUNTIME_DIR it does not try.
std::string wayland_problem() {
  if (std::getenv("WAYLAND_SOCKET")) return "";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime) return "XDG_RUNTIME_DIR is not set";
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::string path = name && *name ? name : "wayland-0";
  if (path[0] != '/') path = std::string(runtime) + "/" + path;
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return path + ": the path is too long for a socket";
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "socket: " + errno_text(errno);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  int error = connect_within(fd, (const sockaddr*)&address, sizeof address);
  close(fd);
  return error == 0 ? "" : path + ": " + errno_text(error);
}

// GDK_BACKEND's comma list, as GTK splits it; unset, any backend ("*").
std::vector<std::string> backend_list(const std::string& text) {
  std::vector<std::string> list;
  for (size_t at = 0; !text.empty() && at <= text.size();) {
    size_t comma = std::min(text.find(',', at), text.size());
    list.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return list;
}

}  // namespace

std::string x_setup_answer(int fd) {
  // Byte order 'l', protocol 11.0, no authorization.
  const unsigned char request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (send(fd, request, sizeof request, MSG_NOSIGNAL) != (ssize_t)sizeof request)
    return "set-up not sent: " + errno_text(errno);
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, PROBE_MS) <= 0) return "no answer to the set-up within 2 s";
  unsigned char reply[8 + 255];
  ssize_t n = read(fd, reply, sizeof reply);
  if (n < 0) return "set-up answered with " + errno_text(errno);
  if (n == 0) return "the server closed the connection before answering its set-up";
  if (reply[0] == 1) return "set-up answered";
  if (reply[0] == 2) return "the server asks for authentication";
  size_t length = n >= 8 ? std::min<size_t>(reply[1], (size_t)n - 8) : 0;
  return "set-up refused: " + std::string((const char*)reply + 8, length);
}

std::string display_open_problem() {
  // The backends in GTK's order: each entry of the list in turn, "*" being Wayland, then X11. A
  // backend that fails passes on to the next, so X11's reason counts only when nothing opens.
  const char* backends = std::getenv("GDK_BACKEND");
  std::string wayland, x11;
  bool wayland_tried = false, x11_tried = false;
  for (const std::string& entry : backend_list(backends ? backends : "*")) {
    if ((entry == "*" || entry == "wayland") && !wayland_tried) {
      wayland_tried = true;
      wayland = wayland_problem();
      if (wayland.empty()) return "";
    }
    if ((entry == "*" || entry == "x11") && !x11_tried) {
      x11_tried = true;
      x11 = x11_open_problem();
      if (x11.empty()) return "";
    }
    if (entry == "broadway") return "";   // a backend this check does not know: the toolkit decides
  }
  if (x11_tried) return x11;
  return "no display: GDK_BACKEND=\"" + std::string(backends ? backends : "") + "\" names no backend that opens here" +
         (wayland_tried ? " (Wayland: " + wayland + ")" : "");
}

void close_display_check() {
  if (s_check_connection) XCloseDisplay(s_check_connection);
  s_check_connection = nullptr;
}
