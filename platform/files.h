// Files: opening for reading and writing, replacing a whole file, length,
// and scoped ownership.
//
// An open that fails leaves errno telling why; for a path that names
// something other than a regular file it is EISDIR for a directory and 0
// for anything else (a FIFO, a device), which has no errno of its own.
//
// Every file the toolkit reads or writes is opened here, and every byte it
// reads or writes moves through platform_fread and platform_fwrite, so that
// the faults of platform/faults.h reach all of them. Opening never
// waits: a FIFO without a writer, a terminal or any other device would make
// a plain open (or the first read) wait for ever, so the file is opened
// without blocking, and anything that is not a regular file is refused
// before a byte moves. The streams returned block as usual.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Closes `file` as fclose does, through the fault counting of
// platform/faults.h; 0, or EOF when the flush or the close failed.
int platform_fclose(std::FILE* file);

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) platform_fclose(file);
  }
};

// Closes its file when it goes out of scope. Call close_checked (or
// release and fclose) where a failing close must be seen.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading with `mode` ("rb" or "r"). A path that names no
// regular file (a FIFO, a device, /dev/null included, a directory) counts as
// one that cannot be opened: the result is nullptr.
std::FILE* platform_fopen_read(const char* path, const char* mode);

// Opens `path` for reading as fopen with "r" does: whatever can be read, a
// FIFO (waiting for its writer), a device or a directory (whose first read
// fails) included. For inputs a user may give as a pipe, such as scripts.
std::FILE* platform_fopen_stream(const char* path);

// Creates or empties `path` for writing with `mode` ("wb" or "w"), as fopen
// does; a new file gets the permissions fopen would give it, a symbolic link
// is followed and a dangling one creates the file it names. An existing
// file that is not a regular file (a FIFO, a device, /dev/null included, a
// directory) counts as one that cannot be created: the result is nullptr and
// the file is not touched.
std::FILE* platform_fopen_write(const char* path, const char* mode);

// Opens `path` for writing as it is, neither created nor emptied nor
// replaced: for an output that is not a regular file (/dev/null, a FIFO,
// which waits for its reader, a terminal, /dev/stdout on a pipe). nullptr
// with errno set when it cannot be opened.
std::FILE* platform_fopen_direct(const char* path);

// Which file a path names, for telling whether two paths name one file. A
// file that exists is known by its device and inode (symbolic links
// followed); one that does not exist yet by the folder it would be made in
// and its name there.
struct FileIdentity {
  bool exists = false;
  bool regular = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string name;  // the last part of the path, for a file not there yet
};

// Fills `identity` for `path`. 0; -1 with errno set when the path cannot be
// followed (links in a circle, a missing folder, no permission).
int platform_fileidentity(const char* path, FileIdentity* identity);

// Whether two identities name the same file.
bool platform_samefile(const FileIdentity& a, const FileIdentity& b);

// Sets the signals that concern files up for a program, once at its start:
// SIGXFSZ is ignored, so a write beyond the file-size limit fails with EFBIG
// and is reported as any failed write; SIGTERM and SIGHUP first remove the
// fresh files of the replacements in progress, then end the program by the
// same signal.
void platform_files_start();

// Removes the fresh files of every replacement in progress, as SIGTERM does;
// the replacements then fail on commit. Safe to call from a signal handler.
void platform_replace_abandonall();

// A whole file written anew, so that nobody ever sees a part of it: the new
// content goes to a fresh file beside the one it replaces and takes that
// file's place only once it is complete. A replacement that is not
// committed removes its fresh file when it goes out of scope, leaving the
// old file as it was.
struct FileReplacement {
  std::string target;  // the file finally named, symbolic links followed
  std::string fresh;   // the file holding the new content, until committed
  FileHandle file;
  // Set when platform_replace_open fails because no file can be made beside
  // the target: the folder (with its separator, "./" for the working one)
  // and the errno of the attempt. Empty otherwise.
  std::string folder;
  int folder_error = 0;
  bool durable = false;    // synced on commit (platform_replace_commit)
  bool completed = false;  // written and closed by platform_replace_complete

  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();
};

// Starts replacing `path`, and returns the stream (mode "w", on POSIX the
// same as "wb") to write
// the new content to; `replacement` owns it. Symbolic links are followed to
// the file they finally name, each relative one from the folder of its link:
// that file is replaced and the links stay; a dangling link creates the file
// it names. The new file takes the permissions of the file it replaces (and
// its owner and group where that is allowed), or for a new file the
// permissions fopen would give. nullptr when `path` names an existing file
// that is not a regular file (a FIFO, a device, /dev/null included, a
// directory), when its links go round in circles, or when no file can be
// made beside it.
std::FILE* platform_replace_open(FileReplacement& replacement, const char* path);

// Whether platform_replace_open could replace `path`, found out without
// creating, changing or removing anything: 0 when the file it finally names
// is missing or a regular file the process may write, in a folder where the
// process may create files. -1 with errno set otherwise; `folder` (when not
// null) then receives the folder, with its separator ("./" for the working
// one), when the folder exists but cannot hold a fresh file, and is emptied
// for every other reason (no such folder, a file that may not be written,
// links in a circle, something that is not a regular file).
int platform_replace_check(const char* path, std::string* folder);

// Finishes writing a replacement without putting it in place yet: flushes
// and closes the new file. 0; -1 as platform_replace_commit fails, the new
// file removed. A later platform_replace_commit only renames, so that
// several files can all be completed before any of them is put in place.
int platform_replace_complete(FileReplacement& replacement);

// Completes a replacement: flushes and closes the new file and puts it in
// the target's place. 0; -1 when a write (the stream's error flag or
// platform_ferror), the flush, the close or the renaming failed, and then
// the new file is removed, the target is left as it was and errno tells why.
// For a `durable` replacement the new file is synced before the renaming
// and its folder after it, so that a crash leaves the old or the new file.
int platform_replace_commit(FileReplacement& replacement);

// Commits several replacements as one: each completed (as by
// platform_replace_complete) before any is put in place, and when a renaming
// fails, the files already put in place get their old content back (kept
// meanwhile as a second name of the old file) or, where there was none, are
// removed. 0; -1 with errno set and the index of the replacement that
// failed in `failed`, every replacement then abandoned.
int platform_replace_commitall(FileReplacement* const* replacements, std::size_t count,
                               std::size_t* failed);

// The first `size` bytes (at least one) of the open regular file `file` as
// read-only memory shared with the system's cache of the file: a large file
// is then read without a copy. Counted as a read (platform/faults.h): an
// injected fault gives nullptr and marks the stream. nullptr also where the
// system cannot map it or the file holds fewer bytes now; the caller then
// reads it. A file that shrinks while it is mapped does not fault its
// reader: the pages past its new end read as zeros and platform_map_shrank
// tells so, for the reader to report. Release with platform_unmap_file
// (platform/memory.h) and the same size; the mapping outlives the handle.
const char* platform_map_file(std::FILE* file, std::size_t size);
bool platform_map_shrank(const char* view);

// fread, fwrite and fflush through the fault counting of platform/faults.h,
// with their results.
std::size_t platform_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* file);
std::size_t platform_fwrite(const void* buffer, std::size_t size, std::size_t count,
                            std::FILE* file);
int platform_fflush(std::FILE* file);
// fgetc, counted as a read of one byte: EOF on a fault, the stream marked.
int platform_fgetc(std::FILE* file);

// Whether a read or write on `file` failed: ferror, or an injected fault
// since the stream was opened.
bool platform_ferror(std::FILE* file);

// Length in bytes of an open file, or -1 when it cannot be told. The file
// position is left where it was.
long platform_filelength(std::FILE* file);

// Closes the handle's file; 0 when the close (and the flush before it)
// succeeded, -1 otherwise. The handle is empty afterwards.
int close_checked(FileHandle& file);
