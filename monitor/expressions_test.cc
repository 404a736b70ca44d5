/*
 * Runs monitor_evaluate over one table of texts, with three symbols and a program counter of 1234
 * hex behind every row, and compares the return code, the fault, the stored value and, where a row
 * gives one, the detail.
 */
#include "expressions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MonitorExpressions, ValuesOperatorsAndTheirFaults) {
  SymbolFile* file = symbols_makefile(nullptr);
  symbols_addsym(file, 0x0810, 0, "start", "", SYM_LABEL);
  symbols_addsym(file, 0xC000, 0, "buf", "", SYM_LABEL);
  // The operator inside this name tells a whole-name match from a subtraction: ".a-b" must give
  // 2000, not look up "a" and take B away.
  symbols_addsym(file, 0x2000, 0, "a-b", "", SYM_LABEL);
  struct Case {
    const char* text;
    std::uint32_t value;  // when fault is none
    MonitorValueFault fault = MonitorValueFault::none;
    const char* detail = "";
  };
  using F = MonitorValueFault;
  // Wraps "1" in `levels` pairs of parentheses; 256 levels is the deepest that must still
  // evaluate, 257 the first that must be refused.
  const auto nested = [](int levels) {
    return std::string(levels, '(') + "1" + std::string(levels, ')');
  };
  const std::string deep_256 = nested(256);
  const std::string deep_257 = nested(257);
  const std::string deep_20000 = nested(20000);
  // '<' nests like a parenthesis but has no closing sign, so it needs its own row against the same
  // limit.
  const std::string bytes_300 = std::string(300, '<') + "1";
  // Rows with a value leave the fault at none. In "1000++10" the first '+' adds and the second
  // begins a decimal number: 1000 hex plus 10 is 100A. In ">.buf+1234" the sum comes first, C000 +
  // 1234 = D234, and its high byte is D2.
  const std::vector<Case> cases = {
      {"a", 0x0A},
      {"1000", 0x1000},
      {"$d020", 0xD020},
      {"0x10", 0x10},
      {"%1010", 0x0A},
      {"+10", 10},
      {"1000++10", 0x100A},
      {"(+10)", 10},
      {".start+3", 0x0813},
      {".buf+ff", 0xC0FF},
      {"pc", 0x1234},
      {"PC+2", 0x1236},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"10/3", 5},
      {"10-8-1", 7},
      {"<.buf+1234", 0x34},
      {">.buf+1234", 0xD2},
      {"(>1234)+1", 0x13},
      {".a-b", 0x2000},  // a whole name first
      {"FFFFFFFF", 0xFFFFFFFF},
      {"0-1+1", 0},
      {"", 0, F::not_a_value, "it is empty"},
      {"-1", 0, F::not_a_value, "'-' cannot begin a value"},
      {"$", 0, F::syntax, "digits are missing at ''"},
      {"08G0", 0, F::syntax, "'G' is not an operator"},
      {".start+", 0, F::syntax, "a value is missing after '+'"},
      {"(1+2", 0, F::syntax, "')' is missing"},
      {"1+2)", 0, F::syntax, "')' without its '('"},
      {"%102", 0, F::syntax, "'2' is not an operator"},
      {".", 0, F::syntax, "a name is missing after '.'"},
      {".nothing+1", 0, F::unknown_name, "nothing"},
      {"100000000", 0, F::too_large},
      {"FFFFFFFF+1", 0, F::too_large},
      {"1-2", 0, F::negative},
      {"1/0", 0, F::divide_by_zero},
      {"FFFFFFFF*FFFFFFFF", 0, F::too_large},
      {deep_256.c_str(), 1},
      {deep_257.c_str(), 0, F::syntax, "more than 256 parentheses, < and > are open at once"},
      {deep_20000.c_str(), 0, F::syntax, "more than 256 parentheses, < and > are open at once"},
      {bytes_300.c_str(), 0, F::syntax, "more than 256 parentheses, < and > are open at once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects 7 as its value, so finding it afterwards shows that a failed evaluation left
    // *value alone.
    std::uint32_t value = 7;
    MonitorValueProblem problem;
    const int result = monitor_evaluate(c.text, file, 0x1234, &value, &problem);
    EXPECT_EQ(result, c.fault == F::none ? 0 : -1);
    EXPECT_EQ(problem.fault, c.fault);
    EXPECT_EQ(value, c.fault == F::none ? c.value : 7u);
    if (c.detail[0] != '\0') {
      EXPECT_EQ(problem.detail, c.detail);
    }
  }
  symbols_releasefile(file);
}

}  // namespace
