/*
 * Looks for a program along a colon-separated list of folders, taken from PATH or else from the
 * system's default.
 */
#include "program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {
bool is_executable_file(const std::string& path) {
  struct stat info {};
  // Folders can carry execute permission too, hence the test for a regular file.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}
}  // namespace

std::string platform_findprogram(std::string_view name, std::string_view search_path) {
  if (name.empty()) return {};
  for (;;) {
    std::string_view::size_type colon = search_path.find(':');
    std::string_view entry = search_path.substr(0, colon);
    std::string directory(entry);
    // "/bin" becomes "/bin/", so a name can be appended directly.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    if (is_executable_file((directory.empty() ? "./" : directory) + std::string(name))) {
      return directory;
    }
    // Checked after the entry, so the last one, which has no colon behind it, is still tried.
    if (colon == std::string_view::npos) return {};
    search_path.remove_prefix(colon + 1);
  }
}

std::string platform_searchpath() {
  if (const char* path = std::getenv("PATH")) return path;
  std::size_t size = confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  confstr(_CS_PATH, value.data(), size);
  // confstr counts the terminator in its size; the string must not.
  value.resize(size - 1);
  return value;
}
