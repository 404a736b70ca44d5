// The one way text enters a fixed field.
//
// A fixed text field of N bytes holds at most N-1 characters and its
// terminator. text_copy cuts the source at the field size, always terminates
// the field, and reports whether the whole text fitted.
#pragma once

#include <cstddef>
#include <string_view>

// Copies at most `size`-1 bytes of `src` into `dst` and terminates it. Returns
// true when nothing was cut. A `size` of 0 writes nothing and returns
// src.empty().
bool text_copy(char* dst, std::size_t size, std::string_view src);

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

// Length of the terminated text in a field, never reading past `size`.
std::size_t text_length(const char* field, std::size_t size);

template <std::size_t N>
std::string_view text_view(const char (&field)[N]) {
  return std::string_view(field, text_length(field, N));
}
