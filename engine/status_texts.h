// The statistics panel beside the picture: eleven rows of label and value, written on the worker
// and shown by the GUI on notification channel 104.
#pragma once
#include <atomic>
#include <string>

#include "engine/core_types.h"

constexpr int STATS_ROWS = 11;
constexpr int STATS_WIDTH = 40;

extern char g_stats_labels[STATS_ROWS][STATS_WIDTH];
extern char g_status_texts[STATS_ROWS][STATS_WIDTH];
extern std::atomic<int> g_stats_mode;    // 0x1 values written, 0x2 labels written, 0x4 set on every load
extern u8 g_can_highlight[NCANDS];
extern int g_search_count, g_dup_count, g_reject_count, g_subpath_count;

// Mode 0 edit, 1 search, 2 generator. When the mode changes, writes the labels and the values of
// the mode and announces both.
void set_stats_labels(int mode);
// Writes the value rows in the mode of the labels shown, so that every value stands beside its
// own label; mode counts only before any labels were written.
void format_status_texts(int mode);
// Both columns as one text for the GUI thread, copied under the engine exclusion: the value rows,
// then the label rows, each ended by '\n'.
std::string stats_rows_text();
void clear_candidate_highlights();
// Forgets the label mode last written, so the next set_stats_labels writes again.
void reset_stats_label_mode();
