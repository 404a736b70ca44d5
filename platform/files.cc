#include "redod/platform/files.h"

#include <sys/stat.h>

std::FILE* platform_fopen_read(const char* path, const char* mode) {
  std::FILE* file = std::fopen(path, mode);
  if (file == nullptr) return nullptr;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

long platform_filelength(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return -1;
  return static_cast<long>(info.st_size);
}

int close_checked(FileHandle& file) {
  std::FILE* raw = file.release();
  if (raw == nullptr) return -1;
  return std::fclose(raw) == 0 ? 0 : -1;
}
