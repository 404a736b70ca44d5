// What an assembly gives: the program (raw or behind its load address),
// the label file, the INI symbol file, the listing and the dependency list,
// and writing them all or none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AsmState;

// The bytes from the lowest to the highest written address, gaps zero. False
// when nothing was written.
bool asm_rawbytes(const AsmState& state, std::string* out, unsigned* loadAddress);

// Calls `visit` with every written address of the last pass and its byte,
// lowest first.
void asm_forwritten(const AsmState& state,
                    const std::function<void(std::uint16_t address, std::uint8_t byte)>& visit);

// A label of the last pass (or an '=' constant): its name, behind the names
// of the named blocks it is in ("b:l", nested "b:in:l"), and its value;
// `global` when it is in no block.
struct AsmLabel {
  std::string name;
  std::uint16_t value = 0;
  bool global = true;
};

// The labels of the last pass with a value, with `constants` also its '='
// constants, in the order of their definitions. Labels of blocks without a
// name and of macro expansions are left out.
std::vector<AsmLabel> asm_labels(const AsmState& state, bool constants = false);

// Every diagnostic of the last pass, each as asm_formatdiag gives it, in
// order; empty when there is none.
std::string asm_diagtext(const AsmState& state);

// The path of a file that shrank while it was read, as opened, in `path`:
// true when there is one (the assembly then failed).
bool asm_shrankpath(const AsmState& state, std::string* path);

// "al C:1000 .name" for every label, by address (those at one address in
// the order of their definitions); with `constants` also every '=' constant
// ("al C:0007 .speed"). A label of a named block is named behind the
// block's name ("al C:1001 .b:l", nested "b:in:l"); labels of blocks without
// a name and of macro expansions are left out.
std::string asm_labelfile(const AsmState& state, bool constants = false);

// The same symbols as an INI-format symbol file (sections labels,
// registers, datazones, syscalls; the last three empty).
std::string asm_symbolfile(const AsmState& state, bool constants = false);

// One row per assembled line: address, bytes, source line.
std::string asm_listingtext(const AsmState& state);

// "TARGET: SOURCE INCLUDED...", with blanks in names escaped.
std::string asm_dependencies(const AsmState& state, const std::string& target);

struct AsmOutputFile {
  std::string path;
  std::string content;
};

// Writes every file, all or none. A regular file (or one not there yet) is
// written to a fresh file beside its target, and all are put in place only
// when every one was written whole; any other file (/dev/null, a FIFO, a
// terminal) is written directly, after the fresh files are complete. Before
// anything is written, an output that is one of `inputs` or the same regular
// file as another output is refused, as is one that may not be written.
// 0; -1 with the message in `problem`, and then no regular target is
// touched.
int asm_writefiles(const std::vector<AsmOutputFile>& files, const std::vector<std::string>& inputs,
                   std::string* problem);
