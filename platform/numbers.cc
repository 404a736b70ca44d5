/*
 * Reads 32-bit numbers through the C library's 64-bit conversions, narrowing by saturation, and
 * prints them in hexadecimal.
 */
#include "numbers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::uint32_t strtoul32(const char* text, const char** end, int base) {
  char* stop = nullptr;
  // strtoull sets errno on overflow but doesn't clear it on success, so an old ERANGE would be
  // mistaken for a new one.
  errno = 0;
  unsigned long long value = std::strtoull(text, &stop, base);
  bool overflow = errno == ERANGE;
  if (end != nullptr) *end = stop;
  if (overflow) return 0xFFFFFFFFu;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '-') {
    // strtoull has already negated the value; negating again gives the magnitude. "-0x10" yields
    // 16 and returns 0xFFFFFFF0.
    unsigned long long magnitude = 0ull - value;
    if (magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(magnitude));
  }
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

std::int32_t strtol32(const char* text, const char** end, int base) {
  char* stop = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &stop, base);
  if (end != nullptr) *end = stop;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

std::string platform_hex(std::uint32_t value, int digits, HexCase letters) {
  // The clamp to 8 digits below keeps the text and its terminator within these 16 bytes.
  char text[16];
  std::snprintf(text, sizeof text, letters == HexCase::upper ? "%0*X" : "%0*x",
                digits < 0   ? 0
                : digits > 8 ? 8
                             : digits,
                static_cast<unsigned>(value));
  return text;
}
