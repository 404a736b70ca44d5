#include "keyboard.h"

#include <dlfcn.h>
#include <editline/readline.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../platform/files.h"
#include "command_table.h"
#include "command_words.h"
#include "report.h"

namespace {
constexpr auto kSecondInterrupt = std::chrono::seconds(1);  // two Ctrl-C this close end it
constexpr int kHistoryLines = 1000;

extern "C" void raise_interrupt(int) { monitor_interrupt = 1; }

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// libedit's readline interface, loaded at run time.
class LineEditor {
 public:
  // The library stays loaded to the end of the process: its readline state
  // lives in its own globals, which it never releases.
  LineEditor() = default;
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  bool load() {
    library_ = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return false;
    readline_ = reinterpret_cast<decltype(readline_)>(dlsym(library_, "readline"));
    add_history_ = reinterpret_cast<decltype(add_history_)>(dlsym(library_, "add_history"));
    read_history_ = reinterpret_cast<decltype(read_history_)>(dlsym(library_, "read_history"));
    write_history_ = reinterpret_cast<decltype(write_history_)>(dlsym(library_, "write_history"));
    stifle_ = reinterpret_cast<decltype(stifle_)>(dlsym(library_, "stifle_history"));
    length_ = static_cast<int*>(dlsym(library_, "history_length"));
    auto* catch_signals = static_cast<int*>(dlsym(library_, "rl_catch_signals"));
    auto* getc_function =
        static_cast<decltype(&rl_getc_function)>(dlsym(library_, "rl_getc_function"));
    auto* outstream = static_cast<FILE**>(dlsym(library_, "rl_outstream"));
    if (readline_ == nullptr || add_history_ == nullptr || read_history_ == nullptr ||
        write_history_ == nullptr || stifle_ == nullptr || catch_signals == nullptr ||
        getc_function == nullptr || outstream == nullptr) {
      dlclose(library_);
      library_ = nullptr;
      return false;
    }
    // The monitor's own handler sees Ctrl-C; the key reader gives up the
    // line when it interrupts a read.
    *catch_signals = 0;
    *getc_function = read_key;
    // The editor works only on a terminal it writes to; when standard
    // output goes elsewhere (a pipe to tee), the prompt and the line being
    // edited go to the terminal of standard input.
    if (isatty(STDOUT_FILENO) != 1) {
      const char* name = ttyname(STDIN_FILENO);
      if (name != nullptr) terminal_.reset(std::fopen(name, "w"));
      if (terminal_ != nullptr) *outstream = terminal_.get();
    }
    stifle_(kHistoryLines);
    return true;
  }

  void load_history(const std::string& path) { read_history_(path.c_str()); }
  // Writes the history to `path` (libedit writes in place, and may change
  // the mode): 0, or -1 with errno set when it did not write it whole.
  int save_history(const std::string& path) {
    errno = 0;
    const int result = write_history_(path.c_str());
    // A failed write leaves its reason in errno, though libedit goes on.
    const int written = errno;
    if (result != 0) {
      errno = result > 0 ? result : (written != 0 ? written : EIO);
      return -1;
    }
    // libedit does not check its writes: a whole history is its header and
    // one line per entry.
    FileHandle file(platform_fopen_read(path.c_str(), "rb"));
    if (!file) return -1;
    long lines = 0;
    int last = '\n';
    char block[4096];
    for (std::size_t got; (got = platform_fread(block, 1, sizeof block, file.get())) > 0;) {
      for (std::size_t i = 0; i < got; ++i) lines += block[i] == '\n';
      last = static_cast<unsigned char>(block[got - 1]);
    }
    if (platform_ferror(file.get()) || last != '\n' ||
        (length_ != nullptr && lines != *length_ + 1)) {
      errno = written != 0 ? written : (errno != 0 ? errno : EIO);
      return -1;
    }
    return 0;
  }
  void remember(const std::string& line) { add_history_(line.c_str()); }

  // 1 with a line, 0 at the end of the input or on Ctrl-C.
  int read(const char* prompt, std::string* line) {
    char* text = readline_(prompt);
    if (text == nullptr) return 0;
    *line = text;
    std::free(text);
    return 1;
  }

 private:
  // The next key, or EOF at the end of the input or once a Ctrl-C came. The
  // wait unblocks SIGINT only inside ppoll, so a Ctrl-C that comes between
  // the look at the flag and the wait still ends the wait.
  static int read_key(FILE*) {
    sigset_t interrupt;
    sigset_t before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &before);
    int key = EOF;
    while (!monitor_interrupted()) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      const int ready = ppoll(&input, 1, nullptr, &before);
      if (ready < 0 && errno == EINTR) continue;
      unsigned char byte = 0;
      if (ready == 1 && ::read(STDIN_FILENO, &byte, 1) == 1) key = byte;
      break;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return key;
  }

  FileHandle terminal_;  // the terminal the editor writes to, when not standard output
  void* library_ = nullptr;
  char* (*readline_)(const char*) = nullptr;
  int (*add_history_)(const char*) = nullptr;
  int (*read_history_)(const char*) = nullptr;
  int (*write_history_)(const char*) = nullptr;
  void (*stifle_)(int) = nullptr;
  int* length_ = nullptr;  // the entries in the history
};

// libedit's first line of a history file.
constexpr std::string_view kHistoryHeader = "_HiStOrY_V2_\n";

// Whether `path` is missing, empty or a history, so that saving one may
// replace it.
bool holds_history(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) return false;
  FileHandle file(platform_fopen_read(path.c_str(), "rb"));
  if (!file) return false;
  char head[kHistoryHeader.size()];
  const std::size_t got = platform_fread(head, 1, sizeof head, file.get());
  return !platform_ferror(file.get()) &&
         (got == 0 || std::string_view(head, got) == kHistoryHeader);
}

// Saves the history whole or not at all, in a file of the old one's mode,
// warning when it cannot.
void keep_history(MonitorState& state, LineEditor& editor, const std::string& path) {
  state.where.clear();
  if (!holds_history(path)) {
    monitor_warning(state, "'%s' is not a history file; the history was not saved there",
                    path.c_str());
    return;
  }
  FileReplacement replacement;
  replacement.durable = true;
  struct stat info {};
  std::FILE* file = platform_replace_open(replacement, path.c_str());
  if (file == nullptr || fstat(fileno(file), &info) != 0 ||
      editor.save_history(replacement.fresh) != 0 ||
      fchmod(fileno(file), info.st_mode & 07777) != 0 ||
      platform_replace_commit(replacement) != 0) {
    const int reason =
        replacement.folder.empty() ? (errno != 0 ? errno : EIO) : replacement.folder_error;
    monitor_warning(state, "the history was not saved in '%s': %s", path.c_str(),
                    std::strerror(reason));
  }
}

enum class Got { line, end, interrupt, error };

// One line from the editor or from standard input.
// The prompt: "> ", or while assembling line by line ".ADDR ".
std::string prompt_of(const MonitorState& state) {
  if (!state.assemble_next) return "> ";
  char text[16];
  std::snprintf(text, sizeof text, ".%04X ", unsigned{*state.assemble_next});
  return text;
}

Got read_line(MonitorState& state, LineEditor* editor, bool prompt, std::string* line) {
  if (editor != nullptr) {
    if (editor->read(prompt_of(state).c_str(), line) == 1) return Got::line;
    return monitor_interrupted() ? Got::interrupt : Got::end;
  }
  if (prompt) {
    monitor_write(state, prompt_of(state));
    std::fflush(state.out);
  }
  const int got = monitor_readline(stdin, prompt, line);
  if (got < 0 && errno == EINTR && monitor_interrupted()) {
    std::clearerr(stdin);
    return Got::interrupt;
  }
  if (got < 0) return Got::error;
  return got == 0 ? Got::end : Got::line;
}
}  // namespace

void monitor_catchinterrupts(MonitorState& state) {
  struct sigaction action {};
  action.sa_handler = raise_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read at the prompt gives up
  sigaction(SIGINT, &action, nullptr);
  if (state.cpu != nullptr) state.cpu->interrupt = &monitor_interrupt;
}

std::string monitor_historypath() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/.redod_mon_history";
}

int monitor_prompt(MonitorState& state, const MonitorPromptSetup& setup) {
  state.where = "stdin";
  state.line = 0;
  LineEditor loaded;
  LineEditor* editor = setup.terminal && loaded.load() ? &loaded : nullptr;
  const bool history = editor != nullptr && setup.history && !setup.history_path.empty();
  if (history) editor->load_history(setup.history_path);
  std::string line;
  std::string repeat;
  bool interrupted_before = false;  // the last thing at the prompt was a Ctrl-C
  auto interrupted_at = std::chrono::steady_clock::now();
  int result = MONITOR_OK;
  while (true) {
    monitor_interrupt = 0;
    const Got got = read_line(state, editor, setup.terminal, &line);
    if (got == Got::interrupt) {
      const auto now = std::chrono::steady_clock::now();
      monitor_write(state, "\n");
      // Ctrl-C leaves the assembling, and counts towards no ending.
      if (state.assemble_next) {
        state.assemble_next.reset();
        interrupted_before = false;
        continue;
      }
      if (interrupted_before && now - interrupted_at < kSecondInterrupt) break;
      interrupted_before = true;
      interrupted_at = now;
      continue;
    }
    if (got == Got::error) {
      const int reason = errno;
      state.line = 0;
      result = monitor_error(state, "cannot read: %s", std::strerror(reason));
      break;
    }
    if (got == Got::end) {
      if (setup.terminal) monitor_write(state, "\n");
      break;
    }
    interrupted_before = false;
    ++state.line;
    if (setup.terminal && blank(line) && !state.assemble_next) {
      line = repeat;
    } else if (editor != nullptr && !blank(line)) {
      editor->remember(line);
    }
    if (monitor_command(state, line) == MONITOR_QUIT) {
      result = MONITOR_QUIT;
      break;
    }
    if (setup.terminal) repeat = monitor_repeatline(line);
  }
  if (history) keep_history(state, *editor, setup.history_path);
  monitor_interrupt = 0;
  return result;
}
