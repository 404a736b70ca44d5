// The reference for the monitor's sid dump: an independent player engine
// (libsidplayfp, through its public API only) run by whole PAL frames.
//
//   sid_player TUNE FRAMES [SONG]
//
// prints, for each of FRAMES frames, the frame number and SID 1's 25
// registers as the engine last saw them written (getSidStatus), in the
// column layout of `sid dump` without its cycle columns. The engine gives no
// call boundaries: a frame is 19,656 cycles' worth of samples, 819 samples
// at 41,052 Hz, exactly (985,248 / 19,656 = 41,052 / 819 frames a second).
#include <sidplayfp/SidConfig.h>
#include <sidplayfp/SidInfo.h>
#include <sidplayfp/SidTune.h>
#include <sidplayfp/builders/residfp.h>
#include <sidplayfp/sidplayfp.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr unsigned kFrequency = 41052;
constexpr unsigned kSamplesPerFrame = 819;  // 19656 cycles at 985248 Hz
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: sid_player TUNE FRAMES [SONG]\n");
    return 2;
  }
  const long frames = std::strtol(argv[2], nullptr, 10);
  const unsigned song = argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 0;
  SidTune tune(argv[1]);
  if (!tune.getStatus()) {
    std::fprintf(stderr, "sid_player: %s\n", tune.statusString());
    return 1;
  }
  tune.selectSong(song);
  sidplayfp engine;
  ReSIDfpBuilder builder("reference");
  builder.create(engine.info().maxsids());
  SidConfig config;
  config.frequency = kFrequency;
  config.playback = SidConfig::MONO;
  config.sidEmulation = &builder;
  config.defaultC64Model = SidConfig::PAL;
  config.forceC64Model = true;
  config.powerOnDelay = 0;
  if (!engine.config(config) || !engine.load(&tune)) {
    std::fprintf(stderr, "sid_player: %s\n", engine.error());
    return 1;
  }
  std::vector<short> samples(kSamplesPerFrame);
  for (long frame = 1; frame <= frames; ++frame) {
    engine.play(samples.data(), kSamplesPerFrame);
    std::uint8_t regs[32] = {};
    engine.getSidStatus(0, regs);
    std::printf("%5ld |", frame);
    for (int r = 0; r < 25; ++r)
      std::printf("%s %02X", r == 7 || r == 14 || r == 21 ? " |" : "", regs[r]);
    std::printf("\n");
  }
  return 0;
}
