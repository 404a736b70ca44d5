// Files: opening for reading, length, and scoped ownership.
#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

// Closes its file when it goes out of scope. Call close_checked (or
// release and fclose) where a failing close must be seen.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading with `mode` ("rb" or "r"). A path that names no
// regular file (a directory, a device) counts as one that cannot be opened:
// the result is nullptr.
std::FILE* platform_fopen_read(const char* path, const char* mode);

// Length in bytes of an open file, or -1 when it cannot be told. The file
// position is left where it was.
long platform_filelength(std::FILE* file);

// Closes the handle's file; 0 when the close (and the flush before it)
// succeeded, -1 otherwise. The handle is empty afterwards.
int close_checked(FileHandle& file);
