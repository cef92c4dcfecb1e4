// Search diagram and path listing.
#pragma once

void clear_search_marks();
