#include "asm_forward_generator.h"

#include <random>
#include <string>
#include <vector>

namespace {

class Program {
 public:
  Program(std::uint32_t seed, bool selfSized) : rng_(seed), selfSized_(selfSized) {}

  std::string build() {
    labels_ = 4 + pick(24);
    constants_ = 1 + pick(3);
    static const char* const kBases[] = {"$1000", "$00c0", "$00f0", "$0f80", "$4000", "$fd00"};
    line("        *= " + std::string(kBases[pick(6)]) + (pick(2) ? "" : "+" + distance()));
    for (int label = 0; label < labels_; ++label) {
      const int items = pick(6);
      for (int i = 0; i < items; ++i) item(label);
      line("l" + std::to_string(label) + "      " + (pick(3) ? "nop" : "rts"));
    }
    for (int c = 0; c < constants_; ++c) line("c" + std::to_string(c) + "      = " + distance());
    return out_;
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  void line(const std::string& text) { out_ += text + "\n"; }

  // The distance of two labels in source order from label `from` on,
  // scaled down: at most a few dozen bytes. Sizes hang only on what follows
  // them, so each program has one layout that settles.
  std::string distance(int from = 0) {
    if (selfSized_) from = 0;
    int a = from + pick(labels_ - from);
    int b = from + pick(labels_ - from);
    if (a > b) std::swap(a, b);
    static const char* const kDivisors[] = {"1", "2", "4", "8", "16"};
    std::string text =
        "(l" + std::to_string(b) + "-l" + std::to_string(a) + ")/" + kDivisors[pick(5)];
    if (pick(2)) text += "+" + std::to_string(pick(4));
    return "(" + text + ")";
  }

  // The distance of two labels ahead of label `from`, the later one past
  // the earlier, less one, as a count that wraps: until the labels have
  // values the count is $FFFF, past the end of memory.
  std::string wrapped_distance(int from) {
    if (labels_ - from < 2) return "1";
    int a = from + pick(labels_ - from);
    int b = from + pick(labels_ - from);
    if (a > b) std::swap(a, b);
    if (a == b) ++b == labels_ && (a = --b - 1);
    return "l" + std::to_string(b) + "-l" + std::to_string(a) + "+$ffff";
  }

  std::string any_label() { return "l" + std::to_string(pick(labels_)); }

  void item(int label) {
    // Counts that wrap make passes of 64K rounds while sizes that count
    // themselves move: only in programs that settle by their ends.
    switch (pick(selfSized_ ? 9 : 11)) {
      case 9:
        line("        .fill " + wrapped_distance(label) + (pick(2) ? ",$ea" : ""));
        break;
      case 10:
        line("        .rept " + wrapped_distance(label));
        line("        nop");
        line("        .next");
        break;
      case 0:
        line("        .fill " + distance(label) + (pick(2) ? ",$ea" : ""));
        break;
      case 1:
        line("        .rept " + distance(label));
        line("        nop");
        line("        .next");
        break;
      case 2:
        line("        .for i=" + distance(label) + ",i,i=i-1");
        line("        .byte <i");
        line("        .next");
        break;
      case 3:
        line("        .if " + distance(label));
        line("        .byte 1,2");
        line("        .else");
        line("        .byte 3");
        line("        .endif");
        break;
      case 4:
        line("        *= *+" + distance(label));
        break;
      case 5:
        line("        lda " + (pick(2) ? any_label() : "c" + std::to_string(pick(constants_))));
        break;
      case 6:
        line("        sta " + any_label() + (pick(2) ? ",x" : ""));
        break;
      case 7:
        line("        bne " + any_label());
        break;
      default:
        line("        .byte " + std::to_string(label) + ",<" + any_label());
        break;
    }
  }

  std::mt19937 rng_;
  bool selfSized_;
  int labels_ = 0;
  int constants_ = 0;
  std::string out_;
};

}  // namespace

std::string generate_forward_program(std::uint32_t seed, bool selfSized) {
  return Program(seed, selfSized).build();
}
