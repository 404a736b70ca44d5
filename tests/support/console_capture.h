// Console text of the code under test, collected in a temporary file instead
// of reaching the terminal, for as long as the capture lives.
#pragma once

#include <cstdio>
#include <string>

class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();  // the console goes back to its default
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Whether the temporary file could be made; without it nothing is caught.
  bool ready() const { return file_ != nullptr; }
  // Everything printed on the console since the last take (or the start),
  // which is then forgotten.
  std::string take();

 private:
  std::FILE* file_;
};
