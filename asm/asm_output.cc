/*
 * Turns the finished state of an assembly into its results: raw bytes, diagnostics, label and
 * symbol files, a listing and a make rule. These functions read the state and return text or bytes
 * without changing it. The label and symbol files share asm_labels, which picks the symbols, and
 * by_value, which sorts them. asm_writefiles stands apart from the state: it takes finished
 * contents and writes them in stages, so that clashes and failures are found, as far as possible,
 * before a regular file is replaced.
 */
#include "asm_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "../platform/files.h"
#include "../platform/numbers.h"
#include "asm_diag.h"
#include "asm_reader.h"
#include "asm_state.h"

bool asm_rawbytes(const AsmState& state, std::string* out, unsigned* loadAddress) {
  out->clear();
  *loadAddress = 0;
  // A highest address below the lowest means that no byte was written.
  if (state.highWritten < state.lowWritten) return false;
  const auto low = static_cast<std::size_t>(state.lowWritten);
  const auto high = static_cast<std::size_t>(state.highWritten);
  // One block from the lowest to the highest address, so gaps between written parts are included
  // with what the image holds there. asm_forwritten leaves such gaps out.
  out->assign(reinterpret_cast<const char*>(state.image.data()) + low, high - low + 1);
  *loadAddress = static_cast<unsigned>(low);
  return true;
}

void asm_forwritten(const AsmState& state,
                    const std::function<void(std::uint16_t address, std::uint8_t byte)>& visit) {
  if (state.highWritten < state.lowWritten) return;
  // The counter is wider than an address: at $FFFF a 16-bit one would wrap to 0 and the loop would
  // not end.
  for (std::int32_t a = state.lowWritten; a <= state.highWritten; ++a) {
    const auto at = static_cast<std::size_t>(a);
    if (state.written[at] != 0) visit(static_cast<std::uint16_t>(a), state.image[at]);
  }
}

std::string asm_diagtext(const AsmState& state) {
  std::string out;
  for (const AsmDiag& diag : state.diags) out += asm_formatdiag(state, diag);
  return out;
}

bool asm_shrankpath(const AsmState& state, std::string* path) {
  const AsmFile* shrank = asm_fileshrank(state);
  if (shrank == nullptr) return false;
  *path = shrank->path;
  return true;
}

namespace {
// The name a label file gives a symbol: its own behind the names of the
// blocks it is in ("b:l"); empty for a symbol of a macro expansion or of a
// block without a name, which no label file names.
std::string path_of(const AsmState& state, const AsmSymbol& symbol) {
  std::string path = symbol.name;
  // Walks outward from the innermost block to scope 0, the top level, putting each name in front:
  // l in block b inside block a becomes "b:l", then "a:b:l". One block without a name on the way
  // drops the symbol.
  for (std::int32_t scope = symbol.scope; scope > 0;) {
    if (static_cast<std::size_t>(scope) >= state.scopeNames.size()) return {};
    const AsmState::ScopeName& named = state.scopeNames[static_cast<std::size_t>(scope)];
    if (named.name.empty()) return {};
    path = named.name + ":" + path;
    scope = named.parent;
  }
  return path;
}

// asm_labels by value, those at one value in the order of their
// definitions.
std::vector<AsmLabel> by_value(const AsmState& state, bool constants) {
  std::vector<AsmLabel> out = asm_labels(state, constants);
  std::stable_sort(out.begin(), out.end(),
                   [](const AsmLabel& a, const AsmLabel& b) { return a.value < b.value; });
  return out;
}

std::string hex(unsigned value, int digits) { return platform_hex(value, digits, HexCase::lower); }
}  // namespace

std::vector<AsmLabel> asm_labels(const AsmState& state, bool constants) {
  std::vector<AsmLabel> out;
  for (const AsmSymbol& symbol : state.symbols) {
    // A symbol left over from an earlier pass, or one whose value is still open, has no final
    // address to show.
    if (symbol.definedPass != state.pass || !symbol.value.known) continue;
    if (symbol.kind != ASM_SYM_LABEL && !(constants && symbol.kind == ASM_SYM_CONST)) continue;
    std::string path = path_of(state, symbol);
    if (!path.empty())
      out.push_back(AsmLabel{std::move(path), symbol.value.value, symbol.scope == 0});
  }
  return out;
}

std::string asm_labelfile(const AsmState& state, bool constants) {
  std::string out;
  for (const AsmLabel& s : by_value(state, constants))
    out += "al C:" + hex(s.value, 4) + " ." + s.name + "\n";
  return out;
}

std::string asm_symbolfile(const AsmState& state, bool constants) {
  std::string entries;
  int count = 0;
  for (const AsmLabel& s : by_value(state, constants))
    entries += "n" + std::to_string(count++) + "=0,0x" + hex(s.value, 4) + "," + s.name + ",\n";
  // The number of entries stands before them, so they are collected first and counted on the way.
  return "[labels]\nnum=" + std::to_string(count) + "\n" + entries +
         "\n[registers]\nnum=0\n\n[datazones]\nnum=0\n\n[syscalls]\nnum=0\n";
}

std::string asm_listingtext(const AsmState& state) {
  std::string out;
  for (const AsmListRow& row : state.listing) {
    std::string left = row.address < 0 ? "     " : hex(static_cast<unsigned>(row.address), 4) + " ";
    // A row with a value shows it in place of the address; "=0012" is as wide as "1000 ", so the
    // columns still line up.
    if (row.value >= 0) left = "=" + hex(static_cast<unsigned>(row.value), 4);
    for (std::size_t i = 0; i < row.bytes.size(); ++i)
      left += " " + hex(static_cast<std::uint8_t>(row.bytes[i]), 2);
    // The address takes 5 characters and each byte 3, so three bytes make 14 and are padded to 16.
    // A row with four or more is wider and pushes its source text to the right.
    if (left.size() < 16) left.resize(16, ' ');
    out += left + "  " + std::string(row.source) + "\n";
  }
  return out;
}

namespace {
std::string make_escape(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '\\' || c == '#' || c == ':') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}
}  // namespace

std::string asm_dependencies(const AsmState& state, const std::string& target) {
  std::string out = make_escape(target) + ":";
  for (const std::string& dep : state.dependencies) out += " " + make_escape(dep);
  return out + "\n";
}

namespace {
// An error number of 0 would print as success, so it is reported as an input/output error.
std::string cannot_write(const std::string& path, int error) {
  return "cannot write '" + path + "': " + std::strerror(error != 0 ? error : EIO);
}

// Whether the regular file or new file `output` is one of `inputs` or an
// earlier output; the message then.
bool clashes(const std::vector<AsmOutputFile>& files, const std::vector<FileIdentity>& outputs,
             std::size_t index, const std::vector<std::string>& inputs,
             const std::vector<FileIdentity>& inputIds, std::string* problem) {
  const FileIdentity& output = outputs[index];
  for (std::size_t i = 0; i < inputIds.size(); ++i) {
    if (inputIds[i].exists && platform_samefile(output, inputIds[i])) {
      *problem = "the output '" + files[index].path + "' is the input '" + inputs[i] +
                 "'; nothing written";
      return true;
    }
  }
  for (std::size_t i = 0; i < index; ++i) {
    // Two outputs may share a target that exists and is not a regular file, such as a terminal. A
    // regular file, or one still to be created, may be named once.
    if ((outputs[i].regular || !outputs[i].exists) && platform_samefile(output, outputs[i])) {
      *problem = "the outputs '" + files[i].path + "' and '" + files[index].path +
                 "' are the same file; nothing written";
      return true;
    }
  }
  return false;
}

bool write_all(std::FILE* stream, const std::string& content) {
  return platform_fwrite(content.data(), 1, content.size(), stream) == content.size();
}
}  // namespace

int asm_writefiles(const std::vector<AsmOutputFile>& files, const std::vector<std::string>& inputs,
                   std::string* problem) {
  // The stages are: check all paths, write the new contents of the regular files, write the other
  // outputs directly, then commit the replacements together. A return before the commit comes
  // before any target is replaced.
  std::vector<FileIdentity> inputIds(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i)
    platform_fileidentity(inputs[i].c_str(), &inputIds[i]);
  std::vector<FileIdentity> outputs(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const char* path = files[i].path.c_str();
    if (platform_fileidentity(path, &outputs[i]) != 0) {
      *problem = cannot_write(files[i].path, errno);
      return -1;
    }
    // Devices, pipes and the like cannot be replaced by a new file, so they skip the checks made
    // for that and are opened directly later.
    if (outputs[i].exists && !outputs[i].regular) continue;
    if (clashes(files, outputs, i, inputs, inputIds, problem)) return -1;
    if (platform_replace_check(path, nullptr) != 0) {
      *problem = cannot_write(files[i].path, errno);
      return -1;
    }
  }

  // An entry left null marks an output that is written directly; the two loops below tell the
  // kinds apart by it.
  std::vector<std::unique_ptr<FileReplacement>> fresh(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (outputs[i].exists && !outputs[i].regular) continue;
    fresh[i] = std::make_unique<FileReplacement>();
    // Cleared so that an old error is not blamed on this file.
    errno = 0;
    std::FILE* stream = platform_replace_open(*fresh[i], files[i].path.c_str());
    if (stream == nullptr) {
      *problem =
          cannot_write(files[i].path, fresh[i]->folder_error != 0 ? fresh[i]->folder_error : errno);
      return -1;
    }
    write_all(stream, files[i].content);
    if (platform_replace_complete(*fresh[i]) != 0) {
      *problem = cannot_write(files[i].path, errno);
      return -1;
    }
  }
  // These writes cannot be taken back, so they wait until the contents of the regular files are
  // complete, yet come before the commit, so that a failure here leaves those files unreplaced.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (fresh[i]) continue;
    errno = 0;
    FileHandle stream(platform_fopen_direct(files[i].path.c_str()));
    // Buffered output may fail as late as the flush or the close, so both count as part of the
    // write.
    if (!stream || !write_all(stream.get(), files[i].content) || platform_ferror(stream.get()) ||
        platform_fflush(stream.get()) != 0 || close_checked(stream) != 0) {
      *problem = cannot_write(files[i].path, errno);
      return -1;
    }
  }
  std::vector<FileReplacement*> commits;
  // Leads from a position in `commits` back to one in `files`. With a regular file, a pipe and
  // another regular file it holds 0 and 2, so `failed` = 1 names files[2].
  std::vector<std::size_t> paths;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (fresh[i]) {
      commits.push_back(fresh[i].get());
      paths.push_back(i);
    }
  }
  std::size_t failed = 0;
  if (platform_replace_commitall(commits.data(), commits.size(), &failed) != 0) {
    *problem = cannot_write(files[paths[failed]].path, errno);
    return -1;
  }
  return 0;
}
