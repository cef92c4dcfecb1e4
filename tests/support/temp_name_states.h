// What may lie at a rewrite's temp name ("___temp.tmp") when a save begins, made for a test, and
// a description of any path that tells whether it was changed.
#pragma once
#include <string>

struct TempNameState {
  const char* what;
  // Puts the state at temp. other is a path beside it that a link may name; target is the file
  // the save replaces.
  void (*make)(const std::string& temp, const std::string& other, const std::string& target);
  bool leftover;   // a temp file that an interrupted save left: the next save may take the name
};

// A FIFO, a link to another file, a dangling link, a second name of another file, a directory,
// and the temp file of a save that never ended (its rewrite begun and written, the process gone;
// or killed after its temp file got its permissions).
extern const TempNameState TEMP_NAME_STATES[];
extern const int TEMP_NAME_STATE_COUNT;

// What lies at path, without following a link: its kind and permissions, and a file's bytes, a
// link's text or a directory's names.
std::string describe_path(const std::string& path);
