#include "redod/source/operand_modes.h"

#include <algorithm>
#include <array>

#include "redod/platform/charclass.h"
#include "redod/platform/textcopy.h"
#include "redod/source/instruction_tables.h"
#include "redod/source/source_store.h"

namespace {

// A mnemonic field holds at most MNEMONIC_SIZE - 1 characters, so any text of
// up to that length packs into one number without two texts sharing it; a
// longer text can equal no stored mnemonic.
constexpr std::size_t kKeyChars = MNEMONIC_SIZE - 1;
static_assert(kKeyChars <= 4, "a mnemonic key must fit 32 bits");

// Packs up to kKeyChars characters; false for a longer text. `fold` gives the
// upper-case copy of a looked-up word; table texts are packed as stored.
bool pack_key(const char* text, bool fold, std::uint32_t& key) {
  key = 0;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    if (i == kKeyChars) return false;
    char c = fold ? upper(text[i]) : text[i];
    key |= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << (8 * i);
  }
  return true;
}

// What a scan of myOpcodes finds for one stored mnemonic text.
struct MnemonicInfo {
  std::uint32_t key;
  std::uint8_t modes[PARSE_MODEFLAGS];  // modes in which it has an opcode
  std::int16_t best[ADRMODE_COUNT];     // opcode chosen per mode, -1 for none
  std::uint8_t width0Mode;              // last mode of width 0 in opcode order
};

struct MnemonicIndex {
  std::array<MnemonicInfo, OPCODE_COUNT> entries;
  std::size_t count;
};

MnemonicIndex build_index() {
  MnemonicIndex index{};
  for (std::size_t op = 0; op < OPCODE_COUNT; ++op) {
    const OpcodeEntry& entry = myOpcodes[op];
    std::uint32_t key = 0;
    if (!pack_key(entry.mnemonic, false, key)) continue;  // unreachable by any word
    MnemonicInfo* info = nullptr;
    for (std::size_t i = 0; i < index.count; ++i) {
      if (index.entries[i].key == key) info = &index.entries[i];
    }
    if (info == nullptr) {
      info = &index.entries[index.count++];
      info->key = key;
      std::fill(std::begin(info->best), std::end(info->best), std::int16_t{-1});
    }
    if (entry.mode < PARSE_MODEFLAGS) info->modes[entry.mode] = 1;
    if (entry.mode >= ADRMODE_COUNT) continue;
    std::int16_t& best = info->best[entry.mode];
    // Ascending opcode order: a later entry wins only with a lower class.
    if (best < 0 || entry.opclass < myOpcodes[best].opclass) best = static_cast<std::int16_t>(op);
    if (myAdrmodes[entry.mode].width == 0) info->width0Mode = entry.mode;
  }
  std::sort(index.entries.begin(), index.entries.begin() + static_cast<std::ptrdiff_t>(index.count),
            [](const MnemonicInfo& a, const MnemonicInfo& b) { return a.key < b.key; });
  return index;
}

const MnemonicInfo* find_mnemonic(const char* word) {
  static const MnemonicIndex index = build_index();
  std::uint32_t key = 0;
  if (!pack_key(word, true, key)) return nullptr;
  const MnemonicInfo* first = index.entries.data();
  const MnemonicInfo* last = first + index.count;
  const MnemonicInfo* found = std::lower_bound(
      first, last, key, [](const MnemonicInfo& info, std::uint32_t k) { return info.key < k; });
  return found != last && found->key == key ? found : nullptr;
}

}  // namespace

int parseCollectAdrModes(const char* mnemonic, std::uint8_t (&modes)[PARSE_MODEFLAGS]) {
  const MnemonicInfo* info = find_mnemonic(mnemonic);
  if (info == nullptr) {
    std::fill(std::begin(modes), std::end(modes), std::uint8_t{0});
    return 0;
  }
  std::copy(std::begin(info->modes), std::end(info->modes), std::begin(modes));
  return 1;
}

int parseFindAdrMode2(char* operand, std::size_t size,
                      const std::uint8_t (&modes)[PARSE_MODEFLAGS]) {
  if (size == 0) return 0;
  std::size_t length = text_length(operand, size);
  if (length == size) {  // never read past the buffer
    length = size - 1;
    operand[length] = '\0';
  }
  for (std::size_t m = AM_IMPLIED; m <= AM_ZEROPAGE; ++m) {
    if (modes[m] != 1) continue;
    const AdrmodeEntry& mode = myAdrmodes[m];
    if (mode.width == 0) {
      if (length == 0 || upper(operand[0]) == mode.fixedText[0]) return static_cast<int>(m);
      continue;
    }
    std::size_t prefix = text_length(mode.prefix, sizeof mode.prefix);
    std::size_t suffix = text_length(mode.suffix, sizeof mode.suffix);
    if (prefix > length || suffix > length) continue;
    bool fits = true;
    for (std::size_t i = 0; i < prefix && fits; ++i) fits = upper(operand[i]) == mode.prefix[i];
    for (std::size_t i = 0; i < suffix && fits; ++i) {
      fits = upper(operand[length - suffix + i]) == mode.suffix[i];
    }
    if (!fits) continue;
    int rest = static_cast<int>(length);
    // Moving the terminator along counts it among the characters kept.
    if (prefix > 0) rest = strmid(operand, size, static_cast<int>(prefix), rest) - 1;
    if (suffix > 0) strmid(operand, size, 0, rest - static_cast<int>(suffix) - 1);
    return static_cast<int>(m);
  }
  return 0;
}

int parseCreateOpcode(std::int32_t n, const char* mnemonic, const char* operand, int mode) {
  if (mode <= AM_NONE || mode >= static_cast<int>(ADRMODE_COUNT)) return 1;
  if (mySourceLines == nullptr || n < 0 || n >= SOURCE_LINES) return 1;
  const MnemonicInfo* info = find_mnemonic(mnemonic);
  if (info == nullptr || info->best[mode] < 0) return 1;
  SourceLine& line = mySourceLines[n];
  line.kind = info->best[mode];
  text_copy(line.operand, operand);
  return 0;
}

int parseFindAdrMode1(const char* mnemonic) {
  const MnemonicInfo* info = find_mnemonic(mnemonic);
  return info == nullptr ? 0 : info->width0Mode;
}

int strmid(char* buffer, std::size_t size, int first, int last) {
  if (size == 0) return 0;
  if (first < 0) first = 0;
  if (last > static_cast<int>(size) - 1) last = static_cast<int>(size) - 1;
  int count = last - first + 1;
  if (count > 0) {
    for (int i = 0; i < count; ++i) buffer[i] = buffer[first + i];
    buffer[count < static_cast<int>(size) ? count : static_cast<int>(size) - 1] = '\0';
  } else {
    buffer[0] = '\0';
  }
  return count;
}
