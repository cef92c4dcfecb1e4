/*
 * Keeps, for each start node, the records that a search of one size leaves for the next, in two
 * static pools chosen by the parity of the size. perm_memo_begin has to come first: it looks up
 * size-1 in one pool and turns the writing to the other, so the records it returns stay untouched
 * while the search adds its own. Adding, shrinking and dropping work at the end of the writing
 * pool, and only perm_memo_complete makes the new records findable.
 */
#include "solver/perm_search_memo.h"

#include <cstring>

#include "solver/path_model.h"
#include "solver/perm_path_search.h"

namespace {

// Everything a search's tree depends on besides its target.
struct MemoKey {
  u32 generation;
  int size;
  int params[10];
};

struct MemoPool {
  MemoKey key;
  // The pools start zeroed with a key of size 0, which no size from 1 up equals, so the first use
  // raises the epoch above every epoch_of.
  u32 epoch;  // raised when the pool is emptied; a target's records of an older epoch are gone
  int fill;
  i32 first[MAX_NODES];  // per start node: its first record, the number of records, the epoch
  i32 count[MAX_NODES];
  u32 epoch_of[MAX_NODES];
  i32 data[PERM_MEMO_POOL];
};

MemoPool pools[2];
MemoPool* writing;
int search_first, search_count, last_record;
bool recording;

MemoKey key_for(int size) {
  MemoKey k;
  memset(&k, 0, sizeof k);
  k.generation = g_paths_generation;
  k.size = size;
  const int params[10] = {g_paths_perm_max,    g_paths_perm_min,   g_paths_link_width, g_paths_forward,
                          g_paths_all_sets,    g_paths_perm_adapt, g_paths_prefer_few, g_paths_perm_whip,
                          g_paths_second_pass, g_paths_one_digit};
  memcpy(k.params, params, sizeof params);
  return k;
}

bool same_key(const MemoKey& a, const MemoKey& b) { return memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

const i32* perm_memo_begin(int start, int size, int* count) {
  *count = 0;
  const i32* first = nullptr;
  const MemoPool& old_pool = pools[(size - 1) & 1];
  if (size > 1 && same_key(old_pool.key, key_for(size - 1)) && old_pool.epoch_of[start] == old_pool.epoch) {
    // A completed search that kept nothing gives a non-null pointer with *count 0, unlike a target
    // without a usable search.
    first = old_pool.data + old_pool.first[start];
    *count = old_pool.count[start];
  }
  writing = &pools[size & 1];
  MemoKey new_key = key_for(size);
  if (!same_key(writing->key, new_key)) {
    writing->key = new_key;
    writing->epoch++;
    writing->fill = 0;
  }
  // A target searched again at this size replaces its records.
  if (writing->epoch_of[start] == writing->epoch) writing->epoch_of[start] = writing->epoch - 1;
  recording = true;
  search_first = writing->fill;
  search_count = 0;
  last_record = -1;
  return first;
}

i32* perm_memo_add(int length) {
  if (!recording) return nullptr;
  if (writing->fill + length > PERM_MEMO_POOL) {
    // perm_memo_complete then does nothing either, so the target stays without records.
    recording = false;
    return nullptr;
  }
  last_record = writing->fill;
  writing->fill += length;
  search_count++;
  i32* rec = writing->data + last_record;
  rec[MEMO_LENGTH] = length;
  return rec;
}

void perm_memo_shrink_last(int length) {
  if (!recording || last_record < 0) return;
  writing->data[last_record] = length;
  writing->fill = last_record + length;
}

void perm_memo_drop_last() {
  if (!recording || last_record < 0) return;
  writing->fill = last_record;
  // Another drop or shrink before the next add now has no effect.
  last_record = -1;
  search_count--;
}

void perm_memo_complete(int start) {
  if (!recording) return;
  writing->first[start] = search_first;
  writing->count[start] = search_count;
  writing->epoch_of[start] = writing->epoch;
}
