// The one way text enters a fixed field.
//
// A fixed text field of N bytes holds at most N-1 characters and its
// terminator. text_copy cuts the source at the field size, always terminates
// the field, and reports whether the whole text fitted.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Copies at most `size`-1 bytes of `src` into `dst` and terminates it. Returns
// true when nothing was cut. A `size` of 0 writes nothing and returns
// src.empty(). Inline: most copies are a few bytes into a fixed field.
#if defined(__GNUC__) && !defined(__clang__)
// Inlined where the text comes from a std::string, GCC 12 takes the string's
// small inline buffer for the whole text and warns about a copy beyond it;
// the copy never reads past src.size().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
inline bool text_copy(char* dst, std::size_t size, std::string_view src) {
  if (size == 0) return src.empty();
  const std::size_t n = src.size() < size - 1 ? src.size() : size - 1;
  if (n > 0) std::memmove(dst, src.data(), n);
  dst[n] = '\0';
  return n == src.size();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <std::size_t N>
bool text_copy(char (&dst)[N], std::string_view src) {
  return text_copy(dst, N, src);
}

// Appends `src` to the terminated text in `dst`, cutting at `size`. Returns
// true when nothing was cut.
bool text_append(char* dst, std::size_t size, std::string_view src);

template <std::size_t N>
bool text_append(char (&dst)[N], std::string_view src) {
  return text_append(dst, N, src);
}

// Length of the terminated text in a field of `size` bytes, never reading
// past them; bytes behind the terminator may be read, so all `size` bytes
// must be the field's. Inline and eight bytes at a time: the toolkit measures
// short texts in fixed fields all the time, where a library call costs more
// than the scan.
inline std::size_t text_length(const char* field, std::size_t size) {
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLow = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    for (; at + 8 <= size; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, field + at, sizeof word);
      // The lowest marked byte is the first zero byte; bytes above it may be
      // marked falsely, never bytes below.
      const std::uint64_t zero = (word - kLow) & ~word & kHigh;
      if (zero != 0) return at + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
    }
  }
  while (at < size && field[at] != '\0') ++at;
  return at;
}

// text_length one byte at a time, for a text written a moment ago: a wide
// read of bytes that narrower stores have just put there waits until the
// stores land, and most such texts are a few characters long.
inline std::size_t text_length_fresh(const char* field, std::size_t size) {
  std::size_t at = 0;
  while (at < size && field[at] != '\0') ++at;
  return at;
}

template <std::size_t N>
std::string_view text_view(const char (&field)[N]) {
  return std::string_view(field, text_length(field, N));
}
