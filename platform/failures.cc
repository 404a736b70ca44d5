#include "failures.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
PlatformFailureSink failure_sink = nullptr;  // chosen by the program
void* failure_context = nullptr;
}  // namespace

void platform_failure(int error, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (failure_sink == nullptr) {
    std::vfprintf(stderr, format, args);
    va_end(args);
    return;
  }
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  va_end(args);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  failure_sink(failure_context, text.c_str(), error);
}

void platform_setfailuresink(PlatformFailureSink sink, void* context) {
  failure_sink = sink;
  failure_context = context;
}
