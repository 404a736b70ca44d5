#include "symbols/label_file_reader.h"

int labels_readfile(const char* /*path*/, SymbolFile* /*file*/, int* skipped) {
  if (skipped != nullptr) *skipped = 0;
  return -1;
}
