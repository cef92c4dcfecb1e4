// Display pieces on top of the node and set searches: the search diagram (the step trace as a
// bar chart), the path listing that steps through a search per candidate or per set, the colour
// levels it leaves for the flat grid, and the set-list display of the base and cover analysis.
#pragma once

#include "engine/core_types.h"

extern u8 g_can_colour[NCANDS];   // colour level per candidate of the search listings, 0 none

void clear_search_marks();
extern int g_set_list_kind;   // kind of set list the logic panel shows, 0 none

// The start of a diagram: a set id 0..325 as it is, a node n as -n - 1, so that node 0 is never
// taken for set 0.
inline int diagram_node_start(int node) { return -node - 1; }
// Draws the diagram of the last search's step trace into the frame and hands it to the panel:
// 4 pixels per step up to DIAGRAM_WIDE_STEPS steps, else 3; colour fills the plot area.
constexpr int DIAGRAM_WIDE_STEPS = 200;
void draw_search_diagram(int start, int colour);

extern int g_scan_set;   // the set the set scan or the set listing is searching (Chaos search)

// The path listing over the candidates (option "Nodes") or over the sets start..end. The set
// listing waits for the wheel or a key after each diagram; Esc or shutdown ends it.
void list_paths(int start, int end);

// Shows the sets selected from the per-set roles in the logic panel for one picture (kind 1: role
// 0x04; kind 2: all but the untested links; kind 3: the tested sets, as truths) with the highlight
// set, then returns the view loop's result.
int show_set_list_and_wait(const u8* roles, int progress, int highlight, int kind);
