#include "asm_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "../platform/files.h"

bool asm_rawbytes(const AsmState& state, std::string* out, unsigned* loadAddress) {
  out->clear();
  *loadAddress = 0;
  if (state.highWritten < state.lowWritten) return false;
  const auto low = static_cast<std::size_t>(state.lowWritten);
  const auto high = static_cast<std::size_t>(state.highWritten);
  out->assign(reinterpret_cast<const char*>(state.image.data()) + low, high - low + 1);
  *loadAddress = static_cast<unsigned>(low);
  return true;
}

namespace {
// The name a label file gives a symbol: its own behind the names of the
// blocks it is in ("b:l"); empty for a symbol of a macro expansion or of a
// block without a name, which no label file names.
std::string path_of(const AsmState& state, const AsmSymbol& symbol) {
  std::string path = symbol.name;
  for (std::int32_t scope = symbol.scope; scope > 0;) {
    if (static_cast<std::size_t>(scope) >= state.scopeNames.size()) return {};
    const AsmState::ScopeName& named = state.scopeNames[static_cast<std::size_t>(scope)];
    if (named.name.empty()) return {};
    path = named.name + ":" + path;
    scope = named.parent;
  }
  return path;
}

struct Named {
  std::uint16_t value;
  std::string name;
};

// The labels of the last pass (and its '=' constants when asked), by
// address, those at one address in the order of their definitions.
std::vector<Named> named_symbols(const AsmState& state, bool constants) {
  std::vector<Named> out;
  for (const AsmSymbol& symbol : state.symbols) {
    if (symbol.definedPass != state.pass || !symbol.value.known) continue;
    if (symbol.kind != ASM_SYM_LABEL && !(constants && symbol.kind == ASM_SYM_CONST)) continue;
    std::string path = path_of(state, symbol);
    if (!path.empty()) out.push_back(Named{symbol.value.value, std::move(path)});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Named& a, const Named& b) { return a.value < b.value; });
  return out;
}

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}
}  // namespace

std::string asm_labelfile(const AsmState& state, bool constants) {
  std::string out;
  for (const Named& s : named_symbols(state, constants))
    out += "al C:" + hex(s.value, 4) + " ." + s.name + "\n";
  return out;
}

std::string asm_symbolfile(const AsmState& state, bool constants) {
  std::string entries;
  int count = 0;
  for (const Named& s : named_symbols(state, constants))
    entries += "n" + std::to_string(count++) + "=0,0x" + hex(s.value, 4) + "," + s.name + ",\n";
  return "[labels]\nnum=" + std::to_string(count) + "\n" + entries +
         "\n[registers]\nnum=0\n\n[datazones]\nnum=0\n\n[syscalls]\nnum=0\n";
}

std::string asm_listingtext(const AsmState& state) {
  std::string out;
  for (const AsmListRow& row : state.listing) {
    std::string left = row.address < 0 ? "     " : hex(static_cast<unsigned>(row.address), 4) + " ";
    if (row.value >= 0) left = "=" + hex(static_cast<unsigned>(row.value), 4);
    for (std::size_t i = 0; i < row.bytes.size(); ++i)
      left += " " + hex(static_cast<std::uint8_t>(row.bytes[i]), 2);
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

int asm_writefiles(const std::vector<AsmOutputFile>& files, std::string* problem) {
  std::vector<std::unique_ptr<FileReplacement>> open;
  for (const AsmOutputFile& file : files) {
    auto replacement = std::make_unique<FileReplacement>();
    errno = 0;
    std::FILE* stream = platform_replace_open(*replacement, file.path.c_str());
    if (stream == nullptr ||
        std::fwrite(file.content.data(), 1, file.content.size(), stream) != file.content.size() ||
        std::fflush(stream) != 0) {
      *problem = "cannot write '" + file.path +
                 "': " + (errno != 0 ? std::strerror(errno) : "not a regular file");
      return -1;
    }
    open.push_back(std::move(replacement));
  }
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (platform_replace_commit(*open[i]) != 0) {
      *problem = "cannot write '" + files[i].path + "'";
      return -1;
    }
  }
  return 0;
}
