/*
 * Checks the address map against the store's own lookups. fill_store expands one recipe into two
 * files with equal records; names come through the map from one and through symbol_addr2symstr
 * from the other, so the SYM_REFERENCED flags set by either side stay apart until the listings are
 * compared at the end. The other tests fix small cases by hand: which record wins, rebuilding, a
 * null file and zones that reach the last address.
 */
#include "address_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "store_listing_test.h"

namespace {

// One generated store, built the same way into any number of files, so one
// copy answers through the map and another through the store's own walk.
struct StoreRecipe {
  unsigned seed;
  int symbols;
  int zones;
  std::uint32_t span;  // addresses fall into 0 .. span-1, or anywhere when 0
};

// GoogleTest finds this by its name and argument types and prints the recipe when a case fails.
void PrintTo(const StoreRecipe& r, std::ostream* os) {
  *os << "seed " << r.seed << ", " << r.symbols << " symbols, " << r.zones << " zones";
}

std::uint32_t pick(std::mt19937& rng, std::uint32_t span) {
  // The generator yields 32 random bits, so storing them in 32 bits loses nothing.
  std::uint32_t value = rng();
  // A span of 0 must be caught before the remainder, which would divide by zero.
  return span == 0 ? value : value % span;
}

// Every choice is drawn from a generator seeded by the recipe alone, so two calls with the same
// recipe make equal records in the same order. Anything drawn from another source would make the
// two stores differ.
void fill_store(SymbolFile* file, const StoreRecipe& recipe, std::vector<std::uint32_t>* probes) {
  std::mt19937 rng(recipe.seed);
  const std::uint32_t types[] = {0x0, SYM_REGISTER, SYM_LABEL, SYM_SYSCALL,
                                 SYM_LABEL | SYM_REFERENCED};
  std::vector<std::uint32_t> used;
  for (int i = 0; i < recipe.symbols; ++i) {
    // Every third symbol lands on an address already named: duplicates.
    std::uint32_t address =
        (!used.empty() && rng() % 3 == 0) ? used[rng() % used.size()] : pick(rng, recipe.span);
    used.push_back(address);
    std::uint32_t type = types[rng() % 5];
    // System calls always draw a tag of 0 to 7; other types do so about one time in four and
    // otherwise get 0.
    std::uint32_t tag = (type == SYM_SYSCALL || rng() % 4 == 0) ? rng() % 8 : 0;
    if (rng() % 16 == 0) {
      Symbol* blank = symbols_makesym(file);  // no name, no comment
      blank->address = address;
      blank->tag = tag;
      // The address goes into `used` but not into `probes`, so a nameless symbol is looked up only
      // when another probe happens to hit its address.
      continue;
    }
    std::string name = "s" + std::to_string(i);
    symbols_addsym(file, address, tag, name.c_str(), "", type);
    probes->push_back(address);
  }
  const std::uint32_t zone_types[] = {SYM_ZONE, 0x2104, 0x204, 0x4104};
  for (int i = 0; i < recipe.zones; ++i) {
    std::uint32_t start = pick(rng, recipe.span);
    // About a quarter of the zones get any 32-bit length, the others fewer than 0x400 addresses
    // past their start.
    std::uint32_t length = rng() % 4 == 0 ? rng() : rng() % 0x400;
    // The sum is taken modulo 2^32: 0x1000 + 0xFFFFF800 gives 0x800, which lies below the start.
    std::uint32_t end = start + length;  // may wrap below start: a zone of nothing
    if (rng() % 10 == 0) end = 0xFFFFFFFF;
    // The end is already fixed here, so moving the start to 0 changes the zone's length and can
    // turn a wrapped zone into one that holds addresses. With the line above it can also yield a
    // zone over the whole range.
    if (rng() % 10 == 0) start = 0;
    std::string name = "z" + std::to_string(i);
    if (rng() % 12 == 0) {
      DataZone* blank = symbols_makezone(file);
      blank->start = start;
      blank->end = end;
      blank->type = SYM_ZONE;
    } else {
      symbols_addzone(file, start, end, rng() % 3, name.c_str(), "c", zone_types[rng() % 4]);
    }
    // Both ends are inclusive, so an error of one shows at an edge or beside it. The arithmetic
    // wraps: below 0 comes 0xFFFFFFFF, and above 0xFFFFFFFF comes 0.
    for (std::uint32_t edge : {start, end}) {
      probes->insert(probes->end(), {edge - 1, edge, edge + 1});
    }
  }
  // These give even an empty store some probes, at both ends of the 32-bit range and around the
  // 16-bit limit.
  probes->insert(probes->end(), {0u, 1u, 0xFFFFu, 0x10000u, 0xFFFFFFFEu, 0xFFFFFFFFu});
  // These draws come after all records are made, so changing their number leaves the stores as
  // they are.
  for (int i = 0; i < 200; ++i) probes->push_back(pick(rng, recipe.span));
}

class AddressMapOracle : public testing::TestWithParam<StoreRecipe> {};

TEST_P(AddressMapOracle, AnswersAsTheStoreWalkDoes) {
  ScopedSymbolFile mapped;
  ScopedSymbolFile walked;
  std::vector<std::uint32_t> probes;
  fill_store(mapped.file, GetParam(), &probes);
  // The second fill yields the same probes again, so its list is not read.
  std::vector<std::uint32_t> unused;
  fill_store(walked.file, GetParam(), &unused);

  SymbolAddressMap map;
  addrmap_build(&map, mapped.file);
  for (std::uint32_t address : probes) {
    SCOPED_TRACE(testing::Message() << "address 0x" << std::hex << address);
    // Symbols are compared by pointer, so the expected one must come from the file the map was
    // built from, not from its twin.
    Symbol* expect = symbol_lookupsymbol(mapped.file, address, 0);
    EXPECT_EQ(addrmap_symbol(&map, address), expect);
    // 64 bytes hold any generated name whole, 4 keep three characters and the terminator, 1 keeps
    // the terminator alone, and 0 allows no write.
    for (std::size_t size : {std::size_t{64}, std::size_t{4}, std::size_t{1}, std::size_t{0}}) {
      char got[64] = "untouched";
      char want[64] = "untouched";
      int got_result = addrmap_symstr(&map, address, got, size);
      int want_result = symbol_addr2symstr(walked.file, address, 0, want, size);
      EXPECT_EQ(got_result, want_result);
      EXPECT_STREQ(got, want) << "buffer of " << size;
    }
    char whole[64] = "";
    // The text in front shows that the name is appended and does not replace what the string held.
    // Without a name `whole` stays empty, so the string must still be "> ".
    std::string appended = "> ";
    EXPECT_EQ(addrmap_appendname(&map, address, &appended),
              symbol_addr2symstr(walked.file, address, 0, whole));
    EXPECT_EQ(appended, std::string("> ") + whole);
  }
  // The same records carry SYM_REFERENCED in both copies.
  EXPECT_EQ(list_symbols(mapped.file), list_symbols(walked.file));
  EXPECT_EQ(list_zones(mapped.file), list_zones(walked.file));
  addrmap_release(&map);
}

INSTANTIATE_TEST_SUITE_P(GeneratedStores, AddressMapOracle,
                         testing::Values(StoreRecipe{1, 0, 0, 0x10000},  // empty store
                                         StoreRecipe{2, 300, 0,
                                                     0x400},  // dense symbols, many duplicates
                                         StoreRecipe{3, 0, 40, 0x10000},   // overlapping zones only
                                         StoreRecipe{4, 200, 60, 0x2000},  // both, crowded
                                         StoreRecipe{5, 500, 30, 0},       // the whole 32-bit range
                                         StoreRecipe{6, 50, 200, 0x800}));

TEST(AddressMap, ExactSymbolsBeatZonesAndTheNewestWins) {
  ScopedSymbolFile f;
  symbols_addsym(f.file, 0x0428, 0, "cursor", "", SYM_LABEL);
  DataZone* screen = symbols_addzone(f.file, 0x0400, 0x07E7, 0, "screen", "", SYM_ZONE);
  DataZone* inner = symbols_addzone(f.file, 0x0500, 0x05FF, 0, "row", "", SYM_ZONE);
  symbols_addsym(f.file, 0xD020, 0, "border", "", SYM_LABEL);
  Symbol* reg = symbols_addsym(f.file, 0xD020, 0, "extcol", "", SYM_REGISTER);
  symbols_addsym(f.file, 0xFFD2, 3, "chrout", "", SYM_SYSCALL);

  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  // 0x0428 keeps its symbol although the newer zone "screen" covers it. 0x0600 is one past the end
  // of "row" and falls back to "screen": 0x0600 - 0x0400 = 0x0200.
  struct Case {
    std::uint32_t address;
    // Null marks an address that must have no name.
    const char* name;
  } cases[] = {{0x0428, "cursor"},    {0x0400, "screen+$0000"}, {0x07E7, "screen+$03e7"},
               {0x0500, "row+$0000"}, {0x05FF, "row+$00ff"},    {0x0600, "screen+$0200"},
               {0xD020, "extcol"},    {0xFFD2, "chrout"},       {0x07E8, nullptr},
               {0x03FF, nullptr}};
  for (const Case& c : cases) {
    char out[32] = "untouched";
    int result = addrmap_symstr(&map, c.address, out);
    EXPECT_EQ(result, c.name != nullptr ? 0 : -1) << std::hex << c.address;
    EXPECT_STREQ(out, c.name != nullptr ? c.name : "untouched");
  }
  EXPECT_EQ(addrmap_symbol(&map, 0xD020), reg);
  EXPECT_EQ(addrmap_symbol(&map, 0x0400), nullptr);  // zones are no exact symbols
  // The flags are set on the store's own records, so they show through the pointers kept from
  // adding the zones.
  EXPECT_NE(screen->type & SYM_REFERENCED, 0u);
  EXPECT_NE(inner->type & SYM_REFERENCED, 0u);

  // The map keeps the answers of its walk: a later record shows after a rebuild.
  symbols_addsym(f.file, 0x0400, 0, "home", "", SYM_LABEL);
  EXPECT_EQ(addrmap_symbol(&map, 0x0400), nullptr);
  addrmap_build(&map, f.file);
  // Stops the test here on null, since the next line reads through the pointer.
  ASSERT_NE(addrmap_symbol(&map, 0x0400), nullptr);
  EXPECT_STREQ(addrmap_symbol(&map, 0x0400)->name, "home");
  addrmap_release(&map);
}

TEST(AddressMap, NullFileNamesNothing) {
  SymbolAddressMap map;
  addrmap_build(&map, nullptr);
  char out[8] = "x";
  EXPECT_EQ(addrmap_symstr(&map, 0, out), -1);
  EXPECT_STREQ(out, "x");
  EXPECT_EQ(addrmap_symbol(&map, 0), nullptr);
}

// A zone ending at 0xFFFFFFFF has no following address in 32 bits: its end plus one is 0. "empty"
// is the newest zone, but its start lies above its end, so 0x1800 must still be named by "all".
TEST(AddressMap, ZonesReachingTheTopOfTheAddressSpace) {
  ScopedSymbolFile f;
  symbols_addzone(f.file, 0, 0xFFFFFFFF, 0, "all", "", SYM_ZONE);
  symbols_addzone(f.file, 0xFFFFFF00, 0xFFFFFFFF, 0, "top", "", SYM_ZONE);
  symbols_addzone(f.file, 0x2000, 0x1000, 0, "empty", "", SYM_ZONE);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  // The buffer starts without contents, so each call is asserted before its text is compared.
  char out[32];
  ASSERT_EQ(addrmap_symstr(&map, 0x12345, out), 0);
  EXPECT_STREQ(out, "all+$12345");  // more than four digits when needed
  ASSERT_EQ(addrmap_symstr(&map, 0xFFFFFFFF, out), 0);
  EXPECT_STREQ(out, "top+$00ff");
  ASSERT_EQ(addrmap_symstr(&map, 0x1800, out), 0);
  EXPECT_STREQ(out, "all+$1800");
}

}  // namespace
