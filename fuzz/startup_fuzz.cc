// The program's start-up on arbitrary files: main itself (frontend/main.cc,
// built into this target as redod_main) run with a program path, arguments,
// a qv.ini and symbol files taken from the input, with the exit function
// replaced so that every end of the program, fatal or not, ends the input
// instead of the fuzzer.
//
// Input: one byte of form, then texts separated by a line "---":
//   qv.ini, then the symbol files s.ini (INI format), p.map (plain list) and
//   k.map, which the start-up reads as a plain list when qv.ini names it and
//   which is read as a linker map once the program has ended. The program
//   directory also holds a FIFO (fifo.map, fifo.ini) and a directory
//   (dir.ini), which qv.ini may name too.
// Form byte: bits 0-2 the program path (modulo 5: the full path; "redod" run
//   from the program directory; a path whose last separator is a backslash;
//   a directory too long for "qv.ini"; an empty argv[0]); bits 3-4 the number
//   of arguments (0 to 3); bits 5-7 which arguments.
//
// Checked: the program ends through the exit function with status 0 or -1,
// never otherwise; the paths it derived fit their fields and name qv.ini;
// every symbol it loaded is found again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../frontend/program_paths.h"
#include "../platform/textcopy.h"
#include "../source/source_store.h"
#include "../symbols/symbol_loading.h"
#include "../symbols/symbol_store.h"
#include "fuzz_support.h"
#include "symbol_reader_fuzz.h"

int redod_main(int argc, char** argv);

namespace {

constexpr std::string_view kSeparator = "\n---\n";
const char* const kFiles[] = {"qv.ini", "s.ini", "p.map", "k.map"};
const char* const kArguments[] = {"-h", "-?", "file.s", "/h", "x", "", "-help", "-H"};

std::vector<std::string_view> parts_of(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(kSeparator, from);
    if (at == std::string_view::npos || parts.size() + 1 == std::size(kFiles)) {
      parts.push_back(text.substr(from));
      return parts;
    }
    parts.push_back(text.substr(from, at - from));
    from = at + kSeparator.size();
  }
}

void write_text(const std::string& path, std::string_view text) {
  fuzz_write_file(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The program directory, with the files that are no symbol file.
const std::string& program_dir() {
  static const std::string dir = [] {
    const std::string path = fuzz_scratch_dir() + "/";
    mkfifo((path + "fifo.map").c_str(), 0600);
    mkfifo((path + "fifo.ini").c_str(), 0600);
    std::filesystem::create_directories(path + "dir.ini");
    return path;
  }();
  return dir;
}

// Runs redod_main from `cwd` and gives its exit status.
int run_program(std::vector<std::string> args, const std::string& cwd) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  char previous[4096];
  if (getcwd(previous, sizeof previous) == nullptr || chdir(cwd.c_str()) != 0) return 0;
  int status = 1;  // a return from main is a fault: it ends through the exit function
  try {
    redod_main(static_cast<int>(args.size()), argv.data());
  } catch (const FuzzExit& exit) {
    status = exit.status;
  }
  if (chdir(previous) != 0) __builtin_trap();
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  if (size < 1) return 0;
  const std::string& dir = program_dir();
  const unsigned form = data[0];
  const std::vector<std::string_view> parts =
      parts_of(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  // Where the files go: the program directory, or for a program path whose
  // last separator is a backslash the "directory" ending in it.
  const unsigned path_form = (form & 7) % 5;
  const std::string prefix = dir + (path_form == 2 ? "x\\" : "");
  for (std::size_t i = 0; i < std::size(kFiles); ++i)
    write_text(prefix + kFiles[i], i < parts.size() ? parts[i] : std::string_view());

  std::vector<std::string> args;
  switch (path_form) {
    case 0:
      args.push_back(dir + "redod");
      break;
    case 1:
      args.push_back("redod");
      break;
    case 2:
      args.push_back(dir + "x\\redod");
      break;
    case 3:
      args.push_back("/" + std::string(260, 'd') + "/redod");
      break;
    default:
      args.push_back("");
      break;
  }
  const unsigned count = (form >> 3) & 3;
  for (unsigned i = 0; i < count; ++i) args.push_back(kArguments[((form >> 5) + i) % 8]);

  const int status = run_program(args, dir);
  // A process of the program brings its source store up fresh, its 13 MB
  // untouched and zero; a store kept for the next input would be cleared
  // record by record instead.
  SrcFileDeInit();
  FUZZ_CHECK(status == 0 || status == -1);
  FUZZ_CHECK(text_length(exepath, sizeof exepath) < sizeof exepath);
  const std::string_view ininame_text = text_view(ininame);
  FUZZ_CHECK(ininame_text.empty() ||
             ininame_text == (exepath[0] != '\0' ? std::string(exepath) : "./") + "qv.ini");

  // Start-up never chooses the linker-map reader; k.map meets it here, in the
  // root table the start-up filled.
  if (core_symboltable != nullptr) {
    try {
      symbols_readsymfile(core_symboltable, (prefix + "k.map").c_str(), SYMFILE_LINKERMAP);
    } catch (const FuzzExit&) {
    }
    fuzz_look_up_all(core_symboltable);
    symbols_releasefile(core_symboltable);
    core_symboltable = nullptr;
  }
  return 0;
}
