// The worker's loop: start-up once, the outer loop once per puzzle load, the inner loop once per
// change (rebuild the model, singles, at most one job, status texts), and the wait step.
#pragma once

extern int g_lines_style;   // style word of the 3D drawing; every load sets bit 0x4

void engine_main();          // runs until g_quit is set

// The steps of engine_main, callable one by one.
void engine_startup();
void engine_load_puzzle();
// One pass of the inner loop. singles_mask: planes forced for this pass (15 after CMD_SINGLES).
void engine_pass(int singles_mask);
// The wait step (run_view_loop (0)), entered and left holding the caller's exclusion.
int engine_wait_step();

// What the loop does after a wait-step code.
enum EngineNext { NEXT_PASS, NEXT_WAIT, NEXT_LOAD };
// Carries out the command code; *singles_mask receives the planes forced for the next pass.
EngineNext engine_dispatch(int code, int* singles_mask);
// After the wait step: a load request (g_reload == 1) wins over any code.
EngineNext engine_after_wait(int code, int* singles_mask);
