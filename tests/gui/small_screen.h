// A screen of its own for the runs of one test: an X server of the given size with openbox on it,
// which the program runs (run_program) started while it lives show their windows on. The test
// program's own screen is larger than the smallest screen the windows must fit.
#pragma once
#include <sys/types.h>

#include <string>

class SmallScreen {
 public:
  SmallScreen(int width, int height);
  ~SmallScreen();
  SmallScreen(const SmallScreen&) = delete;
  SmallScreen& operator=(const SmallScreen&) = delete;
  // The server and its window manager run; else what failed.
  bool ready() const { return m_failure.empty(); }
  const std::string& failure() const { return m_failure; }

 private:
  pid_t m_server = -1, m_manager = -1;
  std::string m_display, m_old_display, m_failure;
};
