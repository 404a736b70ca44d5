#include "image_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "../isa/instruction_tables.h"
#include "../platform/files.h"
#include "../platform/textcopy.h"
#include "../target/load_address.h"
#include "../target/target_access.h"
#include "source_store.h"

namespace {

// writeBinary collects the bytes it reads in blocks of this size.
constexpr std::size_t IMAGE_BLOCKSIZE = 0x10000;
std::array<unsigned char, IMAGE_BLOCKSIZE> image_block;

char mem_text[IMAGE_MEMTEXTSIZE];
char hex2_text[3];
char hex4_text[5];

void set_status(std::string_view message, const char* path) {
  text_copy(myStatus, message);
  text_append(myStatus, path);
}

char hex_digit(std::int32_t v, int shift) {
  return HexNumbers[(static_cast<std::uint32_t>(v) >> shift) & 0xF];
}

}  // namespace

std::int32_t readBinary(const char* path, std::int32_t& loadaddress) {
  FileHandle file(platform_fopen_read(path, "rb"));
  const long length = file ? platform_filelength(file.get()) : -1;
  std::uint32_t load = 0;
  // A file without a complete load address has nowhere to put its bytes.
  if (!file || length < 2 || !target_readloadaddress(file.get(), 0, load)) {
    file.reset();
    set_status("error reading file:", path);
    return 0;
  }
  const std::int32_t count = static_cast<std::int32_t>(std::min<long>(length - 2, INT32_MAX));
  // The load address is at most 0xFFFF, so the end never wraps.
  if (!target_sendfchunk(file.get(), load, load + static_cast<std::uint32_t>(count), 2)) {
    set_status("error reading file:", path);
    return 0;
  }
  file.reset();
  loadaddress = static_cast<std::int32_t>(load);
  return count;
}

std::int32_t writeBinary(const char* path, std::int32_t start, std::int32_t end) {
  FileReplacement replacement;
  replacement.durable = true;
  std::FILE* file = platform_replace_open(replacement, path);
  if (file == nullptr) {
    set_status("error writing file:", path);
    return 0;
  }
  bool written = target_writeloadaddress(file, static_cast<std::uint32_t>(start));
  // Read byte by byte, so that the image holds what target_readbyte gives
  // even where the chunk fetch would write nothing (no target selected).
  std::int64_t remaining = std::int64_t{end} - start;
  std::uint32_t address = static_cast<std::uint32_t>(start);
  while (remaining > 0) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(remaining, IMAGE_BLOCKSIZE));
    for (std::size_t i = 0; i < wanted; ++i) image_block[i] = target_readbyte(address++);
    written = written && platform_fwrite(image_block.data(), 1, wanted, file) == wanted;
    remaining -= static_cast<std::int64_t>(wanted);
  }
  // Data that stays in the stream's buffer can still fail at the flush.
  if (!written || platform_replace_commit(replacement) != 0) {
    set_status("error writing file:", path);
    return 0;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(end) -
                                   static_cast<std::uint32_t>(start));
}

const char* makeMEM(std::int32_t n, std::int32_t count, std::int32_t width) {
  mem_text[0] = '\0';
  std::int32_t k = 0;
  const bool line_known =
      mySourceLines != nullptr && n >= 0 && n <= mySource.lastLine && n < SOURCE_LINES;
  if (line_known && mySourceLines[n].kind < 256) {
    const SourceLine& line = mySourceLines[n];
    text_append(mem_text, makeHEX2(line.kind));
    text_append(mem_text, " ");
    // Stop once the text is full; the remaining bytes would be cut anyway.
    for (k = 1; k < count && text_length(mem_text, IMAGE_MEMTEXTSIZE) + 3 < IMAGE_MEMTEXTSIZE;
         ++k) {
      text_append(mem_text, makeHEX2(target_readbyte(std::uint32_t{line.address} +
                                                     static_cast<std::uint32_t>(k))));
      text_append(mem_text, " ");
    }
  }
  const std::string_view fill = text_view(myEditor.fill);
  for (; k < width / 3; ++k) {
    if (!text_append(mem_text, fill) || !text_append(mem_text, fill) || !text_append(mem_text, " "))
      break;
  }
  return mem_text;
}

const char* makeHEX2(std::int32_t v) {
  std::snprintf(hex2_text, sizeof hex2_text, "%c%c", hex_digit(v, 4), hex_digit(v, 0));
  return hex2_text;
}

const char* makeHEX4(std::int32_t v) {
  std::snprintf(hex4_text, sizeof hex4_text, "%c%c%c%c", hex_digit(v, 12), hex_digit(v, 8),
                hex_digit(v, 4), hex_digit(v, 0));
  return hex4_text;
}
