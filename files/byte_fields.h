// Little-endian fields at byte offsets of a file image: every file of the program is read and
// written through these, field by field, never by struct layout.
#pragma once
#include <cstring>

#include "engine/core_types.h"

inline void put_u8(u8* p, u8 v) { p[0] = v; }
inline void put_u16(u8* p, u16 v) {
  p[0] = (u8)v;
  p[1] = (u8)(v >> 8);
}
inline void put_u32(u8* p, u32 v) {
  for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}
inline void put_u64(u8* p, u64 v) {
  for (int i = 0; i < 8; i++) p[i] = (u8)(v >> (8 * i));
}
inline void put_f32(u8* p, float v) {
  u32 bits;
  memcpy(&bits, &v, 4);
  put_u32(p, bits);
}

inline u8 get_u8(const u8* p) { return p[0]; }
inline u16 get_u16(const u8* p) { return (u16)(p[0] | p[1] << 8); }
inline i16 get_i16(const u8* p) { return (i16)get_u16(p); }
inline u32 get_u32(const u8* p) {
  u32 v = 0;
  for (int i = 3; i >= 0; i--) v = v << 8 | p[i];
  return v;
}
inline i32 get_i32(const u8* p) { return (i32)get_u32(p); }
inline u64 get_u64(const u8* p) {
  u64 v = 0;
  for (int i = 7; i >= 0; i--) v = v << 8 | p[i];
  return v;
}
inline float get_f32(const u8* p) {
  u32 bits = get_u32(p);
  float v;
  memcpy(&v, &bits, 4);
  return v;
}

// A fixed-size text field: copies at most size - 1 characters and always ends the field with
// NULs (the rest of the field is zero).
inline void put_text(u8* p, int size, const char* text) {
  memset(p, 0, (size_t)size);
  if (text) {
    size_t n = strnlen(text, (size_t)size - 1);
    memcpy(p, text, n);
  }
}
// Reads a fixed-size text field into out (out_size bytes): stops at the field's first NUL, at
// the field's end, or when out is full, and always ends out with a NUL. Returns 1 when the field
// held a NUL, 0 when it ran to its end unterminated.
inline int get_text(char* out, int out_size, const u8* p, int size) {
  size_t n = strnlen((const char*)p, (size_t)size);
  int ended = n < (size_t)size;
  if (n > (size_t)out_size - 1) n = (size_t)out_size - 1;
  memcpy(out, p, n);
  out[n] = 0;
  return ended;
}

// Copies at most size - 1 characters of text into out and ends it with a NUL.
inline void copy_text(char* out, int size, const char* text) {
  size_t n = text ? strnlen(text, (size_t)size - 1) : 0;
  memmove(out, text ? text : "", n);
  out[n] = 0;
}
