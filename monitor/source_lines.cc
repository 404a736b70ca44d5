/*
 * Turns three kinds of debug data into one table of spans, each an address range with its file and
 * line, and answers lookups in both directions. srclines_parse picks the form from the text, runs
 * the matching parser, sorts the spans and then builds `best`, which holds the index of the
 * winning span for each address. The parsers add spans through add_span, whose checks let the
 * later code index files and addresses without testing again. Source texts are not part of the
 * parse: text_of reads a file when its text is first asked for and keeps the result, so those
 * calls need a SourceLines they can change.
 */
#include "source_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "../platform/charclass.h"
#include "../platform/files.h"

namespace {
// Spans store 16-bit addresses, so ranges are checked against this before they are narrowed.
constexpr std::uint32_t kTop = 0xFFFF;
constexpr std::uint32_t kLongestCut = 256;  // how far a cut ACME row may reach
constexpr int kAcmeShownBytes = 8;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Gives a view into the same characters, valid as long as the text it came from.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Calls `line` for each line of `text` (LF, CR LF or CR end one).
template <typename Line>
void each_line(std::string_view text, Line line) {
  // Empty lines are passed on, but a line end at the very end starts no further line:
  // "a\r\n\r\nb\n" gives "a", "" and "b".
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      line(text);
      return;
    }
    line(text.substr(0, end));
    const std::size_t skip =
        text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
    text.remove_prefix(skip);
  }
}

// A number: decimal, or hexadecimal after "$" or "0x". False for anything
// else or a value above `largest`.
bool read_number(std::string_view text, std::uint32_t largest, std::uint32_t* out) {
  // *out is written on success only. Letters are digits after a prefix only: "$1F" is 31, "1F" is
  // refused.
  text = trimmed(text);
  int base = 10;
  if (text.starts_with('$')) {
    text.remove_prefix(1);
    base = 16;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = hex_digit_value(c);
    if (digit < 0 || digit >= base) return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Tested after each digit, so the value stays small enough that the next multiplication cannot
    // overflow 64 bits, however long the text.
    if (value > largest) return false;
  }
  *out = static_cast<std::uint32_t>(value);
  return true;
}

// The comma-separated fields of `text`, at most `count` (the last one keeps
// any further commas).
std::vector<std::string_view> fields(std::string_view text, std::size_t count) {
  // With a count of 2, "3,dir/a,b.asm" gives "3" and "dir/a,b.asm", so a file name may hold
  // commas. Empty text gives one empty field, never an empty vector.
  std::vector<std::string_view> out;
  while (out.size() + 1 < count) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) break;
    out.push_back(text.substr(0, comma));
    text.remove_prefix(comma + 1);
  }
  out.push_back(text);
  return out;
}

// One pass from left to right, and what was replaced is not read again: "&amp;lt;" becomes "&lt;",
// not "<". An '&' that begins none of these entities is copied as it is.
std::string unescaped(std::string_view text) {
  static const struct {
    std::string_view entity;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  while (!text.empty()) {
    bool replaced = false;
    if (text.front() == '&') {
      for (const auto& e : kEntities) {
        if (text.starts_with(e.entity)) {
          out += e.c;
          text.remove_prefix(e.entity.size());
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) {
      out += text.front();
      text.remove_prefix(1);
    }
  }
  return out;
}

bool add_span(SourceLines* out, std::uint32_t first, std::uint32_t last, std::int32_t file,
              std::uint32_t line, std::uint8_t rank = 0) {
  // What gets through has first <= last <= $FFFF, a line from 1 up and a file that exists. The
  // table in srclines_parse and the users of span->file rely on that. Files must therefore be
  // added before their spans.
  if (first > last || last > kTop || line == 0 || line > 0x7FFFFFFF || file < 0 ||
      static_cast<std::size_t>(file) >= out->files.size()) {
    ++out->skipped;
    return false;
  }
  out->spans.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last), file,
                        static_cast<std::int32_t>(line), rank});
  return true;
}

// The XML debug file. The section a text line belongs to is the one whose
// tag opened last; any closing tag ("</Sources>", or "<Sources/>" as some
// writers close one) ends it.
enum class Section { none, sources, block, breakpoints, other };

// Gathers the lines of the three sections first and decodes them afterwards, Sources before Block
// rows, so the rows find their files wherever Sources stands in the text. The gathered views point
// into `text`.
void parse_debugfile(std::string_view text, SourceLines* out) {
  std::unordered_map<std::uint32_t, std::int32_t> index;  // INDEX of Sources -> files
  std::vector<std::pair<std::uint32_t, std::string_view>> rows;
  std::vector<std::string_view> sources;
  std::vector<std::string_view> breaks;
  Section section = Section::none;
  // Takes the text between two tags and files its lines under the section open at that moment;
  // text outside the three known sections is dropped.
  auto content = [&](std::string_view part) {
    each_line(part, [&](std::string_view line) {
      line = trimmed(line);
      if (line.empty()) return;
      if (section == Section::sources) sources.push_back(line);
      if (section == Section::block) rows.emplace_back(0, line);
      if (section == Section::breakpoints) breaks.push_back(line);
    });
  };
  while (!text.empty()) {
    const std::size_t open = text.find('<');
    content(text.substr(0, open));
    if (open == std::string_view::npos) break;
    text.remove_prefix(open + 1);
    const std::size_t close = text.find('>');
    const std::string_view tag = text.substr(0, close);
    // A tag that is never closed takes the rest of the text, which ends the loop.
    text.remove_prefix(close == std::string_view::npos ? text.size() : close + 1);
    if (tag.starts_with('/') || tag.ends_with('/')) {
      section = Section::none;
      continue;
    }
    const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n"));
    // Segment and C64debugger tags leave the section as it is; an unknown tag opens one whose text
    // is ignored.
    if (name == "Sources")
      section = Section::sources;
    else if (name == "Block")
      section = Section::block;
    else if (name == "Breakpoints")
      section = Section::breakpoints;
    else if (name != "Segment" && name != "C64debugger")
      section = Section::other;
  }
  for (const std::string_view line : sources) {
    const std::vector<std::string_view> f = fields(line, 2);
    std::uint32_t number = 0;
    // The first entry for a number keeps it; a second is counted as skipped, so rows already tied
    // to that number cannot change their file.
    if (f.size() != 2 || !read_number(f[0], 0x7FFFFFFF, &number) || index.contains(number)) {
      ++out->skipped;
      continue;
    }
    // Numbers in the data may have gaps, so they are mapped to positions in files, and spans store
    // the position.
    index[number] = static_cast<std::int32_t>(out->files.size());
    out->files.push_back(unescaped(trimmed(f[1])));
  }
  for (const std::string_view line : breaks) {
    // The address is the second field; the first and third are not looked at.
    const std::vector<std::string_view> f = fields(line, 3);
    std::uint32_t address = 0;
    if (f.size() >= 2 && read_number(f[1], kTop, &address))
      out->breaks.push_back(static_cast<std::uint16_t>(address));
    else
      ++out->skipped;
  }
  for (const auto& row : rows) {
    // The first four fields are used: first address, last address, file number, line. Fewer than
    // four make the row bad.
    const std::vector<std::string_view> f = fields(row.second, 7);
    std::uint32_t v[4] = {};
    bool good = f.size() >= 4;
    for (std::size_t i = 0; good && i < 4; ++i)
      good = read_number(f[i], i < 2 ? kTop : 0x7FFFFFFF, &v[i]);
    // A bad number and an unknown file number both end up as index.end(), so one test counts
    // either as skipped.
    const auto found = good ? index.find(v[2]) : index.end();
    if (found == index.end()) {
      ++out->skipped;
      continue;
    }
    add_span(out, v[0], v[1], found->second, v[3]);
  }
}

// An ACME report. A row's bytes field is at most 8 bytes in hexadecimal,
// or those and "..." when the line gave more.
void parse_acme(std::string_view text, SourceLines* out) {
  constexpr std::string_view kSource = "; ******** Source: ";
  std::int32_t file = -1;
  std::vector<std::size_t> cut;  // spans whose extent the next address gives
  each_line(text, [&](std::string_view line) {
    if (line.starts_with(kSource)) {
      const std::string name(trimmed(line.substr(kSource.size())));
      // A report can name a file again, for instance after an included one ends; it then gets its
      // old position back and not a second entry.
      const auto at = std::find(out->files.begin(), out->files.end(), name);
      file = static_cast<std::int32_t>(at - out->files.begin());
      if (at == out->files.end()) out->files.push_back(name);
      return;
    }
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    std::uint32_t number = 0;
    if (i == digits || !read_number(line.substr(digits, i - digits), 0x7FFFFFFF, &number)) return;
    // "  ADDR " then the bytes.
    if (line.size() < i + 7 || line.substr(i, 2) != "  ") return;
    std::uint32_t address = 0;
    const std::string_view field = line.substr(i + 2, 4);
    if (line[i + 6] != ' ' ||
        std::any_of(field.begin(), field.end(), [](char c) { return hex_digit_value(c) < 0; }))
      return;
    // The result needs no test: the field was just found to be four hex digits, which cannot
    // exceed $FFFF.
    read_number("$" + std::string(field), kTop, &address);
    std::size_t b = i + 7;
    int bytes = 0;
    while (bytes < kAcmeShownBytes && b + 1 < line.size() && hex_digit_value(line[b]) >= 0 &&
           hex_digit_value(line[b + 1]) >= 0) {
      b += 2;
      ++bytes;
    }
    // An address without bytes holds no code, so it gets no span.
    if (bytes == 0) return;
    const bool more = line.substr(b).starts_with("...");
    if (file < 0) {
      ++out->skipped;
      return;
    }
    // The end is clipped at $FFFF, so bytes shown for the top of memory do not cost the row.
    if (add_span(out, address, std::min<std::uint32_t>(address + bytes - 1, kTop), file, number) &&
        more)
      cut.push_back(out->spans.size() - 1);
  });
  // A cut row shows 8 bytes of more, so its true end is taken from the next higher start address.
  // This waits until all rows are read, as they need not come in address order.
  if (cut.empty()) return;
  std::vector<std::uint32_t> starts;
  for (const SourceSpan& s : out->spans) starts.push_back(s.first);
  std::sort(starts.begin(), starts.end());
  for (const std::size_t c : cut) {
    SourceSpan& s = out->spans[c];
    // upper_bound skips rows that start at the same address, which would otherwise leave the cut
    // row no room.
    const auto next = std::upper_bound(starts.begin(), starts.end(), std::uint32_t{s.first});
    const std::uint32_t end = next == starts.end() ? std::uint32_t{s.first} + kLongestCut : *next;
    // A cut row at $1000 with the next start at $1020 ends at $101F; with the next at $2000, or
    // none, it ends at $10FF.
    const std::uint32_t last = std::min({end - 1, std::uint32_t{s.first} + kLongestCut - 1, kTop});
    // The row only grows: if another starts at $1004, the 8 bytes shown still count and it stays
    // $1000-$1007.
    if (last > s.last) s.last = static_cast<std::uint16_t>(last);
  }
}

// An ld65 debug file: "KIND\tkey=value,key=value,..." records.
struct Ld65Record {
  // Kind, keys and values are views into the debug text, which must outlive the record.
  std::string_view kind;
  std::vector<std::pair<std::string_view, std::string_view>> values;
  std::string_view get(std::string_view key) const {
    for (const auto& [k, v] : values)
      if (k == key) return v;
    // A missing key reads as empty, which read_number refuses, so required numbers need no
    // separate test for presence.
    return {};
  }
};

Ld65Record ld65_record(std::string_view line) {
  Ld65Record r;
  const std::size_t tab = line.find_first_of("\t ");
  r.kind = line.substr(0, tab);
  std::string_view rest = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
  while (!rest.empty()) {
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos) break;
    const std::string_view key = trimmed(rest.substr(0, eq));
    rest.remove_prefix(eq + 1);
    std::size_t end = 0;
    // Commas inside quotes belong to the value. A backslash takes the next character with it, so
    // \" does not end the string; that step can pass the end of the text, hence the min after the
    // loop.
    if (rest.starts_with('"')) {
      end = 1;
      while (end < rest.size() && rest[end] != '"') end += rest[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, rest.size());
    }
    end = std::min(rest.find(',', end), rest.size());
    // The value keeps its quotes and backslashes; ld65_string takes them off where a text is
    // wanted.
    r.values.emplace_back(key, rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return r;
}

std::string ld65_string(std::string_view value) {
  // A value not in quotes is returned as it stands, backslashes included.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

void parse_ld65(std::string_view text, SourceLines* out) {
  struct Span {
    std::uint32_t seg, start, size;
  };
  // Ids are keys and not positions, so gaps in them do no harm.
  std::unordered_map<std::uint32_t, std::int32_t> files;
  std::unordered_map<std::uint32_t, std::uint32_t> segs;  // id -> start address
  std::unordered_map<std::uint32_t, Span> spans;
  std::vector<Ld65Record> lines;
  each_line(text, [&](std::string_view line) {
    Ld65Record r = ld65_record(line);
    std::uint32_t id = 0;
    // Records of other kinds are ignored and not counted as skipped.
    if (r.kind != "file" && r.kind != "seg" && r.kind != "span" && r.kind != "line") return;
    if (!read_number(r.get("id"), 0x7FFFFFFF, &id)) {
      ++out->skipped;
      return;
    }
    if (r.kind == "file") {
      files[id] = static_cast<std::int32_t>(out->files.size());
      out->files.push_back(ld65_string(r.get("name")));
    } else if (r.kind == "seg") {
      std::uint32_t start = 0;
      if (read_number(r.get("start"), 0xFFFFFFFF, &start))
        segs[id] = start;
      else
        ++out->skipped;
    } else if (r.kind == "span") {
      Span s{};
      if (read_number(r.get("seg"), 0x7FFFFFFF, &s.seg) &&
          read_number(r.get("start"), 0xFFFFFFFF, &s.start) &&
          read_number(r.get("size"), 0xFFFFFFFF, &s.size))
        spans[id] = s;
      else
        ++out->skipped;
    } else {
      // Line records wait until the whole text is read, because they refer to files, spans and
      // segments that may come later.
      lines.push_back(std::move(r));
    }
  });
  std::vector<std::uint8_t> spanned(out->files.size(), 0);  // 1: lines, 2: spans too
  for (const Ld65Record& r : lines) {
    std::uint32_t file = 0;
    std::uint32_t number = 0;
    std::uint32_t type = 0;
    // A record without a type keeps type 0; one with an unreadable type is skipped.
    const std::string_view typed = r.get("type");
    if (!read_number(r.get("file"), 0x7FFFFFFF, &file) ||
        !read_number(r.get("line"), 0x7FFFFFFF, &number) || !files.contains(file) ||
        (!typed.empty() && !read_number(typed, 255, &type))) {
      ++out->skipped;
      continue;
    }
    const auto index = static_cast<std::size_t>(files[file]);
    spanned[index] = std::max<std::uint8_t>(spanned[index], 1);
    // A line may have several spans, joined as "12+13", and each becomes a row of its own. A line
    // with no span adds none but still marks its file as having lines.
    std::string_view list = r.get("span");
    while (!list.empty()) {
      const std::size_t plus = std::min(list.find('+'), list.size());
      std::uint32_t id = 0;
      const auto span =
          read_number(list.substr(0, plus), 0x7FFFFFFF, &id) ? spans.find(id) : spans.end();
      const auto seg = span != spans.end() ? segs.find(span->second.seg) : segs.end();
      list.remove_prefix(std::min(plus + 1, list.size()));
      // A size of 0 is refused here, since first + size - 1 would lie before first.
      if (seg == segs.end() || span->second.size == 0) {
        ++out->skipped;
        continue;
      }
      // The span's start is relative to its segment: a segment at $0801 with a span at 2 of size 3
      // gives $0803-$0805. The sum is made in 64 bits, as two 32-bit starts could wrap round to a
      // small address and pass the test below.
      const std::uint64_t first = std::uint64_t{seg->second} + span->second.start;
      const std::uint64_t last = first + span->second.size - 1;
      if (last > kTop) {
        ++out->skipped;
        continue;
      }
      // Type 2: a line of a macro's body, below the line that called it.
      if (add_span(out, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last),
                   files[file], number, type == 2 ? 1 : 0))
        spanned[index] = 2;
    }
  }
  // Files whose lines never gave an accepted span are kept for the warning; files without any line
  // record are not listed.
  for (std::size_t i = 0; i < spanned.size(); ++i)
    if (spanned[i] == 1) out->unspanned.push_back(out->files[i]);
}

// The order in which spans win an address: lower rank, then later start, then earlier end. Of
// $1000-$10FF and $1010-$1012 the second wins at $1011, as the narrower one.
bool covers_better(const SourceSpan& a, const SourceSpan& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.first != b.first) return a.first > b.first;
  return a.last < b.last;
}

bool read_text(const std::string& path, std::string* out) {
  FileHandle in(platform_fopen_read(path.c_str(), "rb"));
  if (in == nullptr) return false;
  char block[65536];
  std::size_t count;
  while ((count = platform_fread(block, 1, sizeof block, in.get())) > 0) out->append(block, count);
  // False also after an error halfway, when *out already holds a part; the caller must then drop
  // it.
  return !platform_ferror(in.get());
}

SourceLines::Text& text_of(SourceLines& lines, int file) {
  SourceLines::Text& t = lines.texts[static_cast<std::size_t>(file)];
  if (t.read) return t;
  // Set before the attempt, so a source that cannot be read is tried once and not again for each
  // note.
  t.read = true;
  const std::string& name = lines.files[static_cast<std::size_t>(file)];
  std::vector<std::string> tries;
  // A relative name is tried beside the debug file first and then as it stands, which means from
  // the working directory.
  const std::size_t slash = lines.path.find_last_of('/');
  if (!name.starts_with('/') && slash != std::string::npos)
    tries.push_back(lines.path.substr(0, slash + 1) + name);
  tries.push_back(name);
  for (const std::string& path : tries) {
    // Fresh for each path, so a part read from a file that failed does not get into the next one.
    std::string bytes;
    if (!read_text(path, &bytes)) continue;
    t.found = true;
    t.opened = path;
    each_line(bytes, [&](std::string_view line) { t.lines.emplace_back(line); });
    break;
  }
  return t;
}
}  // namespace

const char* srclines_formname(SourceForm form) {
  switch (form) {
    case SourceForm::debugfile:
      return "debug file";
    case SourceForm::acme_report:
      return "ACME report";
    case SourceForm::ld65_dbgfile:
      return "ld65 debug file";
    case SourceForm::none:
      break;
  }
  return "none";
}

// Returns -1 for an unknown form, with *out already emptied; a caller that wants to keep its old
// lines must parse into another object.
int srclines_parse(std::string_view text, const std::string& path, SourceLines* out) {
  *out = SourceLines{};
  if (text.find("<C64debugger") != std::string_view::npos)
    out->form = SourceForm::debugfile;
  else if (text.starts_with("version\tmajor=2") || text.starts_with("version major=2"))
    out->form = SourceForm::ld65_dbgfile;
  else if (text.find("; ******** Source: ") != std::string_view::npos)
    out->form = SourceForm::acme_report;
  else
    return -1;
  out->path = path;
  switch (out->form) {
    case SourceForm::debugfile:
      parse_debugfile(text, out);
      break;
    case SourceForm::acme_report:
      parse_acme(text, out);
      break;
    case SourceForm::ld65_dbgfile:
      parse_ld65(text, out);
      break;
    case SourceForm::none:
      break;
  }
  // Done before `best` is built, because that table holds positions in spans: reordering them
  // later would make it point at the wrong rows.
  std::sort(out->spans.begin(), out->spans.end(), [](const SourceSpan& a, const SourceSpan& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.last < b.last;
  });
  // One text per file, in the same order, as text_of uses the file's position for both.
  out->texts.resize(out->files.size());
  // The best row of every address, the rows taken best first, each filling
  // the addresses no better one has: `next` skips over those filled.
  std::vector<std::int32_t> order(out->spans.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return covers_better(out->spans[static_cast<std::size_t>(a)],
                         out->spans[static_cast<std::size_t>(b)]);
  });
  // Without spans `best` stays empty, and srclines_at then finds nothing for any address.
  if (out->spans.empty()) return 0;
  std::uint32_t low = kTop;
  std::uint32_t high = 0;
  for (const SourceSpan& s : out->spans) {
    low = std::min<std::uint32_t>(low, s.first);
    high = std::max<std::uint32_t>(high, s.last);
  }
  out->best_base = low;
  // The table covers just the addresses from the lowest start to the highest end; -1 marks those
  // in between that no row covers.
  out->best.assign(high - low + 1, -1);
  // One entry more than `best`: the last is never filled, so a search from the address after the
  // highest still ends.
  std::vector<std::uint32_t> next(high - low + 2);
  for (std::uint32_t a = 0; a < next.size(); ++a) next[a] = a;
  // Follows the links to the first address at or after `a` that is still free, then points the
  // entries on the way straight at it, which keeps later searches short.
  const auto unfilled = [&](std::uint32_t a) {
    std::uint32_t root = a;
    while (next[root] != root) root = next[root];
    while (next[a] != root) a = std::exchange(next[a], root);
    return root;
  };
  for (const std::int32_t i : order) {
    const SourceSpan& s = out->spans[static_cast<std::size_t>(i)];
    // With $1000-$1005 and $1002-$1003, the second is taken first and fills 2 and 3. The first
    // then fills 0 and 1, is sent from 2 to 4, fills 4 and 5 and stops at 6. Each address is
    // written once, however many rows overlap there.
    for (std::uint32_t a = unfilled(s.first - low); a <= s.last - low; a = unfilled(a + 1)) {
      out->best[a] = i;
      next[a] = a + 1;
    }
  }
  return 0;
}

const SourceSpan* srclines_at(const SourceLines& lines, std::uint32_t address) {
  // The first test guards the subtraction in the second, which is unsigned and would wrap.
  if (address < lines.best_base || address - lines.best_base >= lines.best.size()) return nullptr;
  const std::int32_t best = lines.best[address - lines.best_base];
  // The pointer goes into lines.spans and is good until those lines are replaced.
  return best < 0 ? nullptr : &lines.spans[static_cast<std::size_t>(best)];
}

int srclines_findfile(const SourceLines& lines, std::string_view name) {
  if (name.empty()) return -1;
  const auto find = [&](auto match) {
    for (std::size_t i = 0; i < lines.files.size(); ++i)
      if (match(std::string_view(lines.files[i]))) return static_cast<int>(i);
    return -1;
  };
  // A full match wins over a partial one wherever it stands in the list: "a.asm" finds "a.asm"
  // even if "src/a.asm" comes first. Within one pass the first file that matches is taken.
  int found = find([&](std::string_view f) { return f == name; });
  if (found < 0)
    found = find([&](std::string_view f) {
      // The tail must begin after a '/': "main.asm" finds "src/main.asm" but not "src/domain.asm".
      return f.size() > name.size() && f.ends_with(name) && f[f.size() - name.size() - 1] == '/';
    });
  if (found < 0)
    found = find([&](std::string_view f) {
      const std::size_t slash = f.find_last_of('/');
      return f.substr(slash == std::string_view::npos ? 0 : slash + 1) == name;
    });
  return found;
}

int srclines_lineaddress(const SourceLines& lines, int file, int line, std::uint16_t* address) {
  const SourceSpan* best = nullptr;
  for (const SourceSpan& s : lines.spans) {
    if (s.file != file || s.line != line) continue;
    // Rank comes before address: a line with a rank 1 span at $1000 and a rank 0 span at $1010
    // gives $1010. Among equal ranks the lowest address is its beginning.
    if (best == nullptr || s.rank < best->rank || (s.rank == best->rank && s.first < best->first))
      best = &s;
  }
  if (best == nullptr) return -1;
  *address = best->first;
  return 0;
}

// Looks at all spans, as they are sorted by address and not by line. 0 means no later line has
// code.
int srclines_nextline(const SourceLines& lines, int file, int line) {
  int next = 0;
  for (const SourceSpan& s : lines.spans)
    if (s.file == file && s.line > line && (next == 0 || s.line < next)) next = s.line;
  return next;
}

bool srclines_text(SourceLines& lines, int file, int line, std::string* text) {
  // Lines count from 1. On failure *text is left as it was, so a caller that goes on regardless
  // should start with an empty one.
  if (file < 0 || static_cast<std::size_t>(file) >= lines.files.size() || line < 1) return false;
  const SourceLines::Text& t = text_of(lines, file);
  if (static_cast<std::size_t>(line) > t.lines.size()) return false;
  *text = t.lines[static_cast<std::size_t>(line) - 1];
  return true;
}

long srclines_linecount(SourceLines& lines, int file) {
  if (file < 0 || static_cast<std::size_t>(file) >= lines.files.size()) return -1;
  const SourceLines::Text& t = text_of(lines, file);
  // An empty file gives 0 and one that could not be read -1, which lets list tell the two apart.
  return t.found ? static_cast<long>(t.lines.size()) : -1;
}

std::size_t srclines_breaklines(std::string_view text, std::vector<std::uint16_t>* addresses) {
  std::size_t count = 0;
  each_line(text, [&](std::string_view line) {
    line = trimmed(line);
    // The blank after the word is required, so a longer word that begins with "break" is not taken
    // for it. As the line is trimmed, something must follow that blank.
    if (line.size() < 6 || !names_equal(line.substr(0, 5), "break") || !is_blank(line[5])) return;
    std::string_view rest = trimmed(line.substr(5));
    // The prefixes come off in this order, so "C:$0810", "$0810" and "0810" all give the same
    // address.
    if (rest.starts_with("C:") || rest.starts_with("c:")) rest.remove_prefix(2);
    if (rest.starts_with('$')) rest.remove_prefix(1);
    // Four digits at most; anything after the address makes it too long or unreadable, and the
    // line is passed over.
    if (rest.empty() || rest.size() > 4) return;
    std::uint32_t address = 0;
    // The "$" goes back on so that the digits are read as hexadecimal even when the file left it
    // out: "break 0810" means $0810, not 810.
    if (!read_number("$" + std::string(rest), kTop, &address)) return;
    addresses->push_back(static_cast<std::uint16_t>(address));
    ++count;
  });
  return count;
}
