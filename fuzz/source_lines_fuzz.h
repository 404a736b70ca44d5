// What the source-line reader targets share: the input, after a first line
// that chooses the form, read as source lines, and every answer checked
// against the rows themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../monitor/source_lines.h"
#include "fuzz_support.h"

// Whether row `a` names an address before `b` does (srclines_at's order).
inline bool fuzz_covers_better(const SourceSpan& a, const SourceSpan& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.first != b.first) return a.first > b.first;
  return a.last < b.last;
}

inline int fuzz_source_lines(std::string_view head, const std::uint8_t* data, std::size_t size) {
  const std::string text =
      std::string(head) + std::string(reinterpret_cast<const char*>(data), size);
  SourceLines lines;
  if (srclines_parse(text, "fuzz.dbg", &lines) != 0) return 0;
  FUZZ_CHECK(lines.form != SourceForm::none);
  for (std::size_t i = 0; i < lines.spans.size(); ++i) {
    const SourceSpan& s = lines.spans[i];
    FUZZ_CHECK(s.first <= s.last && s.line >= 1 && s.file >= 0 &&
               static_cast<std::size_t>(s.file) < lines.files.size());
    if (i > 0) FUZZ_CHECK(lines.spans[i - 1].first <= s.first);
    // The row given for its first address covers it and is at least as good.
    const SourceSpan* at = srclines_at(lines, s.first);
    FUZZ_CHECK(at != nullptr && at->first <= s.first && at->last >= s.first);
    FUZZ_CHECK(!fuzz_covers_better(s, *at));
    std::uint16_t address = 0;
    FUZZ_CHECK(srclines_lineaddress(lines, s.file, s.line, &address) == 0);
    FUZZ_CHECK(address <= s.first || s.rank > 0);
    FUZZ_CHECK(srclines_findfile(lines, lines.files[static_cast<std::size_t>(s.file)]) <= s.file);
  }
  std::vector<std::uint16_t> breaks;
  FUZZ_CHECK(srclines_breaklines(text, &breaks) == breaks.size());
  return 0;
}
