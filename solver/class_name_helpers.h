// Small helpers the classifier and its naming stages share: the stage trace, writing and
// extending the class name within its buffer, and the number of numbered nodes in use.
#pragma once
#include <cstdio>
#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/log_format.h"
#include "solver/classifier.h"

// Logs the stage's name when the classifier's trace is on.
inline void class_trace(const char* stage) {
  if (g_class_trace) log_printf(1, "%s\n", stage);
}

// Writes the class name (cut to its buffer) and the method id.
inline void set_class_name(const char* text, int id) {
  snprintf(g_class_name, CLASS_NAME_LEN, "%s", text);
  g_class_method_id = id;
}

// Appends text to the class name, cut to its buffer.
inline void append_class_name(const char* text) {
  size_t len = strnlen(g_class_name, CLASS_NAME_LEN - 1);
  snprintf(g_class_name + len, CLASS_NAME_LEN - len, "%s", text);
}

// Numbered nodes in use, never more than the node tables hold.
inline int class_node_limit() { return g_inode < MAX_NODES ? g_inode : MAX_NODES; }
