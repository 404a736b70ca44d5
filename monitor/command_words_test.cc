/*
 * Checks how the monitor turns a command line into words and words into values. Two tables drive
 * the splitting and the number parsing, one row per input with the result or refusal expected. The
 * later tests look names up in a symbol file built on the spot, or pass words straight to the
 * checking helpers with the state of a MonitorSession. Those helpers report through that session,
 * so its error text piles up and is compared once, at the end of the test.
 */
#include "command_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "monitor_session_test.h"

namespace {

// The words as text, a quoted one in <>.
std::string joined(const std::vector<MonitorWord>& words) {
  std::string text;
  // The bar follows each word instead of separating them, so one empty quoted word gives "<>|"
  // while no words at all give "".
  for (const MonitorWord& w : words) text += (w.quoted ? "<" + w.text + ">" : w.text) + "|";
  return text;
}

TEST(MonitorWords, SplitAtBlanksWithQuotesAndComments) {
  struct Case {
    std::string line;
    std::string words;  // joined; "!" and the message for a refused line
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"  \t ", ""},
      {"mem 0801 0900", "mem|0801|0900|"},
      {"\tmem\t0801   0900\r", "mem|0801|0900|"},
      {"mem 0801;to the end", "mem|0801|"},
      {"; nothing but a comment", ""},
      {"load \"my tune.sid\"", "load|<my tune.sid>|"},
      {"load \"a;b\" 1000 ; comment", "load|<a;b>|1000|"},
      {"load \"\"", "load|<>|"},
      {"load \"x\";c", "load|<x>|"},
      {"load a\"b", "load|a\"b|"},
      {"load \"open", "!the quoted name \"open has no closing quote"},
      {"load \"a\"b", "!blank expected after the quoted name \"a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The vector starts with a leftover word. The rows that expect "" pass only if the split
    // empties it first.
    std::vector<MonitorWord> words = {{"stale", false}};
    std::string error;
    if (monitor_splitline(c.line, words, error) == 0) {
      EXPECT_EQ(joined(words), c.words);
    } else {
      // The "!" keeps a refusal apart from a word list, so a row that expects words cannot pass on
      // an error message.
      EXPECT_EQ("!" + error, c.words);
    }
  }
}

TEST(MonitorWords, HexadecimalAndDecimalValues) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> hex;
    std::optional<std::uint32_t> decimal;
  };
  const std::vector<Case> cases = {
      {"0801", 0x0801, 801},
      {"$d020", 0xD020, std::nullopt},
      {"0xFFFFFFFF", 0xFFFFFFFF, std::nullopt},
      {"0XaB", 0xAB, std::nullopt},
      {"000000000FF", 0xFF, std::nullopt},  // leading zeros do not count
      {"100000000", std::nullopt, 100000000},
      {"4294967295", std::nullopt, 4294967295u},
      {"4294967296", std::nullopt, std::nullopt},
      {"$", std::nullopt, std::nullopt},
      {"0x", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"12g", std::nullopt, std::nullopt},
      {"-1", std::nullopt, std::nullopt},
      {"+1", std::nullopt, std::nullopt},
      {"$$1", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The value is read only when the parser returns true, so a refused text compares as nullopt
    // whatever the variable holds.
    std::uint32_t value = 7;
    EXPECT_EQ(monitor_hexvalue(c.text, &value) ? std::optional(value) : std::nullopt, c.hex);
    EXPECT_EQ(monitor_decimalvalue(c.text, &value) ? std::optional(value) : std::nullopt,
              c.decimal);
  }
}

TEST(MonitorWords, NamesFindTheNewestSymbolThenZone) {
  SymbolFile* file = symbols_makefile(nullptr);
  std::uint32_t address = 0;
  // Without a symbol file the lookup fails instead of reading through the null pointer.
  EXPECT_FALSE(monitor_findname(nullptr, "x", &address));
  symbols_addzone(file, 0x0400, 0x07E7, 0, "screen", "", SYM_ZONE);
  symbols_addsym(file, 0x1000, 0, "loop", "", SYM_LABEL);
  // The second "loop" has the same name at another address; the lookup must give 2000, the one
  // added last.
  symbols_addsym(file, 0x2000, 0, "loop", "", SYM_LABEL);
  symbols_addsym(file, 0x3000, 5, "tagged", "", SYM_SYSCALL);
  EXPECT_TRUE(monitor_findname(file, "loop", &address));
  EXPECT_EQ(address, 0x2000u);
  EXPECT_TRUE(monitor_findname(file, "screen", &address));
  EXPECT_EQ(address, 0x0400u);
  EXPECT_TRUE(monitor_findname(file, "tagged", &address));
  EXPECT_EQ(address, 0x3000u);
  // Names match in exact case and at full length: neither "Loop" nor the beginning "loo" finds
  // "loop".
  EXPECT_FALSE(monitor_findname(file, "Loop", &address));
  EXPECT_FALSE(monitor_findname(file, "loo", &address));
  symbols_releasefile(file);
}

TEST(MonitorWords, CountsAreDecimal) {
  MonitorSession mon;
  std::uint32_t count = 0;
  EXPECT_EQ(monitor_count(mon.state, {"1000", false}, &count), MONITOR_OK);
  EXPECT_EQ(count, 1000u);
  EXPECT_EQ(monitor_count(mon.state, {"$10", false}, &count), MONITOR_ERROR);
  // Quotes alone make the word a refusal, although 10 is a good count.
  EXPECT_EQ(monitor_count(mon.state, {"10", true}, &count), MONITOR_ERROR);
  EXPECT_EQ(mon.err(),
            "redod-mon: test:1: '$10' is not a decimal count\n"
            "redod-mon: test:1: '10' is not a decimal count\n");
}

TEST(MonitorWords, RangesIncludeBothEndsAndFitTheMachine) {
  MonitorSession mon(no_config("gba"));
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  EXPECT_EQ(monitor_range(mon.state, {"8000000", false}, {"87FFFFF", false}, &first, &last),
            MONITOR_OK);
  EXPECT_EQ(first, 0x08000000u);
  EXPECT_EQ(last, 0x087FFFFFu);
  // This range holds FFFFFFFF addresses, the largest number that fits 32 bits.
  EXPECT_EQ(monitor_range(mon.state, {"1", false}, {"FFFFFFFF", false}, &first, &last), MONITOR_OK);
  EXPECT_EQ(monitor_range(mon.state, {"5", false}, {"5", false}, &first, &last), MONITOR_OK);
  // One byte at FFFFFFFF ends exactly on the last address. Two would end at 100000000, which the
  // message shows in full, not wrapped to 0.
  EXPECT_EQ(monitor_fits(mon.state, 0xFFFFFFFF, 1, "the data"), MONITOR_OK);
  EXPECT_EQ(monitor_fits(mon.state, 0xFFFFFFFF, 2, "the data"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(),
            "redod-mon: test:1: the data FFFFFFFF-100000000 ends beyond the largest address "
            "FFFFFFFF\n");
}

}  // namespace
