// Recording stand-ins for the window operations: tests assert what the core asked of the windows.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct LoggedLine {
  std::string text;
  int style;
};

struct WindowCall {
  std::string name;
  int a, b;
};

struct FakeWindows {
  std::mutex lock;
  std::vector<LoggedLine> log;
  std::vector<WindowCall> calls;
  int confirm_reply = 0;     // answer of confirm_bad_links
  bool overwrite_reply = false;  // answer of confirm_overwrite
  // Answer of confirm_file_operation for its caption; null answers file_reply.
  std::function<bool(const std::string& caption)> answer_file_question;
  bool file_reply = false;
  std::vector<std::string> file_questions;  // the captions asked, in order
  std::vector<std::string> file_texts;      // and their texts
  int case_number = -1;      // answer of load_case_dialog (0-based), -1 leaves g_puzzle_num
  int close_requests = 0;
  // Called (outside the lock) after every recorded window call, with its name: a test can act
  // as the user would while the worker runs, for example press Stop.
  std::function<void(const std::string&)> on_call;

  void clear();
  // All logged text joined, for substring checks.
  std::string log_text();
  bool logged(const std::string& text, int style = -1);
  int count(const std::string& call_name);
};

extern FakeWindows g_fake_windows;
