// The manuals name the machines of the simulator's table: each passage that
// lists machines lists exactly the ones its sentence speaks of, so a row
// added to or taken from the table shows here until the docs follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "../frontend/registries.h"
#include "../platform/textcopy.h"
#include "memory_simulator.h"

namespace {

using Names = std::set<std::string>;

// Which machines a passage lists.
enum class Listed {
  models,         // every machine of the table
  wide,           // the machines with 32-bit addresses
  without_model,  // the registry's machines that have no row
  registry,       // every machine the registry knows
};

Names expected_names(Listed listed) {
  Names names;
  for (const MachineModel& row : simulator_models()) {
    if (listed == Listed::models || (listed == Listed::wide && row.addressbits == 32))
      names.insert(row.name);
  }
  if (listed == Listed::without_model || listed == Listed::registry) {
    for (std::size_t i = 0; i < MACHINE_COUNT; ++i) {
      const std::string name(text_view(machine_names[i]));
      if (listed == Listed::registry || simulator_findmodel(name) == nullptr) names.insert(name);
    }
  }
  return names;
}

std::string read_doc(const std::string& path) {
  std::ifstream in(std::string(REDOD_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words of `text` that are names of the registry's machines.
Names machine_words(std::string_view text) {
  Names names;
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool alnum = i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]));
    if (alnum) {
      word += text[i];
      continue;
    }
    if (machine_getid(word) != 0) names.insert(word);
    word.clear();
  }
  return names;
}

struct Passage {
  const char* file;
  const char* begin;  // the passage starts at this text
  const char* end;    // and ends at the first of this after it
  Listed listed;
};

// clang-format off
const Passage kPassages[] = {
  {"README.md",                   "software for the c64",  "from a PC",        Listed::models},
  {"monitor/redod-mon.1",         ".BI \\-m \" MACHINE\"", ".TP",              Listed::models},
  {"monitor/redod-mon.1",         ".BI machine \" NAME\"", ".TP",              Listed::models},
  {"docs/memory-and-transfers.md", "| Machine |",          "\n\n",             Listed::models},
  {"docs/memory-and-transfers.md", "the machine registry:", "`machine_getid",  Listed::registry},
  {"docs/memory-and-transfers.md", "first. psx",           "no memory model",  Listed::without_model},
  {"docs/memory-and-transfers.md", "and on the gba",       "upper regions",    Listed::wide},
};
// clang-format on

TEST(MachineDocs, PassagesNameTheTablesMachines) {
  for (const Passage& passage : kPassages) {
    SCOPED_TRACE(std::string(passage.file) + ": " + passage.begin);
    const std::string text = read_doc(passage.file);
    ASSERT_FALSE(text.empty());
    const std::size_t begin = text.find(passage.begin);
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = text.find(passage.end, begin + std::string_view(passage.begin).size());
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(machine_words(std::string_view(text).substr(begin, end - begin)),
              expected_names(passage.listed));
  }
}

}  // namespace
