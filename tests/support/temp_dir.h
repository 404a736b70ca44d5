// A scratch directory for a test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Full path of `name` inside the directory, as a string.
  std::string file(std::string_view name) const;
  // Writes `content` byte for byte to `name` (created or replaced); returns
  // the full path.
  std::string write(std::string_view name, std::string_view content) const;
  // The whole content of `name`; empty when it cannot be read.
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// The whole content of a file, empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
