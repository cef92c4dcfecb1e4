// Manual puzzle entry.
#pragma once

void run_puzzle_entry(int fresh);
