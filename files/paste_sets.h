// Paste of set lists and UR marks.
#pragma once

int paste_sets(int flags);
