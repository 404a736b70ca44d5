// Number conversion of configuration and symbol files.
//
// Numbers are written with a base prefix (0x hexadecimal, leading 0 octal,
// decimal otherwise) and read as 32-bit values, the way the C library's
// strtoul and strtol read them where long has 32 bits: leading white space
// is skipped, an optional sign is taken, conversion stops at the first byte
// that does not fit, no digits give 0, and a magnitude beyond 32 bits
// saturates (0xFFFFFFFF; INT32_MAX or INT32_MIN) instead of wrapping.
#pragma once

#include <cstdint>
#include <string>

// `end`, when given, receives the position after the last byte converted
// (`text` itself when nothing was converted). `text` must be terminated.
std::uint32_t strtoul32(const char* text, const char** end = nullptr, int base = 0);
std::int32_t strtol32(const char* text, const char** end = nullptr, int base = 0);

// Letter case of platform_hex's digits.
enum class HexCase { lower, upper };

// `value` in hexadecimal, at least `digits` digits (0 to 8) with leading
// zeros.
std::string platform_hex(std::uint32_t value, int digits, HexCase letters);
