// INI configuration store.
//
// Reads a text file of [section] headers and key=value entries into memory
// and answers lookups by section and key. Names, keys and values are taken
// exactly as written: nothing is trimmed around '=', a tab-indented line is an
// entry whose key begins with the tab, and a key that occurs twice in one
// section keeps its first place with the last value written.
//
// Texts are fixed fields: a name, key or value holds at most 255 characters
// (longer ones are cut to 255), the recorded file name at most 259 (it is
// only shown in messages; the file itself is opened by its full name).
//
// The store owns its sections and each section its entries; links returned by
// the operations stay valid until the next INI_Init or INI_ReadFile that
// fills the same store.
//
// Lookups answer exactly as a walk of the lists from their heads would (the
// first node of the name in file order), through tables the module keeps
// beside each store and section, so reading a file and walking a numbered
// list cost time in proportion to the file. The tables follow the store's
// own operations; a list a caller extends by hand at its tail is indexed
// again at its next lookup. The module keeps the tables in module-level state
// and is not re-entrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

constexpr int INI_TEXTSIZE = 256;
constexpr int INI_FILENAMESIZE = 260;

struct IniItem {
  IniItem* next;
  char key[INI_TEXTSIZE];
  char value[INI_TEXTSIZE];
};

struct IniSection {
  IniSection* next;
  IniItem* items;
  char name[INI_TEXTSIZE];
};

struct IniStore {
  char filename[INI_FILENAMESIZE];
  IniSection* sections;
  std::int32_t entrycount;  // entry lines met by the last read, dropped ones included
};

// Empties the store (releasing its earlier sections and entries) and records
// `filename`.
void INI_Init(IniStore& store, std::string_view filename);

// The section named `name`, or nullptr.
IniSection* INI_FindSection(IniStore& store, std::string_view name);

// The entry with `key` in `section` (nullptr gives nullptr), or nullptr.
IniItem* INI_FindItem(IniStore& store, IniSection* section, std::string_view key);

// The section named `name`: the existing one, or a new one appended at the
// end. nullptr for an empty name.
IniSection* INI_AddSection(IniStore& store, std::string_view name);

// Sets `key` in section `sectionname` to `value`: an existing entry gets the
// new value, otherwise a new entry is appended. nullptr, and nothing changed,
// when the key or section name is empty or no such section exists.
IniItem* INI_AddItem2Section(IniStore& store, std::string_view sectionname, std::string_view key,
                             std::string_view value);

// Reads `filename` into `store`. 0 when read; -1 when the file cannot be
// opened (anything but a regular file counts as such: a directory, a FIFO, a
// device) ("warning: couldn't find .ini file %s\n") or has length 0
// ("warning: .ini file %s is 0 byte long\n") or cannot be read ("warning:
// couldn't read .ini file %s\n"), the store then unchanged.
// Memory that cannot be obtained ends the program.
int INI_ReadFile(const char* filename, IniStore& store);

// Copies the value of `key` in `section` into `dest`, cut to `destsize`-1
// characters; 0 when found, -1 with `dest` emptied when the key is missing.
// A missing section prints "error in ini file %s: couldnt find section %s\n"
// and ends the program; so do the other INI_Get operations.
int INI_GetSValue(IniStore& store, char* dest, std::size_t destsize, std::string_view section,
                  std::string_view key);

template <std::size_t N>
int INI_GetSValue(IniStore& store, char (&dest)[N], std::string_view section,
                  std::string_view key) {
  return INI_GetSValue(store, dest, N, section, key);
}

// The value converted as strtoul with base 0 does (0x hex, leading 0 octal,
// decimal otherwise; stops at the first byte that does not fit); 0 when the
// key is missing or the value empty.
std::uint32_t INI_GetNValue(IniStore& store, std::string_view section, std::string_view key);

// Splits the value at ',' into at most `maxcount` slots, skipping non-graphic
// bytes before each element. Returns the number of slots filled (0 when
// `maxcount` <= 0); -1 with the slots untouched when the key is missing.
// Slots after the last one filled are left as they were.
int INI_GetSArray(IniStore& store, char (*slots)[INI_TEXTSIZE], int maxcount,
                  std::string_view section, std::string_view key);

// As INI_GetSArray, each element converted as strtol with base 0. A missing
// key gives 0.
int INI_GetNArray(IniStore& store, std::int32_t* values, int maxcount, std::string_view section,
                  std::string_view key);

// Fetches the elements of list entry `index` of `section` (the key "n" and
// the index in decimal) into `count` slots, as INI_GetSArray splits them.
// Every slot is emptied first, so elements the entry lacks read as empty
// texts and never as an earlier entry's. 0 when the key exists; -1 when it is
// missing, after printing on standard output
// "warning: ini file %s: couldnt find key %s in section %s\n" (the store's
// file name, the key, the section): lists are numbered without gaps, so the
// caller ends its list there, and a "num" in the billions with no entries
// behind it costs nothing. A missing section ends the program.
int INI_GetListEntry(IniStore& store, std::string_view section, std::uint32_t index,
                     char (*slots)[INI_TEXTSIZE], int count);

// A file read for its values alone, as a reader of numbered lists wants it:
// the sections, keys and values INI_ReadFile would give a store, answered
// from the file's text without a node of fixed fields per entry, so reading
// costs memory in proportion to the file rather than 520 bytes an entry.
// Section names and keys are looked up as a store's are; one of 256
// characters or more, or with a NUL byte, finds nothing.
struct IniValues;

// Reads `filename` as INI_ReadFile does, with the same warnings; nullptr when
// it cannot be read. Release with INI_ReleaseValues (nullptr is accepted).
IniValues* INI_ReadValues(const char* filename);
void INI_ReleaseValues(IniValues* values);

// As the operations of the same names on a store, with the same messages
// (the file name as INI_ReadValues was given it, cut to 259 characters).
std::uint32_t INI_GetNValue(IniValues& values, std::string_view section, std::string_view key);
int INI_GetListEntry(IniValues& values, std::string_view section, std::uint32_t index,
                     char (*slots)[INI_TEXTSIZE], int count);

// As INI_GetListEntry, the elements as views into the file's text instead of
// copies (valid until INI_ReleaseValues); they hold no NUL byte and at most
// 255 characters, as the copies would. Elements the entry lacks are empty.
int INI_GetListElements(IniValues& values, std::string_view section, std::uint32_t index,
                        std::string_view* elements, int count);

// One numbered list a reader walks: its section and the elements it takes of
// each entry (at most INI_LIST_ELEMENTS).
constexpr int INI_LIST_ELEMENTS = 8;
struct IniList {
  std::string_view section;
  int elements;
};

// Given each entry of a walk: the place of its list among those walked and
// its elements, as INI_GetListElements gives them.
using IniListTake = void (*)(void* context, std::size_t list, const std::string_view* elements);

// Reads `filename` as INI_ReadValues does, with the same warnings, and walks
// it as a reader of the lists `lists` would, in one pass over its text, where
// the file holds them in that order and nothing else: blank and ';' lines
// aside, for each list its header, "num=" with a count in decimal (no
// leading zero, at most nine digits) and the entries n0 to n<count-1> in
// order. 1 then, `take` having been given every entry in file order. 0 for a
// file laid out otherwise, with `*general` set to the file as
// INI_ReadValues returns it; `take` may have been given the entries of a
// first part of the file, which the caller discards. -1 when the file cannot
// be read.
int INI_WalkLists(const char* filename, std::span<const IniList> lists, IniListTake take,
                  void* context, IniValues** general);
