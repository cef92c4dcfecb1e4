// Scroll bars that stand beside a scrolled window's content, in room of their own, shown whenever
// there is more to scroll to. GTK's overlay bars are drawn over the content's edge and only while
// the pointer is near them or the content moves, so nothing tells the user that more lies beyond.
#pragma once
#include <wx/window.h>

// For a window made with wxHSCROLL or wxVSCROLL (its toolkit widget is a scrolled window); nothing
// for any other.
void keep_scroll_bars_beside_content(wxWindow* scrolled);
