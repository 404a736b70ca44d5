/*
 * Builds symbol files through the store's functions and checks how their records are linked,
 * found, turned into text and freed. A file carries two doubly linked lists, symbols and zones,
 * and its symbols and zones pointers stand on the newest record, so older ones are reached through
 * prev. Lookups take an address and a tag, prefer the newest match, and feed the two text
 * conversions, which try symbols before zones. Tests that call symbols_makefile themselves also
 * release those files by hand, while the ones with a ScopedSymbolFile make no release call.
 */
#include "symbol_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store_listing_test.h"

namespace {

// A null parent makes a root, which starts with the name "default" and two empty lists. A file
// made from another is linked behind it, so the chain here becomes root, second, third.
TEST(SymbolStore, FilesChainBehindTheRoot) {
  SymbolFile* root = symbols_makefile(nullptr);
  EXPECT_STREQ(root->name, "default");
  EXPECT_EQ(root->prev, nullptr);
  EXPECT_EQ(root->next, nullptr);
  EXPECT_EQ(root->symbols, nullptr);
  EXPECT_EQ(root->zones, nullptr);

  // A file behind the root starts without a name; it has one only after symbols_filesetname.
  SymbolFile* second = symbols_makefile(root);
  EXPECT_EQ(second->name, nullptr);
  EXPECT_EQ(second->prev, root);
  EXPECT_EQ(root->next, second);
  SymbolFile* third = symbols_makefile(second);
  symbols_filesetname(third, "kernal");
  EXPECT_STREQ(third->name, "kernal");

  // Releasing a file in the middle keeps the chain whole.
  symbols_addsym(second, 1, 0, "a", "b", SYM_LABEL);
  symbols_addzone(second, 1, 2, 0, "z", "c", SYM_ZONE);
  // second stands between root and third, so its release must join root->next to third and
  // third->prev to root. If either kept its old value, it would point at freed memory.
  symbols_releasefile(second);
  EXPECT_EQ(root->next, third);
  EXPECT_EQ(third->prev, root);
  symbols_releasefile(third);
  EXPECT_EQ(root->next, nullptr);
  symbols_releasefile(root);
  // Null is accepted as a file to release, so callers need no check of their own.
  symbols_releasefile(nullptr);
}

// New records go behind the existing ones, and the file's pointer moves to the newest. The made
// and the added kinds share one list, in the order of the calls.
TEST(SymbolStore, RecordsLinkInInsertionOrderWithTheTailInTheFile) {
  ScopedSymbolFile f;
  Symbol* blank = symbols_makesym(f.file);
  EXPECT_EQ(blank->name, nullptr);
  EXPECT_EQ(blank->comment, nullptr);
  // The three fields combined with OR give 0 only if each of them is 0, so one check covers all
  // three.
  EXPECT_EQ(blank->address | blank->tag | blank->type, 0u);
  EXPECT_EQ(blank->prev, nullptr);
  EXPECT_EQ(blank->next, nullptr);

  Symbol* second = symbols_addsym(f.file, 0x0801, 7, "start", "entry", SYM_LABEL);
  EXPECT_EQ(f.file->symbols, second);
  EXPECT_EQ(second->prev, blank);
  EXPECT_EQ(blank->next, second);
  EXPECT_EQ(second->next, nullptr);

  // The setters copy: the caller's text stays the caller's.
  char name[] = "first";
  symbols_symsetname(blank, name);
  // An empty comment is kept as an empty text, which differs from the null that a blank record
  // starts with.
  symbols_symsetcomment(blank, "");
  symbols_symsetname(blank, name);  // replacing releases the earlier copy
  // Had the record kept the caller's pointer, its name would now read "Xirst".
  name[0] = 'X';
  EXPECT_STREQ(blank->name, "first");
  EXPECT_STREQ(blank->comment, "");

  DataZone* zone = symbols_addzone(f.file, 0x0400, 0x07e7, 3, "screen", "memory", SYM_ZONE);
  EXPECT_EQ(zone->start, 0x0400u);
  EXPECT_EQ(zone->end, 0x07e7u);
  EXPECT_EQ(zone->tag, 3u);
  DataZone* blank_zone = symbols_makezone(f.file);
  EXPECT_EQ(f.file->zones, blank_zone);
  EXPECT_EQ(blank_zone->prev, zone);
  EXPECT_EQ(zone->next, blank_zone);
  symbols_zonesetname(blank_zone, "named");
  symbols_zonesetcomment(blank_zone, "commented");

  // The listing runs from the oldest record to the newest, as address, tag, name|comment and type.
  // The blank record leads because it was made first, although its texts were set last, and its
  // type stays 0x0 since the setters change only the texts.
  EXPECT_EQ(list_symbols(f.file),
            (std::vector<std::string>{"0x00000000 0 first| 0x0", "0x00000801 7 start|entry 0x2"}));
  EXPECT_EQ(list_zones(f.file),
            (std::vector<std::string>{"0x00000400-0x000007e7 3 screen|memory 0x4",
                                      "0x00000000-0x00000000 0 named|commented 0x0"}));
}

// A wanted tag of 0 matches records with any tag, while another value must be equal to the
// record's. A record's own tag of 0 is no wildcard: asking for 0xd020 with tag 5 finds nothing.
// The type plays no part, so the register made after the label at 0xd020 wins.
TEST(SymbolStore, LookupSymbolTakesTheNewestMatch) {
  ScopedSymbolFile f;
  Symbol* label = symbols_addsym(f.file, 0xd020, 0, "label", "", SYM_LABEL);
  Symbol* reg = symbols_addsym(f.file, 0xd020, 0, "border", "", SYM_REGISTER);
  Symbol* tagged = symbols_addsym(f.file, 0x1000, 5, "tagged", "", 0);
  // Being newer, this record answers for tag 0 at 0x1000. A search for tag 5 has to pass over it
  // to reach the older one.
  Symbol* untagged = symbols_addsym(f.file, 0x1000, 0, "untagged", "", 0);
  Symbol* call = symbols_addsym(f.file, 0xe544, 16, "clear", "", SYM_SYSCALL);
  (void)label;
  struct Case {
    std::uint32_t address, tag;
    Symbol* want;
  };
  for (const Case& c : std::vector<Case>{{0xd020, 0, reg},
                                         {0x1000, 0, untagged},
                                         {0x1000, 5, tagged},
                                         {0x1000, 6, nullptr},
                                         {0xd020, 5, nullptr},
                                         {0xe544, 0, call},
                                         {0xe544, 16, call},
                                         {0xe545, 0, nullptr}}) {
    SCOPED_TRACE(c.address);
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(symbol_lookupsymbol(f.file, c.address, c.tag), c.want);
  }
  char out[32];
  // The conversion picks the same record as the lookup, the newer "border" and not "label".
  ASSERT_EQ(symbol_addr2symstr(f.file, 0xd020, 0, out), 0);
  EXPECT_STREQ(out, "border");
}

// The number of a system call is the record's tag. The address is ignored, other flags may be set
// beside SYM_SYSCALL, and the newest match is returned.
TEST(SymbolStore, LookupSyscallMatchesNumberAndFlagOnly) {
  ScopedSymbolFile f;
  // This record and register_tag3 carry 3 both as address and as tag but lack the syscall flag.
  // They surround the real calls in the list, so a search that ignored the flag would return
  // register_tag3, the newest.
  symbols_addsym(f.file, 0x0003, 3, "label_tag3", "", SYM_LABEL);
  Symbol* older = symbols_addsym(f.file, 0x1234, 3, "old_call", "", SYM_SYSCALL);
  Symbol* newer = symbols_addsym(f.file, 0x9999, 3, "new_call", "", SYM_SYSCALL | SYM_REFERENCED);
  symbols_addsym(f.file, 0x0003, 3, "register_tag3", "", SYM_REGISTER);
  EXPECT_EQ(symbol_lookupsyscall(f.file, 3), newer);
  EXPECT_EQ(symbol_lookupsyscall(f.file, 4), nullptr);
  // Without its flag the newer record no longer counts, and the search goes on to the older one
  // with the same number.
  newer->type = 0;
  EXPECT_EQ(symbol_lookupsyscall(f.file, 3), older);
}

// A zone holds an address when start <= address <= end. Where zones overlap, the one added last is
// returned, whichever is the larger or starts first.
TEST(SymbolStore, ZonesIncludeBothBoundsAndTheNewestWins) {
  ScopedSymbolFile f;
  DataZone* screen = symbols_addzone(f.file, 0x0400, 0x07e7, 0, "screen", "", SYM_ZONE);
  // The start lies above the end, so no address can satisfy both bounds. The cases 0x1000, 0x1800
  // and 0x2000 check the two bounds and the space between them.
  symbols_addzone(f.file, 0x2000, 0x1000, 0, "inverted", "", SYM_ZONE);
  // Overlaps screen from 0x0700 to 0x07e7. There the newer wide wins, below it only screen
  // matches, and from 0x07e8 to 0x0900 only wide does.
  DataZone* wide = symbols_addzone(f.file, 0x0700, 0x0900, 0, "wide", "", SYM_ZONE);
  struct Case {
    std::uint32_t address;
    DataZone* want;
  };
  for (const Case& c : std::vector<Case>{{0x03ff, nullptr},
                                         {0x0400, screen},
                                         {0x06ff, screen},
                                         {0x0700, wide},
                                         {0x07e7, wide},
                                         {0x07e8, wide},
                                         {0x0901, nullptr},
                                         {0x1000, nullptr},
                                         {0x1800, nullptr},
                                         {0x2000, nullptr}}) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(symbol_lookupzone(f.file, c.address, 0), c.want);
  }

  ScopedSymbolFile g;
  DataZone* first = symbols_addzone(g.file, 0x0400, 0x07e7, 0, "screen", "", SYM_ZONE);
  // Covers the whole 32-bit space, so the tag alone decides whether it matches. The end 0xffffffff
  // is itself included, which a test written as address < end + 1 would miss, because the sum
  // wraps to 0.
  DataZone* tagged = symbols_addzone(g.file, 0x0000, 0xffffffff, 9, "tagged", "", SYM_ZONE);
  struct TagCase {
    std::uint32_t address, tag;
    DataZone* want;
  };
  // Tag 1 fits neither zone, since the tag 0 of first does not stand for any tag. Tag 0 fits both
  // and takes the newer. The last case repeats an earlier question after other lookups and must
  // get the same answer.
  for (const TagCase& c : std::vector<TagCase>{{0x0400, 1, nullptr},
                                               {0x0400, 0, tagged},
                                               {0x0400, 9, tagged},
                                               {0xffffffff, 9, tagged},
                                               {0x0400, 0, tagged}}) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(symbol_lookupzone(g.file, c.address, c.tag), c.want);
  }
  // The fields are changed directly in the record, with no call that tells the store. A lookup
  // therefore has to read the current values; an answer remembered from the cases above would fail
  // the next checks.
  tagged->tag = 1;
  EXPECT_EQ(symbol_lookupzone(g.file, 0x0400, 2), nullptr);
  EXPECT_EQ(symbol_lookupzone(g.file, 0x0800, 0), tagged);
  // With the start moved to 0x0500 the tagged zone no longer holds 0x0400, which leaves the older
  // zone.
  tagged->start = 0x0500;
  EXPECT_EQ(symbol_lookupzone(g.file, 0x0400, 0), first);
}

// An exact symbol gives its name alone. Otherwise the zone's name is followed by +$ and the
// distance from its start, in lower-case hex of at least four digits: 0x0429 - 0x0400 = 0x29
// becomes "screen+$0029". The tag limits symbols and zones alike, so 0x0428 with tag 2 passes over
// row1 and screen and ends in low.
TEST(SymbolStore, Addr2SymstrNamesSymbolsAndZoneOffsets) {
  ScopedSymbolFile f;
  symbols_addzone(f.file, 0x0, 0xffff, 2, "low", "", SYM_ZONE);
  Symbol* exact = symbols_addsym(f.file, 0x0428, 0, "row1", "first row", SYM_LABEL);
  // The type is given as the plain number 4, which equals SYM_ZONE, as the type check at the end
  // of this test relies on.
  DataZone* screen = symbols_addzone(f.file, 0x0400, 0x07e7, 0, "screen", "screen memory", 4);
  symbols_addzone(f.file, 0x10000, 0x20000, 0, "big", "", SYM_ZONE);
  struct Case {
    std::uint32_t address, tag;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{0x0428, 0, "row1"},
                                         {0x0429, 0, "screen+$0029"},
                                         {0x0400, 0, "screen+$0000"},
                                         {0x07e7, 0, "screen+$03e7"},
                                         {0x10abc, 0, "big+$0abc"},
                                         {0x1abcd, 0, "big+$abcd"},
                                         {0x0010, 0, "low+$0010"},
                                         {0x0428, 2, "low+$0428"},
                                         {0x0012, 2, "low+$0012"}}) {
    SCOPED_TRACE(c.name);
    char out[32] = "untouched";
    EXPECT_EQ(symbol_addr2symstr(f.file, c.address, c.tag, out), 0);
    EXPECT_STREQ(out, c.name);
  }
  // Newer than big and covering everything, this zone takes over at 0x12345. Five digits in the
  // result show that four is the least width and not a cut.
  symbols_addzone(f.file, 0, 0xffffffff, 0, "all", "", SYM_ZONE);
  char out[32];
  ASSERT_EQ(symbol_addr2symstr(f.file, 0x12345, 0, out), 0);
  EXPECT_STREQ(out, "all+$12345");
  // Converting an address to a name adds SYM_REFERENCED to the record used and keeps its other
  // flags.
  EXPECT_EQ(exact->type, SYM_LABEL | SYM_REFERENCED);
  EXPECT_EQ(screen->type, SYM_ZONE | SYM_REFERENCED);
}

// A failed conversion returns -1, but the two treat the buffer differently: the name conversion
// leaves it as it was, and the comment conversion writes an empty text. A caller can thus put a
// default into the name buffer beforehand, but not into the comment buffer.
TEST(SymbolStore, MissesLeaveTheNameAndEmptyTheComment) {
  ScopedSymbolFile f;
  char name[16] = "previous";
  char comment[16] = "previous";
  EXPECT_EQ(symbol_lookupsymbol(f.file, 0, 0), nullptr);
  EXPECT_EQ(symbol_lookupsyscall(f.file, 0), nullptr);
  EXPECT_EQ(symbol_lookupzone(f.file, 0, 0), nullptr);
  EXPECT_EQ(symbol_addr2symstr(f.file, 0, 0, name), -1);
  EXPECT_EQ(symbol_addr2comment(f.file, 0, 0, comment), -1);
  EXPECT_STREQ(name, "previous");
  EXPECT_STREQ(comment, "");

  Symbol* sym = symbols_addsym(f.file, 0x0428, 0, "row1", "first row", SYM_LABEL);
  DataZone* zone = symbols_addzone(f.file, 0x0400, 0x07e7, 0, "screen", "screen memory", 4);
  EXPECT_EQ(symbol_addr2comment(f.file, 0x0428, 0, comment), 0);
  EXPECT_STREQ(comment, "first row");
  // No symbol stands at 0x0500, so the zone's comment is taken. Unlike a name, it gets no offset
  // added.
  EXPECT_EQ(symbol_addr2comment(f.file, 0x0500, 0, comment), 0);
  EXPECT_STREQ(comment, "screen memory");
  EXPECT_EQ(symbol_lookupsymbol(f.file, 0x0428, 0), sym);
  EXPECT_EQ(symbol_lookupzone(f.file, 0x0500, 0), zone);
  EXPECT_EQ(sym->type, SYM_LABEL);  // neither the comment nor a lookup marks
  EXPECT_EQ(zone->type, SYM_ZONE);
  // 0x0800 lies past the zone's last address, 0x07e7, so this misses although the file now has
  // records.
  EXPECT_EQ(symbol_addr2symstr(f.file, 0x0800, 0, name), -1);
  EXPECT_STREQ(name, "previous");
}

// The size counts the terminating zero, so at most size - 1 characters are kept, and a cut text
// still counts as success. "basic_start" has 11 characters and fits whole into 12 bytes; with 5
// bytes "basi" remains.
TEST(SymbolStore, ConversionsCutToTheBuffer) {
  ScopedSymbolFile f;
  symbols_addsym(f.file, 1, 0, "basic_start", "BASIC start line", SYM_LABEL);
  symbols_addzone(f.file, 0x0400, 0x07e7, 0, "screen", "screen memory", SYM_ZONE);
  struct Case {
    std::uint32_t address;
    std::size_t size;
    const char* name;
    const char* comment;
  };
  for (const Case& c : std::vector<Case>{{1, 5, "basi", "BASI"},
                                         {1, 1, "", ""},
                                         {1, 12, "basic_start", "BASIC start"},
                                         {0x0428, 10, "screen+$0", "screen me"},
                                         {0x0428, 13, "screen+$0028", "screen memor"}}) {
    SCOPED_TRACE(c.size);
    char out[40];
    // The fill makes a write past the limit visible: the byte at index c.size must still be '#'
    // afterwards.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(symbol_addr2symstr(f.file, c.address, 0, out, c.size), 0);
    EXPECT_STREQ(out, c.name);
    EXPECT_EQ(out[c.size], '#');
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(symbol_addr2comment(f.file, c.address, 0, out, c.size), 0);
    EXPECT_STREQ(out, c.comment);
    EXPECT_EQ(out[c.size], '#');
  }
  // With size 0 there is no room even for the terminator, so nothing may be written. The result
  // still tells a hit from a miss, and the miss must not store its usual empty comment.
  char none = '#';
  EXPECT_EQ(symbol_addr2symstr(f.file, 1, 0, &none, 0), 0);
  EXPECT_EQ(symbol_addr2comment(f.file, 0x0428, 0, &none, 0), 0);
  EXPECT_EQ(symbol_addr2comment(f.file, 0x9999, 0, &none, 0), -1);
  EXPECT_EQ(none, '#');
}

TEST(SymbolStore, BlankRecordsConvertAsEmptyTexts) {
  ScopedSymbolFile f;
  // Only the address is set, so name and comment are still null and must convert to empty texts.
  symbols_makesym(f.file)->address = 5;
  // The start stays 0, so the zone covers 0 to 0x10. It also holds address 5, where the symbol
  // comes first.
  symbols_makezone(f.file)->end = 0x10;
  char out[16] = "x";
  EXPECT_EQ(symbol_addr2symstr(f.file, 5, 0, out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(symbol_addr2comment(f.file, 5, 0, out), 0);
  EXPECT_STREQ(out, "");
  // Address 6 has no symbol. The zone's missing name adds nothing, and only the offset part is
  // left.
  EXPECT_EQ(symbol_addr2symstr(f.file, 6, 0, out), 0);
  EXPECT_STREQ(out, "+$0006");
}

// Records and texts of a file share its blocks, across every block size and
// a text longer than any block; setters and records made elsewhere keep
// their own memory, and releasing the file frees each kind as its own
// (AddressSanitizer sees a wrong free or a leak).
TEST(SymbolStore, RecordsAndTextsOfEverySizeAreKeptAndReleased) {
  SymbolFile* file = symbols_makefile(nullptr);
  SymbolFile* other = symbols_makefile(file);
  // 3 << 20 is 3,145,728 characters.
  const std::string huge(3u << 20, 'h');
  for (int i = 0; i < 60000; ++i) {
    const std::string name = "label_" + std::to_string(i);
    symbols_addsym(file, static_cast<std::uint32_t>(i), 0, name.c_str(), i == 7 ? huge.c_str() : "",
                   SYM_LABEL);
    // Zones are added at every thousandth step and records of the other file at every
    // five-thousandth, so the allocations of both kinds and both files interleave. Releasing one
    // file must not take memory that the other uses.
    if (i % 1000 == 0) symbols_addzone(file, i, i + 9, 0, name.c_str(), "z", SYM_ZONE);
    if (i % 5000 == 0) symbols_addsym(other, i, 0, "o", "", SYM_LABEL);
  }
  Symbol* seventh = symbol_lookupsymbol(file, 7, 0);
  ASSERT_NE(seventh, nullptr);
  EXPECT_EQ(std::strlen(seventh->comment), huge.size());
  symbols_symsetname(seventh, "renamed");  // replaces a text from a block
  symbols_symsetname(seventh, "again");    // and then a heap copy
  symbols_zonesetcomment(file->zones, "zone comment");
  Symbol* blank = symbols_makesym(file);
  symbols_symsetname(blank, "blank");
  // Linking by hand needs this order: the old tail must learn of the new record before
  // file->symbols moves on, or it could no longer be reached through that pointer. The file then
  // owns the record, so the test does not delete it.
  auto* made = new Symbol{};  // a record a caller made and linked in
  made->prev = file->symbols;
  file->symbols->next = made;
  file->symbols = made;
  made->address = 0x1234567;
  char out[32];
  EXPECT_EQ(symbol_addr2symstr(file, 7, 0, out), 0);
  EXPECT_STREQ(out, "again");
  EXPECT_EQ(symbol_addr2symstr(file, 59999, 0, out), 0);
  EXPECT_STREQ(out, "label_59999");
  EXPECT_EQ(symbol_addr2symstr(file, 0x1234567, 0, out), 0);
  EXPECT_STREQ(out, "");
  symbols_releasefile(file);
  // The other file's records stay whole.
  EXPECT_EQ(symbol_addr2symstr(other, 55000, 0, out), 0);
  EXPECT_STREQ(out, "o");
  symbols_releasefile(other);
}

// Appending copies the records and their texts, oldest first, behind those already in the target.
// The copies count as newer, so b takes over address 1 from a.
TEST(SymbolStore, AppendedCopiesKeepTheirOrderBehindTheNewest) {
  SymbolFile* to = symbols_makefile(nullptr);
  SymbolFile* from = symbols_makefile(nullptr);
  Symbol* a = symbols_addsym(to, 1, 0, "a", "", SYM_LABEL);
  symbols_addsym(from, 1, 0, "b", "first", SYM_LABEL);
  symbols_addsym(from, 2, 7, "c", "", SYM_REGISTER);
  symbols_addzone(from, 0, 9, 0, "z", "zone", SYM_ZONE);
  symbols_appendfile(to, from);
  // The copied file can go; the copies stay.
  symbols_releasefile(from);
  const Symbol* c = to->symbols;
  ASSERT_NE(c, nullptr);
  const Symbol* b = c->prev;
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(c->name, "c");
  EXPECT_EQ(c->address, 2u);
  EXPECT_EQ(c->tag, 7u);
  EXPECT_EQ(c->type, SYM_REGISTER);
  EXPECT_STREQ(b->name, "b");
  EXPECT_STREQ(b->comment, "first");
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(symbol_lookupsymbol(to, 1, 0), b);
  ASSERT_NE(to->zones, nullptr);
  EXPECT_STREQ(to->zones->name, "z");
  EXPECT_EQ(to->zones->end, 9u);
  // The target had no zones, so the copied one is the first of its list.
  EXPECT_EQ(to->zones->prev, nullptr);
  SymbolFile* empty = symbols_makefile(nullptr);
  symbols_appendfile(to, empty);  // an empty file changes nothing
  EXPECT_EQ(to->symbols, c);
  symbols_releasefile(empty);
  symbols_releasefile(to);
}

}  // namespace

// symbols_dropnewer takes the last symbol and the last zone to keep and removes what was added
// after them. Null keeps none of that kind.
TEST(SymbolStore, DroppedRecordsLeaveTheTailsAsTheyWere) {
  SymbolFile* file = symbols_makefile(nullptr);
  Symbol* a = symbols_addsym(file, 1, 0, "a", "", SYM_LABEL);
  // Enough records for blocks of every size, and ones from the heap.
  for (std::uint32_t i = 0; i < 60000; ++i)
    symbols_addsym(file, i + 2, 0, "s" + std::to_string(i), "dropped", SYM_LABEL);
  // Adds a record whose name comes from a setter, so the drop also meets a text that was not given
  // to symbols_addsym.
  symbols_symsetname(symbols_makesym(file), "made");
  symbols_addzone(file, 0, 9, 0, "z", "zone", SYM_ZONE);
  // Keeps a alone: the later symbols go, and so does the only zone, because its argument is null.
  symbols_dropnewer(file, a, nullptr);
  EXPECT_EQ(file->symbols, a);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(file->zones, nullptr);
  char out[32];
  EXPECT_EQ(symbol_addr2symstr(file, 59001, 0, out), -1);
  // The file takes records again behind its tails.
  DataZone* y = symbols_addzone(file, 0, 3, 0, "y", "", SYM_ZONE);
  symbols_addsym(file, 70000, 0, "last", "", SYM_LABEL);
  EXPECT_EQ(symbol_addr2symstr(file, 70000, 0, out), 0);
  EXPECT_STREQ(out, "last");
  // last is linked directly behind a, so none of the dropped records is left between them.
  EXPECT_EQ(file->symbols->prev, a);
  // Address 2 belonged to the dropped symbol s0. Now only the new zone holds it, which gives the
  // offset form.
  EXPECT_EQ(symbol_addr2symstr(file, 2, 0, out), 0);
  EXPECT_STREQ(out, "y+$0002");
  // Nothing newer: nothing goes.
  symbols_dropnewer(file, file->symbols, y);
  EXPECT_EQ(file->zones, y);
  EXPECT_EQ(symbol_addr2symstr(file, 1, 0, out), 0);
  EXPECT_STREQ(out, "a");
  symbols_dropnewer(file, nullptr, nullptr);
  EXPECT_EQ(file->symbols, nullptr);
  EXPECT_EQ(file->zones, nullptr);
  symbols_releasefile(file);
}
