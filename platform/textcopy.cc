#include "textcopy.h"

#include <cstring>

bool text_append(char* dst, std::size_t size, std::string_view src) {
  if (size == 0) return src.empty();
  std::size_t used = text_length(dst, size);
  if (used == size) {  // an unterminated field is terminated, never overrun
    dst[size - 1] = '\0';
    return src.empty();
  }
  return text_copy(dst + used, size - used, src);
}
