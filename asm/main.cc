// The redod-asm program: assembles one source of the Turbo Assembler
// dialect into a program file, and on request a label file, an INI symbol
// file, a listing and a dependency list.
//
// Exit status: 0 when the source assembled; 1 after any error (nothing is
// written then, and every existing output stays as it was); 2 for a command
// line it cannot use.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/charclass.h"
#include "../platform/files.h"
#include "../platform/memory.h"
#include "../platform/output.h"
#include "../target/load_address.h"
#include "asm_assemble.h"
#include "asm_debuginfo.h"
#include "asm_diag.h"
#include "asm_output.h"
#include "asm_reader.h"
#include "asm_state.h"

namespace {
// Turns the command line into an Options, runs one assembly in a single AsmState and writes the
// results. parse fills the Options and checks their form; main then fills in the default output
// name and copies the assembler's part of the options into the state before any source is read.
// The output texts are built in memory from the finished state, so an error up to that point
// returns with no output file touched. They go to asm_writefiles in one call, together with the
// paths of the files that were read.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
constexpr char kProgram[] = "redod-asm";

const char kUsage[] =
    "Usage: redod-asm [options] SOURCE\n"
    "Assembles a 6510 source of the Turbo Assembler dialect.\n"
    "\n"
    "  -o FILE          the program file (default: SOURCE with .prg)\n"
    "  -b               raw bytes, without the load address\n"
    "  -l FILE          a label file (al C:ADDR .name)\n"
    "  --symbols FILE   an INI-format symbol file of the labels\n"
    "  --labels-numeric the label and symbol files name '=' constants too\n"
    "  -L FILE          a listing: address, bytes, source line\n"
    "  --debug-info FILE  a debug file: each byte's source line (.dbg XML)\n"
    "  -D NAME=VALUE    defines a constant\n"
    "  -I DIR           a folder for .include and .binary\n"
    "  -M FILE          a make-style list of the files the output depends on\n"
    "  -a               text and characters as PETSCII\n"
    "  -q               no summary on standard output\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n";

// What the command line asked for. An empty string means that the output was not requested, except
// for `output`, which main fills in from `source`. `asmOptions` collects the settings that the
// assembler itself reads.
struct Options {
  std::string source;
  std::string output;  // empty: SOURCE with .prg
  bool raw = false;
  std::string labels;
  std::string symbols;
  bool numericLabels = false;
  std::string listing;
  std::string debuginfo;
  std::string depends;
  bool quiet = false;
  bool help = false;
  bool version = false;
  AsmOptions asmOptions;
};

// Reads a 16-bit number: "$C000" and "0xC000" both give 49152, "%101" gives 5, and a text without
// a prefix is decimal. `*out` is written only on success, so a caller's default survives a
// failure.
bool parse_number(std::string_view text, std::uint16_t* out) {
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == '%') {
    base = 2;
    text.remove_prefix(1);
  }
  // Catches an empty text as well as a bare "$" or "%", whose prefix has just been removed.
  if (text.empty()) return false;
  unsigned long value = 0;
  for (const char c : text) {
    const int d = hex_digit_value(c);
    if (d < 0) return false;
    // The digit helper also knows digits above the base: "1F" without a prefix stops here because
    // 15 is not below 10, and so does "%12".
    if (d >= base) return false;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
    // Tested after each digit, so `value` stays small and a text of any length cannot overflow it:
    // "65536" fails at its last digit.
    if (value > 0xFFFF) return false;
  }
  *out = static_cast<std::uint16_t>(value);
  return true;
}

// Takes an ASCII letter followed by ASCII letters, digits or underscores. The ranges are spelled
// out, so the locale has no say.
bool valid_name(std::string_view name) {
  if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
    return false;
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

// Walks the arguments once, left to right, and returns 0, or -1 with the reason in `*problem`. A
// repeated file option keeps its last value, while -I and -D add up. The walk does not stop at
// --help, so a bad option after it is still an error.
int parse(int argc, char** argv, Options* o, std::string* problem) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, whatever it looks like:
    // "-o -q" names a file "-q". `arg` still refers to the option itself, which the messages need.
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) {
        *problem = "option '" + std::string(arg) + "' needs a value";
        return false;
      }
      *into = argv[++i];
      // An empty file name would later read as "not requested", so it is refused here. -I accepts
      // an empty value, and -D leaves it to its own check below.
      if (into->empty() && arg != "-I" && arg != "-D") {
        *problem = "option '" + std::string(arg) + "' needs a file name, not ''";
        return false;
      }
      return true;
    };
    if (arg == "-o") {
      if (!value(&o->output)) return -1;
    } else if (arg == "-b") {
      o->raw = true;
    } else if (arg == "-l") {
      if (!value(&o->labels)) return -1;
    } else if (arg == "--symbols") {
      if (!value(&o->symbols)) return -1;
    } else if (arg == "--labels-numeric") {
      o->numericLabels = true;
    } else if (arg == "-L") {
      if (!value(&o->listing)) return -1;
    } else if (arg == "--debug-info") {
      if (!value(&o->debuginfo)) return -1;
    } else if (arg == "-M") {
      if (!value(&o->depends)) return -1;
    } else if (arg == "-I") {
      std::string dir;
      if (!value(&dir)) return -1;
      o->asmOptions.includes.push_back(dir);
    } else if (arg == "-D") {
      std::string def;
      if (!value(&def)) return -1;
      const std::size_t eq = def.find('=');
      std::uint16_t number = 1;
      // Without a '=' `eq` is npos and the whole text is the name, so "-D DEBUG" defines DEBUG as
      // 1. "-D DEBUG=" fails, since the empty text after the '=' is no number.
      const std::string name = def.substr(0, eq);
      if (!valid_name(name) || (eq != std::string::npos &&
                                !parse_number(std::string_view(def).substr(eq + 1), &number))) {
        *problem = "'-D " + def + "' is not NAME=VALUE";
        return -1;
      }
      o->asmOptions.defines.emplace_back(name, number);
    } else if (arg == "-a") {
      o->asmOptions.petscii = true;
    } else if (arg == "-q") {
      o->quiet = true;
    } else if (arg == "--help") {
      o->help = true;
    } else if (arg == "--version") {
      o->version = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *problem = "unknown option '" + std::string(arg) + "'";
      return -1;
    } else if (o->source.empty()) {
      o->source = arg;
    } else {
      *problem = "only one SOURCE may be given";
      return -1;
    }
  }
  // Tested after the loop, since --help or --version may stand anywhere and needs no source. An
  // empty SOURCE argument ends up here too.
  if (!o->help && !o->version && o->source.empty()) {
    *problem = "no SOURCE given";
    return -1;
  }
  return 0;
}

// Replaces the extension of the last path component: "src/game.asm" gives "src/game.prg".
std::string default_output(const std::string& source) {
  const std::size_t slash = source.find_last_of('/');
  const std::size_t dot = source.find_last_of('.');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // A dot in a folder name or at the start of the file name is no extension, so ".prg" is
  // appended: "v1.2/game" gives "v1.2/game.prg" and ".game" gives ".game.prg".
  if (dot == std::string::npos || dot <= base) return source + ".prg";
  return source.substr(0, dot) + ".prg";
}
}  // namespace

int main(int argc, char** argv) {
  platform_catch_allocation_failures(kProgram);
  platform_output_start();
  platform_files_start();
  Options options;
  std::string problem;
  if (parse(argc, argv, &options, &problem) != 0) {
    std::fprintf(stderr, "redod-asm: %s\nTry 'redod-asm --help' for more information.\n",
                 problem.c_str());
    return kBadUsage;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    // Failed output turns even a help request into status 1.
    return platform_output_failed(kProgram) ? kFailed : 0;
  }
  if (options.version) {
    std::printf("redod-asm (redod) %s\n", REDOD_VERSION);
    return platform_output_failed(kProgram) ? kFailed : 0;
  }
  // Must come after the help and version exits, where `source` may be empty, and before the
  // dependency list, which names the output.
  if (options.output.empty()) options.output = default_output(options.source);
  // The debug file needs the listing rows as well, so either option turns them on. This has to be
  // set before the options are copied into `state`.
  options.asmOptions.listing = !options.listing.empty() || !options.debuginfo.empty();

  AsmState state;
  state.options = options.asmOptions;
  // The source read first, so that one that cannot be read is said as such
  // and not as a diagnostic of a line it does not have.
  if (asm_readfile(state, options.source, options.source, true, &problem) < 0) {
    std::fprintf(stderr, "%s: cannot open '%s': %s\n", kProgram, options.source.c_str(),
                 problem.c_str());
    return kFailed;
  }
  const int result = asm_assemblefile(state, options.source);
  // Printed before `result` is looked at, so that diagnostics of a successful assembly are shown
  // too.
  for (const AsmDiag& diag : state.diags) std::fputs(asm_formatdiag(state, diag).c_str(), stderr);
  // Checked whatever the result was: text from a file that shrank is not what the source holds, so
  // no output may be made from it.
  if (const AsmFile* shrank = asm_fileshrank(state)) {
    std::fprintf(stderr, "%s: cannot read '%s': the file shrank while it was read\n", kProgram,
                 shrank->path.c_str());
    return kFailed;
  }
  if (result != 0) return kFailed;

  std::vector<AsmOutputFile> files;
  std::string bytes;
  unsigned load = 0;
  const bool any = asm_rawbytes(state, &bytes, &load);
  // With -b a file is listed even when nothing was assembled, and it is then empty. Without -b
  // such a run lists no program file, but the other requested files are still written and the run
  // is no failure.
  if (options.raw) {
    files.push_back(AsmOutputFile{options.output, bytes});
  } else if (any) {
    std::uint8_t header[2];
    target_loadaddressbytes(load, header);
    // The length 2 is given explicitly because a header byte may be zero, as with load address
    // $1000, and would end a C string. `bytes` itself stays without the header, so the summary
    // counts only assembled bytes.
    files.push_back(
        AsmOutputFile{options.output, std::string(reinterpret_cast<char*>(header), 2) + bytes});
  } else {
    std::fprintf(stderr, "%s: warning: nothing assembled, no program file written\n",
                 options.source.c_str());
  }
  if (!options.labels.empty())
    files.push_back(AsmOutputFile{options.labels, asm_labelfile(state, options.numericLabels)});
  if (!options.symbols.empty())
    files.push_back(AsmOutputFile{options.symbols, asm_symbolfile(state, options.numericLabels)});
  if (!options.listing.empty())
    files.push_back(AsmOutputFile{options.listing, asm_listingtext(state)});
  if (!options.debuginfo.empty())
    files.push_back(AsmOutputFile{options.debuginfo, asm_debuginfo(state, options.debuginfo)});
  if (!options.depends.empty())
    files.push_back(AsmOutputFile{options.depends, asm_dependencies(state, options.output)});
  std::vector<std::string> inputs;
  // Entries without a path are left out, as they name no file on disk.
  for (const AsmFile& file : state.files)
    if (!file.path.empty()) inputs.push_back(file.path);
  if (asm_writefiles(files, inputs, &problem) != 0) {
    std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
    return kFailed;
  }
  // The address range is printed only when something was assembled, as its end is the last byte's
  // address: 16 bytes at $0801 give $0801-$0810.
  if (!options.quiet) {
    const char* passes = state.passes == 1 ? "pass" : "passes";
    if (any)
      std::printf("%s: %zu bytes, $%04X-$%04zX, %d %s\n", options.output.c_str(), bytes.size(),
                  load, load + bytes.size() - 1, state.passes, passes);
    else if (options.raw)
      std::printf("%s: 0 bytes, %d %s\n", options.output.c_str(), state.passes, passes);
    else
      std::printf("%s: nothing assembled, %d %s\n", options.source.c_str(), state.passes, passes);
  }
  return platform_output_failed(kProgram) ? kFailed : 0;
}
