#include "files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "faults.h"
#include "memory.h"

namespace {

// Streams that met an injected read or write fault, with its errno, until
// they are closed.
struct FaultedStream {
  std::FILE* file;
  int error;
};
std::vector<FaultedStream> faulted_streams;

const FaultedStream* fault_of(std::FILE* file) {
  for (const FaultedStream& stream : faulted_streams)
    if (stream.file == file) return &stream;
  return nullptr;
}

void mark_fault(std::FILE* file) { faulted_streams.push_back({file, errno}); }

void forget_fault(std::FILE* file) {
  std::erase_if(faulted_streams, [file](const FaultedStream& s) { return s.file == file; });
}

// Opens without waiting for a FIFO's other end or a device, then attaches a
// stream to the descriptor only when it is a regular file. `empty` empties
// the file once it is known to be one, as "w" would have done on opening.
std::FILE* open_regular(const char* path, int flags, bool empty, const char* mode) {
  if (path == nullptr || platform_fault_next(PlatformIo::open)) return nullptr;
  const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  errno = 0;
  struct stat info {};
  const int status = fcntl(fd, F_GETFL);
  const bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && status >= 0 &&
                      fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 &&
                      (!empty || ftruncate(fd, 0) == 0);
  if (!usable && errno == 0) errno = S_ISDIR(info.st_mode) ? EISDIR : 0;
  std::FILE* file = usable ? fdopen(fd, mode) : nullptr;
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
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

// The fresh files of the replacements in progress, for a signal handler to
// remove: each slot points into a FileReplacement's `fresh`, and is cleared
// before that text changes. Replacements beyond the slots are not removed
// by a signal.
constexpr std::size_t kFreshSlots = 64;
const char* volatile fresh_slots[kFreshSlots];

void register_fresh(const std::string& fresh) {
  for (const char* volatile& slot : fresh_slots) {
    if (slot == nullptr) {
      slot = fresh.c_str();
      return;
    }
  }
}

void forget_fresh(const std::string& fresh) {
  for (const char* volatile& slot : fresh_slots)
    if (slot == fresh.c_str()) slot = nullptr;
}

void abandon(FileReplacement& replacement) {
  replacement.file.reset();
  forget_fresh(replacement.fresh);
  if (!replacement.fresh.empty()) unlink(replacement.fresh.c_str());
  replacement.fresh.clear();
  replacement.completed = false;
}

// Holds off SIGTERM and SIGHUP while it lives: a signal that ended the
// program between the making of a file and its registration for removal
// would leave the file behind.
struct HeldSignals {
  sigset_t before;
  HeldSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    sigprocmask(SIG_BLOCK, &ending, &before);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &before, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

extern "C" void end_by_signal(int signal) {
  platform_replace_abandonall();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// Syncs the folder of `path`, so that a renaming into it is on the disk.
int sync_folder(const std::string& path) {
  const int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int result = fsync(fd);
  close(fd);
  return result;
}

// The file views in use, for the SIGBUS handler: a page of a view whose file
// has shrunk faults, and the handler puts a page of zeros in its place.
struct MappedView {
  const char* volatile start;
  volatile std::size_t size;
  volatile std::sig_atomic_t shrank;
};
constexpr std::size_t kMappedViews = 16;
MappedView mapped_views[kMappedViews];
std::size_t page_size = 0;

extern "C" void on_sigbus(int signal, siginfo_t* info, void*) {
  const char* at = static_cast<const char*>(info->si_addr);
  for (MappedView& view : mapped_views) {
    const char* start = view.start;
    if (start == nullptr || at < start || at >= start + view.size) continue;
    const auto page = reinterpret_cast<std::uintptr_t>(at) & ~(std::uintptr_t{page_size} - 1);
    if (mmap(reinterpret_cast<void*>(page), page_size, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      view.shrank = 1;
      return;
    }
  }
  // Not a view's fault: the default action when the access is retried.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
}

MappedView* free_view() {
  if (page_size == 0) {
    page_size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = on_sigbus;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
  }
  for (MappedView& view : mapped_views)
    if (view.start == nullptr) return &view;
  return nullptr;
}

}  // namespace

const char* platform_map_file(std::FILE* file, std::size_t size) {
  if (platform_fault_next(PlatformIo::read)) {
    mark_fault(file);
    return nullptr;
  }
  const int fd = fileno(file);
  struct stat info {};
  if (size == 0 || fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) < size)
    return nullptr;
  MappedView* slot = free_view();
  if (slot == nullptr) return nullptr;
  // All pages at once: the reader goes through the whole file.
  void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (view == MAP_FAILED) return nullptr;
  slot->shrank = 0;
  slot->size = size;
  slot->start = static_cast<const char*>(view);
  return slot->start;
}

bool platform_map_shrank(const char* view) {
  for (const MappedView& slot : mapped_views)
    if (view != nullptr && slot.start == view) return slot.shrank != 0;
  return false;
}

void platform_unmap_file(const char* view, std::size_t size) {
  if (view == nullptr) return;
  for (MappedView& slot : mapped_views)
    if (slot.start == view) slot.start = nullptr;
  munmap(const_cast<char*>(view), size);
}

std::FILE* platform_fopen_read(const char* path, const char* mode) {
  return open_regular(path, O_RDONLY, false, mode);
}

std::FILE* platform_fopen_stream(const char* path) {
  if (path == nullptr || platform_fault_next(PlatformIo::open)) return nullptr;
  return std::fopen(path, "r");
}

std::FILE* platform_fopen_write(const char* path, const char* mode) {
  return open_regular(path, O_WRONLY | O_CREAT, true, mode);
}

std::FILE* platform_fopen_direct(const char* path) {
  if (path == nullptr || platform_fault_next(PlatformIo::open)) return nullptr;
  const int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

int platform_fileidentity(const char* path, FileIdentity* identity) {
  *identity = FileIdentity{};
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return -1;
  }
  // The system follows the links of a file that exists, those in /proc
  // (/dev/stdout) included.
  struct stat info {};
  if (stat(path, &info) == 0) {
    identity->exists = true;
    identity->regular = S_ISREG(info.st_mode);
  } else {
    if (errno != ENOENT) return -1;
    // A new file, or one a dangling link names: its folder and name.
    const std::string target = resolve_links(path);
    if (target.empty()) {
      errno = ELOOP;
      return -1;
    }
    if (stat(folder_of(target).c_str(), &info) != 0) return -1;
    const std::size_t slash = target.rfind('/');
    identity->name = slash == std::string::npos ? target : target.substr(slash + 1);
  }
  identity->device = static_cast<std::uint64_t>(info.st_dev);
  identity->inode = static_cast<std::uint64_t>(info.st_ino);
  return 0;
}

bool platform_samefile(const FileIdentity& a, const FileIdentity& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.name == b.name;
}

void platform_files_start() {
  std::signal(SIGXFSZ, SIG_IGN);
  for (const int signal : {SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = end_by_signal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void platform_replace_abandonall() {
  for (const char* volatile& slot : fresh_slots) {
    const char* fresh = slot;
    if (fresh != nullptr) unlink(fresh);
  }
}

FileReplacement::~FileReplacement() { abandon(*this); }

std::FILE* platform_replace_open(FileReplacement& replacement, const char* path) {
  abandon(replacement);
  replacement.folder.clear();
  replacement.folder_error = 0;
  replacement.target = path == nullptr ? std::string() : resolve_links(path);
  if (replacement.target.empty()) return nullptr;
  struct stat info {};
  const bool exists = stat(replacement.target.c_str(), &info) == 0;
  // Never rename over a directory, a FIFO or a device.
  if (exists && !S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : 0;
    return nullptr;
  }

  const std::string folder = folder_of(replacement.target);
  std::string fresh = folder + ".redod-XXXXXX";
  int fd = -1;
  int error = 0;
  {
    const HeldSignals held;
    fd = platform_fault_next(PlatformIo::open) ? -1 : mkstemp(fresh.data());
    error = errno;
    if (fd >= 0) {
      replacement.fresh = fresh;
      register_fresh(replacement.fresh);
    }
  }
  if (fd < 0) {
    replacement.folder = folder == "." ? "./" : folder;
    replacement.folder_error = error;
    return nullptr;
  }
  if (exists && fchown(fd, info.st_uid, info.st_gid) != 0) {
    // Another owner's file cannot be handed back to them; ours it stays.
  }
  const mode_t mode = exists ? info.st_mode & 07777 : default_mode();
  if (fchmod(fd, mode) == 0) replacement.file.reset(fdopen(fd, "w"));
  if (!replacement.file) {
    const int error = errno;
    close(fd);
    abandon(replacement);
    errno = error;
    return nullptr;
  }
  return replacement.file.get();
}

int platform_replace_check(const char* path, std::string* folder) {
  if (folder != nullptr) folder->clear();
  const std::string target = path == nullptr ? std::string() : resolve_links(path);
  if (target.empty()) {
    errno = path == nullptr || *path == '\0' ? ENOENT : ELOOP;
    return -1;
  }
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      return -1;
    }
    if (access(target.c_str(), W_OK) != 0) return -1;
  }
  const std::string place = folder_of(target);
  if (stat(place.c_str(), &info) != 0) return -1;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  if (access(place.c_str(), W_OK | X_OK) != 0) {
    if (folder != nullptr) *folder = place == "." ? "./" : place;
    return -1;
  }
  return 0;
}

int platform_replace_complete(FileReplacement& replacement) {
  if (!replacement.file) return -1;
  // The first failure is the one to tell; later steps only clean up.
  int error = 0;
  const auto failed = [&error] {
    if (error == 0) error = errno != 0 ? errno : EIO;
  };
  // A write that failed earlier: its own errno where it was injected, else
  // what errno still holds.
  if (const FaultedStream* fault = fault_of(replacement.file.get())) errno = fault->error;
  if (platform_ferror(replacement.file.get())) failed();
  if (error == 0 && platform_fflush(replacement.file.get()) != 0) failed();
  if (error == 0 && replacement.durable && fsync(fileno(replacement.file.get())) != 0) failed();
  if (close_checked(replacement.file) != 0) failed();
  if (error == 0) {
    replacement.completed = true;
    return 0;
  }
  abandon(replacement);
  errno = error;
  return -1;
}

int platform_replace_commit(FileReplacement& replacement) {
  if (!replacement.completed && platform_replace_complete(replacement) != 0) return -1;
  if (platform_fault_next(PlatformIo::rename) ||
      std::rename(replacement.fresh.c_str(), replacement.target.c_str()) != 0) {
    const int error = errno != 0 ? errno : EIO;
    abandon(replacement);
    errno = error;
    return -1;
  }
  forget_fresh(replacement.fresh);
  replacement.fresh.clear();
  replacement.completed = false;
  // The new file is in place; a folder that cannot be synced does not undo
  // that, so its failure is not the replacement's.
  if (replacement.durable) sync_folder(replacement.target);
  return 0;
}

int platform_replace_commitall(FileReplacement* const* replacements, std::size_t count,
                               std::size_t* failed) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!replacements[i]->completed && platform_replace_complete(*replacements[i]) != 0) {
      const int error = errno;
      *failed = i;
      for (std::size_t j = 0; j < count; ++j) abandon(*replacements[j]);
      errno = error;
      return -1;
    }
  }
  // The old files under a second name each, until all are in place.
  std::vector<std::string> kept(count);
  std::vector<bool> existed(count);
  const auto drop_kept = [&kept] {
    for (std::string& name : kept) {
      if (name.empty()) continue;
      forget_fresh(name);
      unlink(name.c_str());
    }
  };
  for (std::size_t i = 0; i < count; ++i) {
    struct stat info {};
    existed[i] = lstat(replacements[i]->target.c_str(), &info) == 0;
    if (!existed[i]) continue;
    std::string name = folder_of(replacements[i]->target) + ".redod-old-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) continue;
    close(fd);
    unlink(name.c_str());
    // Removed by SIGTERM and SIGHUP as a fresh file is: the program then
    // ends with the new content in place or the old.
    const HeldSignals held;
    if (link(replacements[i]->target.c_str(), name.c_str()) == 0) {
      kept[i] = name;
      register_fresh(kept[i]);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (platform_replace_commit(*replacements[i]) == 0) continue;
    const int error = errno;
    *failed = i;
    // An old file that could not be kept (a file system without links)
    // stays replaced; a new one goes again.
    for (std::size_t j = 0; j < i; ++j) {
      if (!kept[j].empty() && std::rename(kept[j].c_str(), replacements[j]->target.c_str()) == 0) {
        forget_fresh(kept[j]);
        kept[j].clear();
      } else if (!existed[j])
        unlink(replacements[j]->target.c_str());
    }
    for (std::size_t j = i; j < count; ++j) abandon(*replacements[j]);
    drop_kept();
    errno = error;
    return -1;
  }
  drop_kept();
  return 0;
}

std::size_t platform_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file) {
  if (platform_fault_next(PlatformIo::read)) {
    mark_fault(file);
    return 0;
  }
  return std::fread(buffer, size, count, file);
}

std::size_t platform_fwrite(const void* buffer, std::size_t size, std::size_t count,
                            std::FILE* file) {
  if (platform_fault_next(PlatformIo::write)) {
    mark_fault(file);
    return 0;
  }
  return std::fwrite(buffer, size, count, file);
}

int platform_fgetc(std::FILE* file) {
  if (platform_fault_next(PlatformIo::read)) {
    mark_fault(file);
    return EOF;
  }
  return std::fgetc(file);
}

int platform_fflush(std::FILE* file) {
  if (platform_fault_next(PlatformIo::flush)) return EOF;
  return std::fflush(file);
}

bool platform_ferror(std::FILE* file) {
  return std::ferror(file) != 0 || fault_of(file) != nullptr;
}

int platform_fclose(std::FILE* file) {
  forget_fault(file);
  // An injected failure still closes the stream, as a failing fclose does.
  const bool fault = platform_fault_next(PlatformIo::close);
  const int error = errno;
  const int result = std::fclose(file);
  if (fault) {
    errno = error;
    return EOF;
  }
  return result;
}

long platform_filelength(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return -1;
  return static_cast<long>(info.st_size);
}

int close_checked(FileHandle& file) {
  std::FILE* raw = file.release();
  if (raw == nullptr) return -1;
  return platform_fclose(raw) == 0 ? 0 : -1;
}
