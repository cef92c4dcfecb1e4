// Operations on puzzle-file entries.
#pragma once

void remember_last_puzzle(int flag);
