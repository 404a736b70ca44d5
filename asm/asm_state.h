// The record of one assembly, the assembler's own: its passes read and
// write every field; other modules hold it through asm_newstate and reach it
// through the operations of asm_assemble.h and asm_output.h.
//
// The record of one assembly: options, the files read, the symbols, the
// 64 KiB image with its written mask, and the diagnostics of the pass.
//
// Every operation of the assembler takes the AsmState it works on; two
// states never share anything, so several assemblies may run side by side.
// Texts handed in are copied; the views inside the record point into texts
// the record owns and stay valid as long as the record.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../platform/memory.h"
#include "asm_options.h"

// A value of an expression: 16 bits, and how many bytes a text directive
// gives for it. ASM_WIDTH_INT: a computed number (one byte, at most 255);
// ASM_WIDTH_ADDRESS: an address (one or two bytes, as many as it needs);
// 1 to 4: a literal with that many bytes of digits.
constexpr std::uint8_t ASM_WIDTH_INT = 0;
constexpr std::uint8_t ASM_WIDTH_ADDRESS = 255;

struct AsmValue {
  std::uint16_t value = 0;
  std::uint8_t width = ASM_WIDTH_INT;
  bool known = true;  // false: a symbol not defined yet; the value is 0
};

// Where a text came from: an index into AsmState::files, a line (1-based)
// and a byte column (1-based).
struct AsmLoc {
  int file = 0;
  int line = 0;
  int column = 1;
};

// A part of a macro body line that an argument was pasted into: columns
// [from, to) of the expanded line came from `origin`.
struct AsmPaste {
  int from = 0;
  int to = 0;
  AsmLoc origin;
};

// Block keywords of a line, found without assembling it.
enum AsmBlock : std::uint8_t {
  BLOCK_NONE,
  BLOCK_REPT,
  BLOCK_FOR,
  BLOCK_NEXT,  // .next and .endrept
  BLOCK_IF,    // .if .ifeq .ifne .ifpl .ifmi
  BLOCK_ELSIF,
  BLOCK_ELSE,
  BLOCK_ENDIF,
  BLOCK_MACRO,
  BLOCK_ENDM,      // .endm .endmacro .endsegment
  BLOCK_SCOPE,     // .block
  BLOCK_ENDSCOPE,  // .bend and .endblock
};

struct AsmLine {
  std::string_view text;  // without its line end
  int file = 0;           // index into AsmState::files
  int line = 0;           // 1-based
  // Pastes of an expansion line: pasteCount entries from pastes, owned by
  // the line's AsmSeq (past 65,535 pastes on a line, the later ones are
  // located in the body instead).
  const AsmPaste* pastes = nullptr;
  std::uint16_t pasteCount = 0;
  AsmBlock block = BLOCK_NONE;
  std::int32_t match = -1;  // opener: index of its closer; -1 none
  std::int32_t next = -1;   // .if/.elsif/.else: the next branch line or the closer
  std::uint32_t code = 0;   // bytes of text before its comment
};

// Storage of a table that may be large and is filled soon after it is
// allocated: from ASM_LARGE_TABLE bytes on, touched at a page fault per huge
// page rather than per small one, and reached through few address
// translations however it is read. A smaller block is the heap's, not
// zeroed: the table writes every record it holds, and zeroing the rest of
// its capacity would touch pages that it may never use.
constexpr std::size_t ASM_LARGE_TABLE = std::size_t{256} << 10;

template <typename T>
struct AsmTableAllocator {
  using value_type = T;
  AsmTableAllocator() = default;
  template <typename U>
  AsmTableAllocator(const AsmTableAllocator<U>&) {}
  T* allocate(std::size_t n) {
    const std::size_t size = n * sizeof(T);
    return static_cast<T*>(size >= ASM_LARGE_TABLE ? platform_alloc_large(size)
                                                   : ::operator new(size));
  }
  void deallocate(T* block, std::size_t n) {
    const std::size_t size = n * sizeof(T);
    if (size >= ASM_LARGE_TABLE)
      platform_free_large(block, size);
    else
      ::operator delete(block);
  }
  template <typename U>
  bool operator==(const AsmTableAllocator<U>&) const {
    return true;
  }
};

// Storage that calloc gives zeroed and that a resize leaves alone, so that
// the pages of a 64 KiB image that a program never writes are never touched:
// a block of 132 KiB or more comes from a fresh mapping of the system, whose
// zeros calloc need not write.
template <typename T>
struct AsmZeroedAllocator {
  using value_type = T;
  static constexpr std::size_t kMapped = std::size_t{132} << 10;
  AsmZeroedAllocator() = default;
  template <typename U>
  AsmZeroedAllocator(const AsmZeroedAllocator<U>&) {}
  T* allocate(std::size_t n) {
    const std::size_t size = n * sizeof(T);
    return static_cast<T*>(platform_calloc(size < kMapped ? kMapped : size));
  }
  void deallocate(T* block, std::size_t) { platform_free(block); }
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const AsmZeroedAllocator<U>&) const {
    return true;
  }
};

struct AsmMacro;

// A sequence of lines: a file, or one expansion of a macro.
struct AsmSeq {
  std::string storage;  // owned text of an expansion's pasted lines
  // The macro whose lines an expansion shares, kept while the expansion is.
  std::shared_ptr<const AsmMacro> body;
  std::vector<AsmPaste> pastes;
  std::vector<AsmLine, AsmTableAllocator<AsmLine>> lines;
};

// A file's bytes as a view of the system's cache of the file, unmapped
// with the record.
struct AsmMapping {
  const char* view = nullptr;
  std::size_t size = 0;
  AsmMapping() = default;
  AsmMapping(const char* v, std::size_t n) : view(v), size(n) {}
  AsmMapping(AsmMapping&& other) noexcept : view(other.view), size(other.size) {
    other.view = nullptr;
  }
  AsmMapping& operator=(AsmMapping&& other) noexcept {
    std::swap(view, other.view);
    std::swap(size, other.size);
    return *this;
  }
  AsmMapping(const AsmMapping&) = delete;
  AsmMapping& operator=(const AsmMapping&) = delete;
  ~AsmMapping() { platform_unmap_file(view, size); }
};

struct AsmFile {
  std::string name;  // as named in diagnostics
  std::string path;  // as opened
  std::string text;  // the bytes, unless they are mapped
  AsmMapping mapping;
  std::unique_ptr<AsmSeq> seq;  // lines of the file; null for a .binary
};

// The bytes of a file read.
inline std::string_view asm_filebytes(const AsmFile& file) {
  return file.mapping.view != nullptr ? std::string_view(file.mapping.view, file.mapping.size)
                                      : std::string_view(file.text);
}

enum AsmSymKind : std::uint8_t {
  ASM_SYM_LABEL,
  ASM_SYM_CONST,
  ASM_SYM_VAR,
  ASM_SYM_LBL,
  ASM_SYM_MACRO
};

struct AsmMacro {
  std::vector<std::string> lines;
  std::vector<AsmLoc> locs;
  // Per line: 1 when it holds a \N or @N that a call may paste into; the
  // other lines are shared by every expansion.
  std::vector<std::uint8_t> pastes;
  std::size_t bytes = 0;   // the text of all lines
  int parameters = 0;      // the highest N of a \N or @N in the body
  bool opensScope = true;  // false: a .segment, whose labels are the caller's
};

struct AsmSymbol {
  std::string name;  // without its scope
  AsmSymKind kind = ASM_SYM_LABEL;
  AsmValue value;
  int definedPass = 0;  // the pass that last defined it; 0 never
  AsmLoc loc;           // where that pass defined it
  int scope = 0;        // 0 global, else the macro expansion
  // Kept beside the table, which their few symbols would otherwise widen:
  // a .lbl's entry of AsmState::jumpTargets, a macro's of AsmState::macros;
  // -1 none.
  std::int32_t jumpTarget = -1;
  std::int32_t macro = -1;
  int reportedPass = 0;     // the pass that reported it as not defined
  int usedPass = 0;         // the pass that used it last
  bool indented = false;    // a label defined after white space
  std::uint32_t order = 0;  // definitions of the pass before this one's
  // A label: the bytes of the instruction or directive on its line, and the
  // pass in which they differed from the pass before.
  std::int32_t size = -1;
  int sizeMovedPass = 0;
};

struct AsmDiag {
  AsmLoc loc;
  bool warning = false;
  std::string text;
  std::string notes;        // whole "note: ..." lines after it
  std::uint32_t count = 1;  // times it came up at that place
  bool bare = false;        // the text alone, without a place
};

struct AsmListRow {
  AsmLoc loc;
  std::int32_t address = -1;  // -1: nothing assembled
  std::string bytes;
  std::string_view source;
  std::int32_t value = -1;  // the value an '=' line defines; -1 none
};

struct AsmState {
  AsmOptions options;
  std::deque<AsmFile> files;  // index = AsmLoc::file; never shrinks

  // Records are reached by index: growing the table may move them.
  std::vector<AsmSymbol, AsmTableAllocator<AsmSymbol>> symbols;
  // Open addressing over (scope, name): indexes into symbols with their hashes;
  // the size is a power of two, at most three quarters full.
  struct SymbolSlot {
    std::int32_t index;  // -1 free
    std::uint32_t hash;
  };
  std::vector<SymbolSlot, AsmTableAllocator<SymbolSlot>> symbolSlots;
  // A .lbl's sequence and line to go on from, and its count of jumps.
  struct JumpTarget {
    const AsmSeq* seq = nullptr;
    std::int32_t lineIndex = 0;
    std::uint32_t jumps = 0;
  };
  std::vector<JumpTarget> jumpTargets;
  std::vector<std::shared_ptr<AsmMacro>> macros;
  // The symbol found or added last for each value of the low bits of the
  // hash: a name is mostly used a few lines from its definition, and found
  // here its lookup reads none of the larger table, which the cache may not
  // hold. An entry is a hint, checked against the symbol's scope and name.
  struct RecentSymbol {
    std::int32_t index = -1;
    std::uint32_t hash = 0;
  };
  static constexpr std::size_t kRecentSymbols = 1024;
  mutable std::array<RecentSymbol, kRecentSymbols> recentSymbols;

  // The pass in progress.
  int pass = 0;
  std::int32_t pc = 0;  // may reach 0x10000 after the last byte
  // The image and its written mask, 64 KiB each; the lowest and highest
  // address written in the pass (0x10000 and -1 for none).
  std::vector<std::uint8_t, AsmZeroedAllocator<std::uint8_t>> image;
  std::vector<std::uint8_t, AsmZeroedAllocator<std::uint8_t>> written;
  std::int32_t lowWritten = 0x10000;
  std::int32_t highWritten = -1;
  std::vector<AsmDiag> diags;
  // The diagnostics of the pass by place and text, so that one that comes up
  // again at the same place only counts; and how many distinct errors there
  // are (past ASM_MAXERRORS the pass keeps no more).
  std::unordered_map<std::string, std::size_t> diagIndex;
  std::uint32_t errorCount = 0;
  // The macro calls being expanded, innermost last: the macro's name and
  // the place of the call.
  std::vector<std::pair<std::string, AsmLoc>> calls;
  bool failed = false;            // an error in this pass
  bool fatal = false;             // the pass stopped
  bool changed = false;           // a symbol differs from the last pass
  std::int32_t lastChanged = -1;  // the symbol that changed last
  // Symbols used before their definition in this pass, with the value used.
  std::vector<std::pair<std::int32_t, AsmValue>> forwardUses;
  std::uint32_t unknownUses = 0;  // uses of names without a value
  // Uses inside a scope of a symbol of an enclosing one: the innermost scope
  // then and the symbol. A definition of the name later in a scope between
  // them takes the use over in the next pass.
  std::vector<std::pair<std::int32_t, std::int32_t>> outerUses;
  // The first use of a name that the last pass defined without a value.
  AsmLoc pendingUnknown{0, 0, 1};
  std::string pendingName;
  std::vector<AsmLoc> openBlocks;    // opening lines of the blocks being assembled
  std::vector<std::int32_t> scopes;  // macro expansions and blocks open, innermost last
  int nextScope = 0;
  // Every scope of the pass by number (0 the global one): the scope it is in
  // and its name, empty for a macro expansion or a block without a label.
  struct ScopeName {
    std::int32_t parent = 0;
    std::string name;
  };
  std::vector<ScopeName> scopeNames;
  int nesting = 0;  // blocks, calls and included files open
  int macroDepth = 0;
  std::vector<int> includeStack;  // files being assembled
  std::deque<AsmSeq> expansions;  // expansions of this pass
  std::vector<AsmListRow> listing;
  std::int32_t listValue = -1;  // the value of the '=' line being assembled
  bool pastEnd = false;         // code went beyond $FFFF in this pass
  // A run of bytes written twice, not reported yet: [overlapFrom, overlapTo],
  // by the line at overlapLine (compared only: an expansion's line may be
  // gone when the run is reported) from overlapLoc.
  const AsmLine* overlapLine = nullptr;
  AsmLoc overlapLoc;
  std::int32_t overlapFrom = 0;
  std::int32_t overlapTo = 0;
  int blockDepth = 0;               // open .if/.rept/.for blocks of the file being read
  int loopDepth = 0;                // open .rept/.for bodies outside any expansion
  const AsmSeq* gotoSeq = nullptr;  // a .goto's target, while it travels out
  std::int32_t gotoLine = 0;
  std::string lineBytes;  // bytes of the statement being assembled
  std::uint64_t linesRun = 0;
  std::uint32_t definitions = 0;  // definitions in this pass
  // Pass 1's instructions that used names not defined yet, outside macro
  // expansions: where they stand and how long they came out. When they are
  // the only uses without a value, assembling them again with the values the
  // pass defined gives the bytes a second pass would.
  struct Patch {
    const AsmLine* line;
    std::uint32_t at;  // column of the mnemonic
    std::int32_t pc;
    std::int32_t length;
  };
  std::vector<Patch> patches;
  std::uint32_t patchedUses = 0;      // unknownUses inside those instructions
  std::uint32_t undefinedErrors = 0;  // "not defined symbol" errors of the pass
  bool patching = false;              // assembling the patches
  // Pass 1's "not defined symbol" errors, kept short until the pass proves
  // to be the last: the symbol and where, and how many diagnostics came
  // before.
  struct Undefined {
    std::size_t before;
    AsmLoc loc;
    std::int32_t symbol;
  };
  std::vector<Undefined> undefined;
  bool patchFailed = false;     // a patch used a .var or an unknown name
  std::int32_t lineLabel = -1;  // the label defined last at the program counter
  std::uint64_t expansionBytes = 0;

  // After the last pass.
  std::vector<std::string> dependencies;  // files read, the source first
  int passes = 0;
};
