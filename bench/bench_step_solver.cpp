// The step solver and the rating: a full step-by-step solve (default schedule, Auto, the solver
// window open so that every step is recorded) of an easy, a hard and a very hard puzzle; the
// rating of every puzzle of a corpus (rated and unrated counts); and a solve of every puzzle of
// the corpus with each engine. The corpus solves time each solve alone, in CPU time of the
// thread: the reported time is their sum, and the counters give the median, mean, 90th
// percentile and largest solve in milliseconds, how many puzzles were finished and how many not,
// how many disagreed with the backtracker's solution at some step (always 0), and how often the
// engine read the thread's processor clock, a system call; loading a puzzle and checking its
// steps are not timed.
//
// Puzzle files (one 81-character puzzle a line, anything after it ignored, '#' comments) given
// on the command line replace the built-in corpus, for example
//   bench_step_solver --benchmark_filter='engine0|rate' ../shared/data/puzzles/top1465.txt
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "support/bench_grid.h"
#include "engine/als.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/link_drop_check.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "solver/method_table.h"
#include "solver/search_schedule.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"

namespace {

// Rated 1, 5 and 17 by the rating: one small logic, a few larger ones, a long hard solution.
const char* const EASY = "3...6...5.9...7.....6.....32..69.5.......1..2.4......69...1..7...43...8......8...";
const char* const HARD = "1.....3.8.6.4..............2.3.1...........758.........7.5...6.....8.2...4.......";
const char* const VERY_HARD = "........5.7..8..3.9...25........9..669..7..5.....1.8.7.8.2.7....61.3....3.....4..";

// From singles alone (rating 0) to the players' hardest lists (no rating).
const char* const RATING_SET[] = {
    ".................1..2..3........4.5..6.......71..2.8......6......31.8.....4...97.",
    ".................1.23.45..........2.......43.16.7..........3.4.7........81...9...",
    "3...6...5.9...7.....6.....32..69.5.......1..2.4......69...1..7...43...8......8...",
    ".................1.....2.3......3.2...1.4......5....6..3......4.7..8...962...7...",
    "..3.......6.7.9..1...6......16...8.9.......24.98......5....2.6....5.4.3...9..32..",
    "......3..84.....9...9..652...8.1.7.......2.4.16........9..3...7.......1.6..7.98..",
    "1.....3.8.6.4..............2.3.1...........758.........7.5...6.....8.2...4.......",
    "1.....3.....2.6......8.7..2..748....94.5..2..5.1.......1......9.69..8.3...5...4.7",
    ".2.........6..4.7.1...8.69........2.5..........91.7.56.....6...781..95....5.1...3",
    ".4.7.1....1.....9...9.8.7..5.6....3.1....6.......2.8....8.....4.5..3..2..7.5....9",
    "..68.3......6....51.2...........13.69....5......9....75.....2..6..1....4.8.74....",
    ".8..3..6.9..6..4.7....9...5..5.......627.......9....84.2.....7.4...7...3...2.1...",
    "..7....9.5...2..7..4679.8..693..1......8...6.........5..167.........8.2.......4.7",
    "4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........",
    "98.7..6..75.....8...6......4...3...2..8....9......14....96...7.....4.1.......2..3",
    "98.7..6..75..4......3..8.7.5....7.3...94.........2.1..3.......1.9...5.8...52....6",
};

struct Puzzle {
  std::string text;
  u8 solution[NCELLS];
};

std::vector<Puzzle> g_corpus;

bool with_solution(const std::string& text, Puzzle* out) {
  u8 givens[NCELLS];
  for (int cell = 0; cell < NCELLS; cell++) givens[cell] = text[cell] >= '1' && text[cell] <= '9' ? (u8)(text[cell] - '0') : 0;
  if (count_solutions_grid(2, givens) != 1) return false;
  out->text = text;
  memcpy(out->solution, g_bt_solutions[0], NCELLS);
  return true;
}

// The puzzle as the engine loop leaves it before a solve, with the solver window's settings.
void load(const Puzzle& p, int engine) {
  load_bench_puzzle(p.text.c_str());
  find_all_als();
  memcpy(g_solution, p.solution, NCELLS);
  g_solution_known = 1;
  g_options.solver_options = 0x1;
  g_options.min_truths = 1;
  g_options.max_truths = 20;
  g_options.min_perms = 1;
  g_options.max_perms = 4;
  g_solver_engine = engine;
  g_engine_flags = 0;
  g_solver_open = 1;
  step_set_index(0);
}

bool grid_agrees(const u8* solution) {
  for (int c = 0; c < NCANDS; c++) {
    bool right = solution[c / 9] == c % 9 + 1;
    if (g_can_state[c] == CAN_TRUE && !right) return false;
    if (right && g_can_state[c] != CAN_TRUE && !(g_can_state[c] & CAN_OPEN)) return false;
  }
  return true;
}

void step_solve(benchmark::State& state, const char* text) {
  Puzzle p;
  if (!with_solution(text, &p)) {
    state.SkipWithError("not a unique puzzle");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    load(p, 0);
    state.ResumeTiming();
    solve_puzzle(1);
  }
  state.counters["steps"] = g_nsteps;
}

void rate_corpus(benchmark::State& state) {
  const std::vector<Puzzle>& set = g_corpus;
  double total = 0;
  int failed = 0;
  for (auto _ : state) {
    total = 0, failed = 0;
    for (const Puzzle& p : set) {
      load_bench_puzzle(p.text.c_str());
      memcpy(g_solution, p.solution, NCELLS);
      g_solution_known = 1;
      double r = rate_puzzle(p.solution);
      if (r == RATE_FAILED) failed++;
      else total += r;
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)set.size());
  state.counters["rated"] = (double)set.size() - failed;
  state.counters["unrated"] = failed;
  state.counters["mean_rating"] = set.size() > (size_t)failed ? total / (double)(set.size() - failed) : 0.0;
}

double thread_cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

void solve_corpus(benchmark::State& state, int engine) {
  int finished = 0, disagreeing = 0;
  std::vector<double> ms;
  u64 clock_reads = 0;
  for (auto _ : state) {
    finished = disagreeing = 0;
    u64 reads_before = thread_clock_reads();
    ms.clear();
    for (const Puzzle& p : g_corpus) {
      load(p, engine);
      double start = thread_cpu_ms();
      solve_puzzle(1);
      ms.push_back(thread_cpu_ms() - start);
      int n = g_nsteps;
      bool agrees = true;
      for (int i = 0; i <= n && agrees; i++) {
        step_goto(i);
        agrees = grid_agrees(p.solution);
      }
      disagreeing += !agrees;
      int placed = 0;
      for (int c = 0; c < NCANDS; c++) placed += g_can_state[c] == CAN_TRUE;
      finished += placed == NCELLS;
    }
    clock_reads = thread_clock_reads() - reads_before;
    double sum = 0;
    for (double t : ms) sum += t;
    state.SetIterationTime(sum / 1e3);
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)g_corpus.size());
  state.counters["puzzles"] = (double)g_corpus.size();
  state.counters["finished"] = finished;
  state.counters["unfinished"] = (double)g_corpus.size() - finished;
  state.counters["disagreeing"] = disagreeing;
  state.counters["clock_reads"] = (double)clock_reads;
  if (ms.empty()) return;
  double sum = 0;
  for (double t : ms) sum += t;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["mean_ms"] = sum / (double)ms.size();
  state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
  state.counters["max_ms"] = ms.back();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bt_init_mask_tables();
  bt_init_box_tables();
  calibrate_clock();
  fill_default_method_orders();
  activate_method_order(2);
  std::vector<std::string> texts;
  for (int i = 1; i < argc; i++) {
    std::ifstream in(argv[i]);
    for (std::string line; std::getline(in, line);)
      if (line.size() >= 81 && line[0] != '#') texts.push_back(line.substr(0, 81));
  }
  bool files = !texts.empty();
  if (!files) texts.assign(std::begin(RATING_SET), std::end(RATING_SET));
  for (const std::string& t : texts) {
    Puzzle p;
    if (with_solution(t, &p)) g_corpus.push_back(p);
  }
  benchmark::RegisterBenchmark("step_solve/easy", step_solve, EASY)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("step_solve/hard", step_solve, HARD)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("step_solve/very_hard", step_solve, VERY_HARD)->Unit(benchmark::kMillisecond);
  auto* rating = benchmark::RegisterBenchmark("rate_puzzle/corpus", rate_corpus)->Unit(benchmark::kMillisecond);
  if (files) rating->Iterations(1);
  for (int engine = 0; engine < 4; engine++)
    benchmark::RegisterBenchmark(("solve_corpus/engine" + std::to_string(engine)).c_str(), solve_corpus, engine)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
