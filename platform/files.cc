#include "redod/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without waiting for a FIFO's other end or a device, then attaches a
// stream to the descriptor only when it is a regular file. `empty` empties
// the file once it is known to be one, as "w" would have done on opening.
std::FILE* open_regular(const char* path, int flags, bool empty, const char* mode) {
  if (path == nullptr) return nullptr;
  const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  const int status = fcntl(fd, F_GETFL);
  const bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && status >= 0 &&
                      fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 &&
                      (!empty || ftruncate(fd, 0) == 0);
  std::FILE* file = usable ? fdopen(fd, mode) : nullptr;
  if (file == nullptr) close(fd);
  return file;
}

// The file a path finally names: symbolic links followed, each relative one
// from the folder of the link. Empty when the links go round in circles.
std::string resolve_links(const char* path) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
    ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return {};
    target.resize(static_cast<std::size_t>(length));
    if (target.empty()) return {};
    std::size_t slash = current.rfind('/');
    if (target.front() == '/' || slash == std::string::npos) {
      current = target;
    } else {
      current = current.substr(0, slash + 1) + target;
    }
  }
  return {};
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash + 1);
}

// The permissions a new file gets from fopen: 0666 less the umask.
mode_t default_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void abandon(FileReplacement& replacement) {
  replacement.file.reset();
  if (!replacement.fresh.empty()) unlink(replacement.fresh.c_str());
  replacement.fresh.clear();
}

}  // namespace

std::FILE* platform_fopen_read(const char* path, const char* mode) {
  return open_regular(path, O_RDONLY, false, mode);
}

std::FILE* platform_fopen_write(const char* path, const char* mode) {
  return open_regular(path, O_WRONLY | O_CREAT, true, mode);
}

FileReplacement::~FileReplacement() { abandon(*this); }

std::FILE* platform_replace_open(FileReplacement& replacement, const char* path) {
  abandon(replacement);
  replacement.target = path == nullptr ? std::string() : resolve_links(path);
  if (replacement.target.empty()) return nullptr;
  struct stat info {};
  const bool exists = stat(replacement.target.c_str(), &info) == 0;
  // Never rename over a directory, a FIFO or a device.
  if (exists && !S_ISREG(info.st_mode)) return nullptr;

  std::string fresh = folder_of(replacement.target) + ".redod-XXXXXX";
  const int fd = mkstemp(fresh.data());
  if (fd < 0) return nullptr;
  replacement.fresh = fresh;
  if (exists && fchown(fd, info.st_uid, info.st_gid) != 0) {
    // Another owner's file cannot be handed back to them; ours it stays.
  }
  const mode_t mode = exists ? info.st_mode & 07777 : default_mode();
  if (fchmod(fd, mode) == 0) replacement.file.reset(fdopen(fd, "w"));
  if (!replacement.file) {
    close(fd);
    abandon(replacement);
    return nullptr;
  }
  return replacement.file.get();
}

int platform_replace_commit(FileReplacement& replacement) {
  if (!replacement.file) return -1;
  bool ok = std::ferror(replacement.file.get()) == 0;
  if (close_checked(replacement.file) != 0) ok = false;
  if (ok && std::rename(replacement.fresh.c_str(), replacement.target.c_str()) != 0) ok = false;
  if (ok) {
    replacement.fresh.clear();
    return 0;
  }
  abandon(replacement);
  return -1;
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
