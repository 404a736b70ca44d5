// The source store and the small globals the source model's file operations
// share.

#include "source_store.h"

#include <cstring>

#include "../platform/memory.h"

SourceLine* mySourceLines = nullptr;
// Empty until SrcFileInit gives it records.
SourceState mySource = {0, -1, 5, -5, 0};
unsigned char* destIsCode = nullptr;
unsigned char* destIsLabel = nullptr;
char myStatus[SOURCE_STATUSSIZE] = " ";
EditorState myEditor = {" "};

namespace {
constexpr std::size_t kStoreBytes = sizeof(SourceLine) * SOURCE_LINES;

bool store_ready() {
  return mySourceLines != nullptr && destIsCode != nullptr && destIsLabel != nullptr;
}

// The whole record is cleared, so no old text survives behind a terminator
// when the line is later copied or written.
void make_blank(SourceLine& line, std::uint16_t address) {
  std::memset(&line, 0, sizeof line);
  line.address = address;
  line.kind = KIND_BLANK;
}

void set_cleared_state() {
  mySource.cursorColumn = 0;
  mySource.lastLine = 0;
  mySource.currentLine = 0;
  mySource.topLine = -5;
  mySource.cursorRow = 5;
}
}  // namespace

void SrcFileInit() {
  // A second call keeps the blocks it has, so nothing leaks and no pointer a
  // caller still holds goes stale.
  const bool fresh = destIsCode == nullptr && destIsLabel == nullptr && mySourceLines == nullptr;
  if (destIsCode == nullptr)
    destIsCode = static_cast<unsigned char*>(platform_calloc(SOURCE_MARKSIZE));
  if (destIsLabel == nullptr)
    destIsLabel = static_cast<unsigned char*>(platform_calloc(SOURCE_MARKSIZE));
  // A block of huge pages: the lines a reader fills fault in 2 MiB at a time.
  if (mySourceLines == nullptr)
    mySourceLines = static_cast<SourceLine*>(platform_alloc_large(kStoreBytes));
  if (!fresh) {
    SrcFileClear();
    return;
  }
  // New blocks come zero-filled, which is what blank records and cleared
  // marks hold: nothing is written, so the 13 MB cost nothing until used.
  set_cleared_state();
}

void SrcFileClear() {
  if (!store_ready()) return;
  for (std::int32_t i = 0; i < SOURCE_LINES; ++i) {
    make_blank(mySourceLines[i], 0);
    destIsCode[i] = 0;
    destIsLabel[i] = 0;
  }
  set_cleared_state();
}

void SrcFileDeInit() {
  platform_free(destIsCode);
  platform_free(destIsLabel);
  platform_free_large(mySourceLines, kStoreBytes);
  destIsCode = nullptr;
  destIsLabel = nullptr;
  mySourceLines = nullptr;
  // Without records the store is empty, so a writer walking 0..lastLine
  // touches nothing.
  mySource.lastLine = -1;
  mySource.currentLine = 0;
}

std::int32_t editorInsertLine(std::int32_t n) {
  if (!store_ready()) return EDITOR_REFUSED;
  const std::int32_t last = mySource.lastLine;
  // A full store has no record for the line that would move up; refusing keeps
  // every line already in it.
  if (n < 0 || n > last || last >= SOURCE_LINES - 1) return EDITOR_REFUSED;
  // Lines n..last move up one place as whole records; memmove gives the same
  // result as copying them one by one from the top down. A reader appends,
  // which moves one record: a plain copy the compiler lays out inline.
  if (n == last) {
    mySourceLines[n + 1] = mySourceLines[n];
  } else {
    std::memmove(&mySourceLines[n + 1], &mySourceLines[n],
                 sizeof(SourceLine) * static_cast<std::size_t>(last - n + 1));
  }
  mySource.lastLine = last + 1;
  return n + 1;
}

std::int32_t editorDeleteLine(std::int32_t n) {
  if (!store_ready()) return EDITOR_REFUSED;
  const std::int32_t last = mySource.lastLine;
  if (n < 0 || n > last) return EDITOR_REFUSED;
  std::memmove(&mySourceLines[n], &mySourceLines[n + 1],
               sizeof(SourceLine) * static_cast<std::size_t>(last - n));
  mySource.lastLine = last - 1;
  return n - 1;
}

void editorOverwriteBlank(std::int32_t n) {
  if (!store_ready() || n < 0 || n > mySource.lastLine) return;
  SourceLine& line = mySourceLines[n];
  make_blank(line, n == 0 ? line.address : mySourceLines[n - 1].address);
}
