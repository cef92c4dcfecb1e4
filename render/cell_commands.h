// Cell and candidate commands and the check against the solution.
#pragma once

extern int g_check_result;

void check_against_solution(int flag);
