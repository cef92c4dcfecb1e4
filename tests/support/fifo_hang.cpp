#include "support/fifo_hang.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace {
constexpr int HUNG_MS = 30000;        // a call still waiting after this long waits for ever
constexpr int PEER_ROUNDS = 100;      // 10 ms rounds that the peer drains before it closes
}  // namespace

bool returns_in_time(const std::string& fifo, const std::function<void()>& call) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::milliseconds(HUNG_MS)) == std::future_status::ready) return true;
  // A writer let go writes into a pipe whose reader then leaves: that must not end the tests.
  signal(SIGPIPE, SIG_IGN);
  int peer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  char sink[4096];
  for (int round = 0; peer >= 0 && round < PEER_ROUNDS; round++) {
    while (read(peer, sink, sizeof sink) > 0) {
    }
    if (done.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) break;
  }
  if (peer >= 0) close(peer);
  done.wait();
  return false;
}
