// The solver's step history: the solution steps the step solver records, so that the solver
// window can list them and the user can walk back and forward through a solution. A step is the
// grid before it, its logic (path 0's truth and link bits, ordered truths and flags) and a
// StepRecord that describes it. Steps are stored only while the solver window is open.
//
//   step:   0        1        2     ...  g_step_end-1   g_step_end
//   grid:   start    after 0  after 1     ...           after the last step (when stored)
//
// g_step_top is the step that step_push writes and step_load reads; g_step_cur and g_nsteps are
// the copies of g_step_top and g_step_end that other parts read. The history and its indexes are
// engine data: both threads change them under the engine exclusion.
#pragma once
#include "engine/core_types.h"
#include "engine/edit_buffer.h"

constexpr int MAX_STEPS = 256;               // steps of the history, 0..255
constexpr int MAX_NAMED_STEPS = 100;         // paths 0..99 keep their printed text for the records
constexpr int STEP_TEXT_LEN = 1600;          // the printed path of a record, with its NUL
constexpr int STEP_NAME_LEN = 100;           // the step's name, with its NUL
constexpr int STEP_ELIMS_LEN = 157;          // the compact eliminations, at most 148 characters

// Kind bits of a record.
constexpr u16 STEP_KIND_SINGLES = 1;         // a singles step (path flag 0x20000)
constexpr u16 STEP_KIND_SOLUTION = 2;        // the solution step (path flag 0x800)

struct StepRecord {
  u32 nperms;          // perms counted by the last exact-cover evaluation
  u16 kind;            // STEP_KIND_ bits
  u16 npaths;          // paths held in the edit buffer
  u16 path;            // index of the path recorded
  u16 step;            // the step's number, from 0
  u16 state;           // state of the path's method in the active order (0, 1, 2 preferred)
  u16 nused_links;
  u16 ntruths;         // the step's size: 1 for singles, 0 for the solution
  u16 nnodes;          // open candidates of the grid
  u16 nplaced;         // placed candidates
  u8 search_kind;      // the path's search-kind letter
  char text[STEP_TEXT_LEN];
  char name[STEP_NAME_LEN];
  char elims[STEP_ELIMS_LEN];
};

extern int g_step_top;
extern int g_step_end;
extern int g_step_cur;
extern int g_nsteps;
extern StepRecord g_step_record;           // filled by the record functions, copied by step_push
extern u8 g_kept_set_bits[PATH_PAIR_BYTES];
extern int g_solver_engine;                // the solver window's engine, 0 to 3
extern const char* const g_path_kind_names[4];   // "whip" for engine 1, "path" for the others

// Stores the current candidate states, g_step_record, the current path's set bits, ordered truths
// (at most MAX_ORDERED) and flags as step g_step_top; only while the solver window is open. With
// advance the top moves on and becomes the newest step. Returns 1 when stored, 0 when the window
// is closed (nothing moves), -1 when the top is past the last step ("step_push:steps> MAX_STEPS\n",
// style 3; nothing is written or moved).
int step_push(int advance);
// With previous: nothing at step 0, else the top moves back first. Then the top step becomes
// path 0, the only path of the edit buffer, and its grid and record the current ones. A step
// that holds nothing since the history was emptied leaves the grid and path as they are.
void step_load(int previous);
// n below g_nsteps: loads step n (a negative n loads step 0). Otherwise the newest grid (step 0's when there is none) becomes
// current with an empty path 0 and an empty record. Rebuilds the solver window's list.
void step_goto(int n);
// The previous-step button: at the newest step the current grid, record and path are stored as
// that step first. Nothing while the window is closed or at step 0.
void step_back();
// The next-step button. Nothing while the window is closed or at the newest step.
void step_forward();
// Cuts the history at step n (n = 0 empties it); n is clamped to 0..MAX_STEPS-1.
void step_set_index(int n);
// The flags stored with step g_step_top (while the window is open).
void step_set_status(u32 flags);
// Keeps the set bits of step g_step_top for same_as_kept_bitmaps.
void step_keep_bitmaps();
// Whether the first n * 42 bytes of the current path's set bits (1 the truths, 2 truths and links)
// equal the kept bits, respectively those of step g_step_cur. n outside 1..2 counts as 2.
int same_as_kept_bitmaps(int n);
int step_same_bitmaps(int n);
// 1 when step i holds data stored since the history was last emptied or cut before it, else 0
// (also for i outside 0..MAX_STEPS-1).
int step_held(int i);
// Kind bits of step i's record; 0 for a step outside the history.
int step_kind(int i);
// The record of step i for the solver window's list, i from 0 to g_nsteps (the newest grid's);
// an empty record for a step that holds nothing, nullptr outside that range.
StepRecord* step_record(int i);

// Fills g_step_record from path p as step number step; a path outside the buffer's slots leaves
// the record as it is.
void fill_step_result(int path, int step);
// Records a step of the step solver: name (or none) becomes the class name, path 0's flags get
// flags, the history is cut at the current step and the step pushed; the edit buffer is left with
// one empty path. refresh non-zero also stores the grid as it now stands as the newest step.
// Returns 0 when the history is full (the step was not stored), else 1.
int record_step(const char* name, u32 flags, int refresh);
// The solver window's Apply: the current path's result (or, with use_accumulated, the
// renderer's accumulated marks) is recorded as a step and applied to the grid.
void record_step_from_path(int use_accumulated);
// Writes the name of the current record, cut to its 99 characters.
void set_step_record_name(const char* name);
