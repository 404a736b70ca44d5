#include "console_capture.h"

#include <unistd.h>

#include "../../platform/console.h"

ConsoleCapture::ConsoleCapture() : file_(std::tmpfile()) {
  if (file_ != nullptr) console_setstream(file_);
}

ConsoleCapture::~ConsoleCapture() {
  // Detached before the file is closed, so the console never holds a closed stream.
  console_setstream(nullptr);
  if (file_ != nullptr) std::fclose(file_);
}

std::string ConsoleCapture::take() {
  std::string text;
  if (file_ == nullptr) return text;
  std::fflush(file_);
  std::rewind(file_);
  for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
  std::rewind(file_);
  // The file starts empty again, so the next take sees only what follows.
  if (ftruncate(fileno(file_), 0) != 0) text += "<console capture could not be emptied>";
  return text;
}
