// The puzzle maker per level, in puzzles per minute: each iteration makes one puzzle from the next
// seed with the real rating. A puzzle not made within the time cap stops the run (the maker is
// stopped as the user would) and the level is reported as an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "solver/backtracker.h"
#include "solver/puzzle_maker.h"

namespace {

constexpr int CAP_SECONDS = 120;   // longest time one puzzle may take

// Sets g_stop when the puzzle takes longer than the cap.
struct Watchdog {
  std::mutex lock;
  std::condition_variable wake;
  bool done = false;
  bool fired = false;
  std::thread thread;

  Watchdog() {
    thread = std::thread([this] {
      std::unique_lock<std::mutex> hold(lock);
      if (!wake.wait_for(hold, std::chrono::seconds(CAP_SECONDS), [this] { return done; })) {
        fired = true;
        g_stop = 1;
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> hold(lock);
      done = true;
    }
    wake.notify_one();
    thread.join();
  }
};

int given_count() {
  int n = 0;
  for (int can = 0; can < NCANDS; can++) n += g_can_state[can] == CAN_TRUE;
  return n;
}

void make_level(benchmark::State& state) {
  bt_init_mask_tables();
  bt_init_box_tables();
  g_maker_type = (int)state.range(0) | (int)state.range(1);
  int seed = 1;
  double givens = 0, rating = 0;
  auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bool fired;
    {
      Watchdog dog;
      make_puzzle_seeded(seed++);
      {
        std::lock_guard<std::mutex> hold(dog.lock);
        dog.done = true;
        fired = dog.fired;
      }
    }
    if (fired) {
      state.SkipWithError("no puzzle of this level within the time cap");
      break;
    }
    givens += given_count();
    rating += g_maker_rating;
  }
  double n = (double)state.iterations();
  double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60.0;
  state.counters["puzzles_per_min"] = minutes > 0 ? n / minutes : 0;
  state.counters["givens"] = n ? givens / n : 0;
  state.counters["rating"] = n ? rating / n : 0;
  g_maker_type = 0;
}

// Arguments: target level, option bits.
BENCHMARK(make_level)->Args({0, 0})->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(make_level)->Args({0, MAKER_SYMMETRIC})->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(make_level)->Args({0, MAKER_MINIMAL})->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(make_level)->Args({1, 0})->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(make_level)->Args({2, 0})->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(make_level)->Args({3, 0})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(make_level)->Args({4, 0})->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
