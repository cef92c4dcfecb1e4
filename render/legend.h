// The legend beside the flat grid ("Show Image Symbols Legend"): one entry for each kind of
// marked candidate the picture holds, and sample lines of the planes of the truths and links
// drawn. Drawn after the logic drawing has set the result marks and the list of drawn links.
#pragma once

// Draws the legend into the frame at (g_legend_x, g_legend_y). Nothing in the 3D view; without
// sets of the count filter, nothing without paths nor in the compact layout above unit 11.
void draw_legend();
