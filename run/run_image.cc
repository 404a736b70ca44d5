/*
 * Turns a file's bytes into a RunImage by trying the kinds in a fixed order: a sim65 binary, a raw
 * image, then a load-address file. Nothing is copied; the image's data is a part of the caller's
 * bytes. Each refusal goes through fail, which sets the text and gives the -1 to return, and the
 * image may then be partly filled.
 */
#include "run_image.h"

#include <cstring>

namespace {
constexpr std::size_t kHeaderSize = 12;
constexpr std::uint8_t kVersion = 2;
constexpr std::uint16_t kBasicStart = 0x0801;
constexpr std::uint8_t kSysToken = 0x9E;

// The caller must make sure that at + 1 lies inside `bytes`; nothing is checked here.
std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool is_sim65(std::span<const std::uint8_t> file) {
  return file.size() >= 5 && std::memcmp(file.data(), "sim65", 5) == 0;
}

int fail(std::string* error, std::string text) {
  *error = std::move(text);
  return -1;
}

int check_fits(const RunImage& image, std::string* error) {
  // The sum is formed in std::size_t and does not wrap. One byte at $FFFF gives 0x10000 and fits;
  // two give 0x10001 and do not.
  if (image.load + image.data.size() > 0x10000)
    return fail(error, "the program reaches past $FFFF");
  return 0;
}
}  // namespace

std::int32_t run_sysaddress(std::span<const std::uint8_t> data) {
  // link (2), line number (2), then the statement
  std::size_t at = 4;
  // The size is tested first, so the link can be read. A link of 0 marks the end of a BASIC
  // program, so no line follows.
  if (data.size() <= at || word_at(data, 0) == 0) return -1;
  if (data[at] != kSysToken) return -1;
  ++at;
  while (at < data.size() && data[at] == ' ') ++at;
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (; at < data.size() && data[at] >= '0' && data[at] <= '9'; ++at, ++digits) {
    value = value * 10 + (data[at] - '0');
    // Testing after every digit keeps the value small however many digits follow: "65536" ends
    // here.
    if (value > 0xFFFF) return -1;
  }
  return digits == 0 ? -1 : static_cast<std::int32_t>(value);
}

int run_readimage(std::span<const std::uint8_t> file, const RunPlacement& placement,
                  RunImage* image, std::string* error) {
  *image = RunImage{};
  if (placement.load < 0 && is_sim65(file)) {
    if (file.size() < kHeaderSize) return fail(error, "the sim65 header is cut short");
    if (file[5] != kVersion)
      return fail(error, "sim65 binary version " + std::to_string(file[5]) +
                             " is not supported (only version 2)");
    if (file[6] == 1)
      return fail(error,
                  "a 65C02 binary (cl65 -t sim65c02) cannot run here: the core is an NMOS 6510; "
                  "build it with -t sim6502");
    if (file[6] != 0) return fail(error, "unknown CPU type " + std::to_string(file[6]));
    image->kind = RunKind::sim65;
    image->sp_zp = file[7];
    image->load = word_at(file, 8);
    image->start = word_at(file, 10);
    image->data = file.subspan(kHeaderSize);
    if (placement.start >= 0) image->start = static_cast<std::uint16_t>(placement.start);
    return check_fits(*image, error);
  }
  if (placement.load >= 0) {
    image->kind = RunKind::raw;
    image->load = static_cast<std::uint16_t>(placement.load);
    image->data = file;
    if (placement.start < 0) return fail(error, "a raw image (--load) needs --start ADDR");
    image->start = static_cast<std::uint16_t>(placement.start);
    return check_fits(*image, error);
  }
  if (file.size() < 2)
    return fail(error, "not a program: no load address (a raw image needs --load and --start)");
  image->kind = RunKind::loadaddress;
  image->load = word_at(file, 0);
  image->data = file.subspan(2);
  if (check_fits(*image, error) != 0) return -1;
  if (placement.start >= 0) {
    image->start = static_cast<std::uint16_t>(placement.start);
    return 0;
  }
  if (image->load == kBasicStart) {
    const std::int32_t sys = run_sysaddress(image->data);
    if (sys >= 0) {
      image->start = static_cast<std::uint16_t>(sys);
      image->from_sys = true;
      return 0;
    }
  }
  // Reached only without --start; an empty file with --start has already been accepted above.
  if (image->data.empty()) return fail(error, "the program holds no data and names no start");
  image->start = image->load;
  return 0;
}
