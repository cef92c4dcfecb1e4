// Small bit helpers over plain words.
#pragma once
#include <bit>
#include <cstdint>

inline int popcount(uint32_t x) { return std::popcount(x); }
inline int popcount64(uint64_t x) { return std::popcount(x); }
// Index of the lowest set bit; -1 for 0.
inline int lowest_bit_index(uint32_t x) { return x ? std::countr_zero(x) : -1; }
inline int lowest_bit_index64(uint64_t x) { return x ? std::countr_zero(x) : -1; }
inline uint32_t clear_low_bit(uint32_t x) { return x & (x - 1); }
inline uint64_t clear_low_bit64(uint64_t x) { return x & (x - 1); }
inline uint32_t low_bit(uint32_t x) { return x & (0u - x); }
