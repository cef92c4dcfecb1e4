// Text a user typed into a dialog, as the bytes the puzzle and settings files keep (Latin-1).
#pragma once
#include <wx/string.h>

#include <string>

// Every character Latin-1 has becomes its byte; each other character becomes '?', and one log
// line names the field and how many were replaced. So a text typed is never stored empty, and
// an empty text stays empty.
std::string latin1_typed(const wxString& text, const char* field);
