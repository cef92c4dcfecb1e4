// The URL of the current puzzle as the browser gets it ("Goto URL").
#pragma once

// Checks and cleans a puzzle URL for the browser command. browser_set 0: logs "Please Set
// Browser\n" (style 1). A URL (read up to its NUL or url_room characters) of fewer than 3
// characters logs "No URL\n" (style 3). Otherwise out gets the URL without its blanks; one
// without a '.', one that starts with '-' (a browser would take it as an option), one that fails
// is_url (no "http://" or "https://") or one that does not fit in size - 1 characters logs "Invalid URL\n" (style 3). Returns 1 when out holds a URL to open, else 0 (out
// then holds "" when size allows).
int url_for_browser(int browser_set, const char* url, int url_room, char* out, int size);
