// Almost locked and almost hidden sets of the grid, enumerated on every pass.
#pragma once

void find_all_als();
