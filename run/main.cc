// The redod-run program: runs a 6510 program headless, a sim65 binary, a c64
// load-address file or a raw image, and ends with the program's own exit
// status. See redod-run(1) for the options, the calls it serves and its own
// statuses.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../frontend/program_paths.h"
#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../platform/console.h"
#include "../platform/files.h"
#include "../platform/memory.h"
#include "../platform/textcopy.h"
#include "../platform/warnings.h"
#include "../symbols/label_file_reader.h"
#include "../symbols/symbol_store.h"
#include "../target/memory_simulator.h"
#include "../target/simulator_startup.h"
#include "../target/target_access.h"
#include "run_image.h"
#include "run_session.h"

namespace {
constexpr const char* kUsage =
    "usage: redod-run [options] PROGRAM [ARGUMENTS...]\n"
    "Runs a 6510 program headless: a sim65 binary (cl65 -t sim6502), a c64\n"
    "load-address file (started at its BASIC SYS line, else at its load address),\n"
    "or a raw image (--load and --start). The exit status is the program's.\n"
    "\n"
    "  -c, --cycles         print \"N cycles\" at the end of the run\n"
    "  -x N                 stop after N cycles (status 126); 0: no limit (the default)\n"
    "  -v, --verbose        say what was loaded where (twice: every sim65 call)\n"
    "  --trace              one line per instruction on standard error\n"
    "  --trace-file FILE    the trace into FILE instead\n"
    "  -l FILE              names for the trace from a label file (ld65 -Ln, 64tass, ACME)\n"
    "  --load ADDR          PROGRAM is a raw image at ADDR (hexadecimal)\n"
    "  --start ADDR         start at ADDR instead\n"
    "  --raw-output         CHROUT and CHRIN pass bytes through as they are\n"
    "  --config FILE        read FILE as qv.ini (its [roms]); none is read otherwise\n"
    "  -m MACHINE           the machine: c64, the only one\n"
    "  -h, --help           this text\n"
    "  -V, --version        the toolkit's version\n";

// What the command line asks for, filled by parse_options. The settings member goes to run_program
// as it is, but main still has to set its labels, trace and kernal_rom from the other members and
// from the machine it starts.
struct Options {
  RunSettings settings;
  RunPlacement placement;
  std::vector<std::string> labels;
  std::string trace_file;
  std::string config;
  std::string machine = "c64";
  bool trace = false;
  bool help = false;
  bool version = false;
};

// Prints the problem with a pointer to --help and returns the status, so a caller can report and
// leave in one return statement.
int usage_error(const std::string& problem) {
  std::fprintf(stderr, "redod-run: %s\nTry 'redod-run --help' for more information.\n",
               problem.c_str());
  return RUN_STATUS_ERROR;
}

// Reads a hexadecimal address with an optional "$", "0x" or "0X" before it: "$C000" gives 49152.
// The result is never negative, so the -1 in RunPlacement keeps its meaning of "not given". On
// failure *address is left alone.
bool parse_address(std::string_view text, std::int32_t* address) {
  if (text.starts_with('$'))
    text.remove_prefix(1);
  else if (text.starts_with("0x") || text.starts_with("0X"))
    text.remove_prefix(2);
  // Four digits cap the value at $FFFF, so the loop needs no range check. The length counts, not
  // the value: "00801" is refused although it would fit, and so is a prefix with nothing behind
  // it.
  if (text.empty() || text.size() > 4) return false;
  std::int32_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    value = value * 16 + digit;
  }
  *address = value;
  return true;
}

// Reads a decimal count without sign or blanks; *count is written only on success.
bool parse_count(std::string_view text, std::uint64_t* count) {
  // The largest number of 19 digits, 9999999999999999999, is below 2^64 (about 1.8e19), so the
  // multiplication below cannot overflow. A number of 20 digits is refused even where it would
  // fit.
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *count = value;
  return true;
}

// The options up to PROGRAM; PROGRAM and what follows become the program's
// arguments. 0, or the status of a usage error already reported.
int parse_options(int argc, char** argv, Options* options) {
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view arg = argv[at];
    if (arg == "--") {
      ++at;
      break;
    }
    // The first word that is no option is PROGRAM, and a lone "-" counts as such a word. Stopping
    // here leaves a "-c" behind PROGRAM to the program itself.
    if (arg.size() < 2 || arg[0] != '-') break;
    // Takes the next word as the option's value and moves `at` onto it, so the loop's own step
    // then passes it. The word is taken whatever it looks like: "-l -c" names a label file "-c".
    const auto value = [&](std::string_view* out) {
      if (at + 1 >= argc) return false;
      *out = argv[++at];
      return true;
    };
    std::string_view text;
    if (arg == "-c" || arg == "--cycles") {
      options->settings.cycles = true;
    } else if (arg == "-v" || arg == "--verbose") {
      // Counted rather than set, because run_session asks for 1 to describe the load and for 2 to
      // print the calls.
      ++options->settings.verbose;
    } else if (arg == "--trace") {
      options->trace = true;
    } else if (arg == "--raw-output") {
      options->settings.raw_output = true;
    } else if (arg == "-h" || arg == "--help") {
      options->help = true;
    } else if (arg == "-V" || arg == "--version") {
      options->version = true;
    } else if (arg == "-x") {
      if (!value(&text) || !parse_count(text, &options->settings.limit))
        return usage_error("-x needs a number of cycles");
    } else if (arg == "--load" || arg == "--start") {
      std::int32_t* address =
          arg == "--load" ? &options->placement.load : &options->placement.start;
      if (!value(&text) || !parse_address(text, address))
        return usage_error(std::string(arg) + " needs a hexadecimal address 0000 to FFFF");
    } else if (arg == "-l") {
      if (!value(&text)) return usage_error("-l needs a label file");
      options->labels.emplace_back(text);
    } else if (arg == "--trace-file") {
      if (!value(&text)) return usage_error("--trace-file needs a file");
      options->trace_file = text;
      // Naming a file is enough to switch tracing on; --trace need not be given as well.
      options->trace = true;
    } else if (arg == "--config") {
      if (!value(&text)) return usage_error("--config needs a file");
      options->config = text;
    } else if (arg == "-m") {
      if (!value(&text)) return usage_error("-m needs a machine");
      options->machine = text;
    } else {
      return usage_error("unknown option '" + std::string(arg) + "'");
    }
  }
  // PROGRAM itself becomes args[0]: main opens that name, and a sim65 program receives it as its
  // first argument.
  for (; at < argc; ++at) options->settings.args.emplace_back(argv[at]);
  return 0;
}

// Appends the file's contents to *bytes. On failure it returns false with an errno value in
// *reason, ready for strerror.
bool read_whole(const std::string& path, std::vector<std::uint8_t>* bytes, int* reason) {
  struct stat info {};
  // On POSIX systems a directory can often be opened for reading and fails only at the first read,
  // so it is turned away by name beforehand.
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    *reason = EISDIR;
    return false;
  }
  FileHandle file(platform_fopen_stream(path.c_str()));
  if (file == nullptr) {
    *reason = errno;
    return false;
  }
  std::uint8_t block[0x10000];
  for (std::size_t got; (got = platform_fread(block, 1, sizeof block, file.get())) > 0;) {
    bytes->insert(bytes->end(), block, block + got);
    // With full blocks of 0x10000 bytes an endless input stops after the third one. The 0x30000
    // bytes kept are still too many for the address space without a header, so run_readimage
    // refuses them and no shortened program is run.
    if (bytes->size() > 0x20000) break;  // no program is longer; the check says so
  }
  // A read error also ends the loop above, just as the end of the file does, so the two are told
  // apart here. EIO stands in when errno is 0, which strerror would describe as success.
  if (platform_ferror(file.get())) {
    *reason = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

// The c64's memory, with the configuration's ROMs when --config names one.
int start_machine(const Options& options, bool* kernal) {
  // Standard output is the program's: the ROM transfers' lines and the
  // modules' warnings go to standard error, the transfer lines with -v only.
  console_silent = options.settings.verbose > 0 ? 0 : 1;
  console_setstream(stderr);
  platform_setwarningstream(stderr);
  machine_id = MACHINE_C64;
  target_addressbits = 16;
  target_simulator = TARGET_SIMULATOR;
  INI_Init(IniFile, "");
  if (options.config.empty()) {
    if (simulator_initmodel() != 0) {
      std::fprintf(stderr, "redod-run: cannot allocate the c64's memory\n");
      return RUN_STATUS_ERROR;
    }
  } else {
    const std::string& path = options.config;
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted, while a directory or a
    // pipe is a usage error.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      return usage_error("cannot read the configuration '" + path + "'");
    // The copies below ignore text_copy's result and would cut a long name silently. The
    // terminator needs a byte too, so a name of exactly FRONTEND_PATHSIZE characters is refused as
    // well.
    if (path.size() >= FRONTEND_PATHSIZE) return usage_error("the configuration name is too long");
    // The directory keeps its final slash: "conf/qv.ini" gives "conf/", and a bare "qv.ini" gives
    // an empty text.
    const std::size_t cut = path.find_last_of('/');
    text_copy(exepath, cut == std::string::npos ? std::string() : path.substr(0, cut + 1));
    text_copy(ininame, path);
    // Without a roms section, or when INI_ReadFile reports a non-zero result, the machine starts
    // as it does without --config.
    if (INI_ReadFile(ininame, IniFile) != 0 || INI_FindSection(IniFile, "roms") == nullptr) {
      if (simulator_initmodel() != 0) return RUN_STATUS_ERROR;
    } else {
      simulator_init();
    }
  }
  // A KERNAL is there when its jump table is.
  const std::span<std::uint8_t> mem = target_flatmemory();
  *kernal = false;
  // One non-zero byte is enough. This has to look before run_program, which plants non-zero jam
  // bytes inside the same range, at $FFD2 for instance, when it serves the calls itself.
  for (std::uint32_t at = 0xFF81; at <= 0xFFF5; ++at)
    if (mem[at] != 0) *kernal = true;
  return 0;
}
}  // namespace

// Goes through the options, the program, the label files and the trace file before it starts the
// machine, so a mistake in one of them ends the run before the c64's memory is set up. Once the
// labels are loaded, each return has to release them by hand.
int main(int argc, char** argv) {
  platform_catch_allocation_failures();
  Options options;
  // The whole option list is parsed before --help or --version is acted on, so "-h --bogus"
  // reports the unknown option and prints no help.
  if (const int status = parse_options(argc, argv, &options); status != 0) return status;
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("redod-run (redod) %s\n", REDOD_VERSION);
    return 0;
  }
  if (options.machine != "c64")
    return usage_error("redod-run runs c64 programs only (the 6510 core's machine), not on '" +
                       options.machine + "'");
  if (options.settings.args.empty()) return usage_error("no PROGRAM to run");

  const std::string& path = options.settings.args.front();
  // The image's data will point into this vector, so it must stay unchanged and alive until
  // run_program has returned.
  std::vector<std::uint8_t> bytes;
  int reason = 0;
  if (!read_whole(path, &bytes, &reason)) {
    std::fprintf(stderr, "redod-run: cannot open '%s': %s\n", path.c_str(), std::strerror(reason));
    return RUN_STATUS_NOPROGRAM;
  }
  RunImage image;
  std::string problem;
  if (run_readimage(bytes, options.placement, &image, &problem) != 0) {
    std::fprintf(stderr, "redod-run: '%s': %s\n", path.c_str(), problem.c_str());
    return RUN_STATUS_NOPROGRAM;
  }

  // Stays null without -l. The names are used only for a trace, but the files are read either way,
  // so an unreadable one ends the run even when nothing is traced.
  SymbolFile* labels = nullptr;
  if (!options.labels.empty()) {
    labels = symbols_makefile(nullptr);
    for (const std::string& file : options.labels) {
      int skipped = 0;
      // All label files are gathered in the one SymbolFile. Only a negative result is fatal; the
      // number of skipped entries is not reported.
      if (labels_readfile(file.c_str(), labels, &skipped) < 0) {
        symbols_releasefile(labels);
        std::fprintf(stderr, "redod-run: cannot read the label file '%s'\n", file.c_str());
        return RUN_STATUS_ERROR;
      }
    }
  }
  options.settings.labels = labels;
  // Holds a file only for --trace-file. With plain --trace it stays empty, so standard error is
  // neither closed nor checked at the end.
  FileHandle trace;
  if (options.trace) {
    if (options.trace_file.empty()) {
      options.settings.trace = stderr;
    } else {
      trace.reset(std::fopen(options.trace_file.c_str(), "w"));
      if (trace == nullptr) {
        std::fprintf(stderr, "redod-run: cannot write the trace '%s': %s\n",
                     options.trace_file.c_str(), std::strerror(errno));
        symbols_releasefile(labels);
        return RUN_STATUS_ERROR;
      }
      options.settings.trace = trace.get();
    }
  }
  bool kernal = false;
  if (const int status = start_machine(options, &kernal); status != 0) {
    symbols_releasefile(labels);
    return status;
  }
  // True leaves the KERNAL calls to the ROM: run_session then plants no jams and serves nothing. A
  // sim65 binary has its own calls, which are served whether or not a ROM is loaded.
  options.settings.kernal_rom = kernal && image.kind != RunKind::sim65;
  const int status = run_program(image, options.settings);
  simulator_deinit();
  symbols_releasefile(labels);
  // Trace lines may still sit in the stream's buffer, so a full disk can show up as late as the
  // close; its result is therefore checked.
  if (trace != nullptr && close_checked(trace) != 0) {
    std::fprintf(stderr, "redod-run: cannot write the trace '%s'\n", options.trace_file.c_str());
    // A failed trace only replaces a status of 0. A program that ended with 3 still gives 3.
    return status == 0 ? RUN_STATUS_ERROR : status;
  }
  return status;
}
